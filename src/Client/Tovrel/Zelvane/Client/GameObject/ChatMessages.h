// The lines the in-game chat shows: newest first, each fading out after its
// life, the two newest always kept. Bounded against a flooding peer: at most
// kMaxMessages lines of at most kMaxBytes bytes (cut on a UTF-8 boundary,
// control characters removed). Main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace Tovrel::Zelvane::Client::GameObject {

struct ChatColour {
  float red = 1, green = 1, blue = 1;
};

struct ChatMessage {
  std::string text;
  ChatColour colour;
  float life = 0;  // seconds left; below 0 the line may go
};

class ChatMessages {
 public:
  static constexpr std::size_t kMaxMessages = 40;
  static constexpr std::size_t kMaxBytes = 512;
  static constexpr float kLife = 20.0f;
  static constexpr std::size_t kAlwaysKept = 2;

  // Adds `text` as the newest line (logged at INFO as "Chat: " + text), and
  // drops the oldest beyond kMaxMessages.
  void Add(std::string_view text, ChatColour colour);
  // Ages every line by `delta_time` seconds and removes, at most one a
  // frame, the newest expired line older than the kAlwaysKept newest.
  void Update(float delta_time);
  void Clear() { messages_.clear(); }

  const std::deque<ChatMessage>& Get() const { return messages_; }  // newest first

 private:
  std::deque<ChatMessage> messages_;
};

}  // namespace Tovrel::Zelvane::Client::GameObject
