#include "Tovrel/Net/Session.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Net/Internal/Limits.h"
#include "Tovrel/Net/Internal/LogExcerpt.h"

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
// Only the login's arguments are copied.
std::string LoggableText(const Json& packet, const std::string& text) {
  const auto login = packet.find(ToString(Action::Login));
  if (login == packet.end() || !login->is_object() || !login->contains(kSecretArgument)) {
    return text;
  }
  std::string masked = "{";
  for (auto member = packet.begin(); member != packet.end(); ++member) {
    if (member != packet.begin()) masked += ',';
    masked += Serialise(Json(member.key()));
    masked += ':';
    if (member != login) {
      masked += Serialise(*member);
      continue;
    }
    Json arguments = *login;
    arguments[std::string(kSecretArgument)] = kSecretMask;
    masked += Serialise(arguments);
  }
  masked += '}';
  return masked;
}

// The parsed packet, or a discarded value when it is not valid JSON or
// nests deeper than kMaxPacketDepth. Deeper values are dropped while they
// are parsed, so nothing recursive ever walks them.
Json ParsePacket(const std::string& text) {
  bool too_deep = false;
  const Json::parser_callback_t refuse_deep = [&too_deep](int depth, Json::parse_event_t event, Json&) {
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (opens && depth >= Internal::kMaxPacketDepth) too_deep = true;
    return !too_deep;
  };
  Json parsed = Json::parse(text, refuse_deep, false);
  if (too_deep) return Json(Json::value_t::discarded);
  return parsed;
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
  const Json parsed = ParsePacket(packet);
  if (Log::IsEnabled(Log::Severity::Debug)) {
    LOGD("{} - received packet: {}", GetIP(),
         parsed.is_discarded() ? Internal::LogExcerpt(packet) : LoggableText(parsed, packet));
  }
  if (parsed.is_discarded()) {
    LOGW("Packet contains invalid JSON (disconnecting): {}", Internal::LogExcerpt(packet));
    Send(Action::Error, {{"errno", "100"}});
    Close();
    return;
  }
  try {
    if (!parsed.is_object()) throw std::runtime_error("packet is not an object");
    // A session whose transport ended may still hand out its last packet;
    // only a close by one of this packet's handlers ends the walk.
    const bool was_open = !IsClosed();
    for (const auto& [name, value] : parsed.items()) {
      const ActionArgs args = ToArgs(value);
      handler_(this, FromString(name), args);
      if (was_open && IsClosed()) break;
    }
  } catch (const std::exception& e) {
    LOGE("Packet processing failed: {}", e.what());
  } catch (...) {
    LOGE("Packet processing failed: {}", "unknown exception");
  }
}

}  // namespace Tovrel::Net
