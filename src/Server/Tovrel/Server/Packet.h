// The wire form shared with the client: one packet is one JSON object whose
// members are actions (wire name -> object of string arguments).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Tovrel/Net/Action.h"

namespace Tovrel::Server {

// Bounds on one received packet; a packet beyond them is malformed.
inline constexpr std::size_t kMaxPacketBytes = 64 * 1024;
inline constexpr std::size_t kMaxActionsPerPacket = 16;
inline constexpr std::size_t kMaxArgsPerAction = 16;

struct ReceivedAction {
  std::string name;  // the wire name as sent (may be unknown)
  Net::Action action = Net::Action::Unknown;
  Net::ActionArgs args;
};

// The actions of `text` in ascending byte order of their names (the order the
// client uses too; a repeated name keeps its last value). No value for text
// that is not exactly such an object within the bounds above. Never throws
// except std::bad_alloc; never recurses deeper than the shape allows.
std::optional<std::vector<ReceivedAction>> ParsePacket(std::string_view text);

// Compact JSON of one or more actions, members in ascending order, without
// the terminating NUL. Throws std::runtime_error("Unhandled case") for an
// action outside the enumeration.
std::string EncodePacket(Net::Action action, const Net::ActionArgs& args);
std::string EncodePacket(const std::vector<std::pair<Net::Action, Net::ActionArgs>>& actions);

}  // namespace Tovrel::Server
