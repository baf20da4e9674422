// What the nodes of a cluster say to each other over the bus, as text:
// the kind's word, the sending node, the user it is for (or nothing) and the
// body, separated by newlines (the body may hold anything).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tovrel::Server {

struct ClusterMessage {
  enum class Kind {
    News,     // body: the sender's list changes and public chat (NUL-joined packets)
    Hello,    // body: the sender's whole state; it has just joined, answer with State
    State,    // body: the sender's whole state, for the node that said Hello
    Deliver,  // body: one packet for `user` (a name key) of the receiving node
    Bye,      // the sender stops: its users and rooms are gone
    // Playing in a room of another node (LobbyRemotePlay.cpp):
    Play,   // body: one action of `user` (a player of the sender) for the room it sits in on the receiver
    Seat,   // body: the status of the sender's stand-in for `user` ("inRoom", "playing", "chatting")
    Gone,   // `user` left the sender (logged out, dropped, put out): its seat on the receiver goes
    Rated,  // body: `user`'s new rating after a game stored by the sender (see RatingText)
  };
  Kind kind = Kind::News;
  std::string from;  // the sender's node name (no newline)
  std::string user;  // Deliver's recipient
  std::string body;
};

std::string EncodeClusterMessage(const ClusterMessage& message);
// Nothing for text that is not such a message.
std::optional<ClusterMessage> DecodeClusterMessage(std::string_view text);

}  // namespace Tovrel::Server
