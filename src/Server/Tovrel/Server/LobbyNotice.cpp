// The operator's notices to everyone.
#include "Tovrel/Log/Log.h"
#include "Tovrel/Server/Lobby.h"
#include "Tovrel/Server/UserName.h"

namespace Tovrel::Server {

// Cleans the text once, encodes one packet and shares it among the users in users_, so users
// listed only in remote_users_ do not get it.
void Lobby::Notify(const std::string& text) {
  const std::string clean = CleanChatText(text, settings_.max_chat_bytes);
  LOGI("Notice to {} users: {}", users_.size(), clean);
  const auto packet = std::make_shared<const std::string>(EncodePacket(Net::Action::Message, {{"message", clean}}));
  for (const auto& [key, id] : users_) outbox_.Send(id, packet);
}

}  // namespace Tovrel::Server
