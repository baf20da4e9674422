/*
 * Encodes a cluster message as its kind's word, the sending node, the user and the body joined by
 * newlines, and decodes it by taking the first three lines off and keeping all the rest as the
 * body. Both directions go through the same kKinds table, so a kind and its word are added there
 * together. For example, "news\nn1\n\nabc\ndef" decodes to News from "n1" with no user and the
 * body "abc\ndef".
 */
#include "Tovrel/Server/ClusterMessage.h"

#include <array>

namespace Tovrel::Server {
namespace {

using Kind = ClusterMessage::Kind;

// Each of the enum's nine kinds has one word here; encoding searches by kind and decoding by word.
constexpr std::array<std::pair<Kind, std::string_view>, 9> kKinds{{
    {Kind::News, "news"},
    {Kind::Hello, "hello"},
    {Kind::State, "state"},
    {Kind::Deliver, "deliver"},
    {Kind::Bye, "bye"},
    {Kind::Play, "play"},
    {Kind::Seat, "seat"},
    {Kind::Gone, "gone"},
    {Kind::Rated, "rated"},
}};

// The text up to the next newline, taken off `text`; nothing without one.
std::optional<std::string_view> Line(std::string_view& text) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = text.substr(0, end);
  // The newline goes too, so the next call starts at the following line.
  text.remove_prefix(end + 1);
  return line;
}

}  // namespace

std::string EncodeClusterMessage(const ClusterMessage& message) {
  std::string_view word;
  for (const auto& [kind, name] : kKinds) {
    if (kind == message.kind) word = name;
  }
  std::string text;
  // The 3 counts the three newlines after the word, the sender and the user.
  text.reserve(word.size() + message.from.size() + message.user.size() + message.body.size() + 3);
  text.append(word).append(1, '\n').append(message.from).append(1, '\n').append(message.user).append(1, '\n');
  return text.append(message.body);
}

std::optional<ClusterMessage> DecodeClusterMessage(std::string_view text) {
  const auto word = Line(text);
  const auto from = Line(text);
  const auto user = Line(text);
  // An empty user line is allowed, as News carries none, but a message without a sender is
  // refused.
  if (!word || !from || !user || from->empty()) return std::nullopt;
  for (const auto& [kind, name] : kKinds) {
    if (name == *word) return ClusterMessage{kind, std::string(*from), std::string(*user), std::string(text)};
  }
  return std::nullopt;
}

}  // namespace Tovrel::Server
