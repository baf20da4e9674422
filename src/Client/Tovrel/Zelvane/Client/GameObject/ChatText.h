// The text rules of the in-game chat: private-message lines and the words
// and smileys that play an emoticon sound. Pure functions, any thread.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Tovrel::Zelvane::Client::GameObject {

// A line as typed: either `/msg <recipient> <message>` (the recipient in
// double quotes when it holds blanks) or a message for everyone.
struct ChatLine {
  std::optional<std::string> recipient;
  std::string message;
};

// Splits a typed line. A line that is not a complete private message
// ("/msg", blanks, a recipient, blanks, then the message without line
// breaks) is a message for everyone, whole.
ChatLine ParseChatLine(std::string_view line);

// The emoticon sounds, by index; each is "Sounds/InGame/EmotiSounds/" +
// name + ".wav".
inline constexpr std::size_t kEmoticonSoundCount = 39;
extern const std::array<const char*, kEmoticonSoundCount> kEmoticonSoundNames;
std::string EmoticonSoundPath(std::size_t index);

// The sound a message plays, if any: the trigger table is searched from
// entry `start` (0 to 127, so that equal messages vary) in XOR order, and the
// first pattern found as a whole word (no ASCII letter just before or after
// it, case ignored) wins. Only the first occurrence of a pattern counts.
std::optional<std::size_t> FindSmilieSound(std::string_view text, unsigned start);

}  // namespace Tovrel::Zelvane::Client::GameObject
