/*
 * Stores chat lines newest first. Add bounds each text through a LineEditor of kMaxBytes before
 * logging it, and Update ages the lines and prunes expired ones.
 */
#include "Tovrel/Zelvane/Client/GameObject/ChatMessages.h"

#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/GUI/LineEditor.h"

namespace Tovrel::Zelvane::Client::GameObject {

void ChatMessages::Add(std::string_view text, ChatColour colour) {
  GUI::LineEditor line(kMaxBytes);
  line.SetText(text);
  LOGI("Chat: {}", line.Text());
  messages_.push_front(ChatMessage{line.Text(), colour, kLife});
  if (messages_.size() > kMaxMessages) messages_.pop_back();
}

void ChatMessages::Update(float delta_time) {
  for (ChatMessage& message : messages_) message.life -= delta_time;
  for (std::size_t k = kAlwaysKept; k < messages_.size(); ++k) {
    if (messages_[k].life < 0) {
      // Erasing shifts the indices, so the method returns after one removal.
      messages_.erase(messages_.begin() + static_cast<std::ptrdiff_t>(k));
      return;
    }
  }
}

}  // namespace Tovrel::Zelvane::Client::GameObject
