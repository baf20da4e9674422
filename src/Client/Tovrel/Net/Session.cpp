#include "Tovrel/Net/Session.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Net {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kSecretArgument = "pwd";
constexpr std::string_view kSecretMask = "***";

std::string Serialise(const Json& packet) {
  // Compact, with non-ASCII text kept as raw UTF-8; invalid UTF-8 from a
  // caller is replaced rather than thrown on.
  return packet.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The packet as it may appear in the log: a login's password is masked.
std::string LoggableText(const Json& packet, const std::string& text) {
  const auto login = packet.find(ToString(Action::Login));
  if (login == packet.end() || !login->is_object() || !login->contains(kSecretArgument)) {
    return text;
  }
  Json masked = packet;
  masked[ToString(Action::Login)][std::string(kSecretArgument)] = kSecretMask;
  return Serialise(masked);
}

ActionArgs ToArgs(const Json& value) {
  if (!value.is_object()) throw std::runtime_error("action value is not an object");
  ActionArgs args;
  for (const auto& [name, argument] : value.items()) {
    args.emplace(name, argument.get<std::string>());
  }
  return args;
}

}  // namespace

Session::Session(MessagesHandler handler) : handler_(std::move(handler)) {}

Session::~Session() = default;

void Session::Send(Action action, const ActionArgs& args) {
  Json arguments = Json::object();
  for (const auto& [name, value] : args) arguments[name] = value;
  Json packet = Json::object();
  packet[std::string(ToString(action))] = std::move(arguments);
  const std::string text = Serialise(packet);
  if (Log::IsEnabled(Log::Severity::Debug)) {
    LOGD("{} - sending packet: {}", GetIP(), LoggableText(packet, text));
  }
  SendPacket(text);
}

void Session::NotifyPacketReceived(const std::string& packet) {
  const Json parsed = Json::parse(packet, nullptr, false);
  if (Log::IsEnabled(Log::Severity::Debug)) {
    LOGD("{} - received packet: {}", GetIP(), parsed.is_discarded() ? packet : LoggableText(parsed, packet));
  }
  if (parsed.is_discarded()) {
    LOGW("Packet contains invalid JSON (disconnecting): {}", packet);
    Send(Action::Error, {{"errno", "100"}});
    Close();
    return;
  }
  try {
    if (!parsed.is_object()) throw std::runtime_error("packet is not an object");
    for (const auto& [name, value] : parsed.items()) {
      const ActionArgs args = ToArgs(value);
      handler_(this, FromString(name), args);
    }
  } catch (const std::exception& e) {
    LOGE("Packet processing failed: {}", e.what());
  } catch (...) {
    LOGE("Packet processing failed: {}", "unknown exception");
  }
}

}  // namespace Tovrel::Net
