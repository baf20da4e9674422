/*
 * Parses a received packet with a SAX handler that accepts only an object of objects of strings,
 * collecting the actions in a map ordered by name, then turns that map into ReceivedActions.
 * Encoding builds an nlohmann object, whose members come out in ascending key order, and dumps it
 * compact.
 */
#include "Tovrel/Server/Packet.h"

#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Tovrel::Server {
namespace {

using Json = nlohmann::json;

// Accepts exactly {"name":{"arg":"value",...},...}; anything else stops the
// parse at once, so nesting, arrays and numbers cost nothing.
class ShapeChecker : public nlohmann::json_sax<Json> {
 public:
  // Keyed by action name, so a repeated name reuses its entry and the result comes out sorted.
  std::map<std::string, Net::ActionArgs> actions;

  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool start_array(std::size_t) override { return false; }
  bool end_array() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  bool string(string_t& value) override {
    // Strings are accepted only as argument values inside an action object; a string given as an
    // action's value arrives at depth 1 and fails.
    if (depth_ != 2 || !current_) return false;
    (*current_)[key_] = std::move(value);
    return current_->size() <= kMaxArgsPerAction;
  }
  bool start_object(std::size_t) override {
    // depth_ 0 is outside the packet; 1 is inside it, where keys are action names; 2 is inside an
    // action, where keys are argument names.
    if (depth_ == 0) {
      depth_ = 1;
      return !done_;
    }
    if (depth_ != 1) return false;
    depth_ = 2;
    // A repeated action name clears the earlier arguments, so its last object wins. The size check
    // rejects the 17th distinct name.
    current_ = &actions[key_];
    current_->clear();
    return actions.size() <= kMaxActionsPerPacket;
  }
  bool key(string_t& name) override {
    key_ = std::move(name);
    return true;
  }
  bool end_object() override {
    --depth_;
    current_ = nullptr;
    if (depth_ == 0) done_ = true;
    return true;
  }

 private:
  int depth_ = 0;
  bool done_ = false;
  std::string key_;
  Net::ActionArgs* current_ = nullptr;
};

}  // namespace

std::optional<std::vector<ReceivedAction>> ParsePacket(std::string_view text) {
  if (text.size() > kMaxPacketBytes) return std::nullopt;
  ShapeChecker checker;
  // The last argument asks for strict parsing, so text after the object fails the whole parse.
  if (!Json::sax_parse(text, &checker, Json::input_format_t::json, true)) return std::nullopt;
  std::vector<ReceivedAction> result;
  result.reserve(checker.actions.size());
  for (auto& [name, args] : checker.actions) {
    result.push_back({name, Net::FromString(name), std::move(args)});
  }
  return result;
}

std::string EncodePacket(const std::vector<std::pair<Net::Action, Net::ActionArgs>>& actions) {
  Json packet = Json::object();
  for (const auto& [action, args] : actions) {
    const std::string_view name = Net::ToString(action);
    if (name.empty()) throw std::runtime_error("Unhandled case");
    Json object = Json::object();
    for (const auto& [key, value] : args) object[key] = value;
    packet[std::string(name)] = std::move(object);
  }
  // Invalid UTF-8 in a value is replaced rather than making dump throw.
  return packet.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string EncodePacket(Net::Action action, const Net::ActionArgs& args) {
  return EncodePacket({{action, args}});
}

}  // namespace Tovrel::Server
