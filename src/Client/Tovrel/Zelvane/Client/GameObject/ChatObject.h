// The chat over the board of a network game: an input line at the bottom,
// the recent lines above it (they leave after 20 s, the two newest stay),
// emoticon sounds for words and smileys exchanged with the opponent, and a
// notice when the opponent has left or the connection was lost. It is also
// the console command "Chat", so a line can be sent from the console.
//
// Keys: Enter sends the input, Backspace removes the last character, Delete
// empties the input, Ctrl+V and the middle button paste.
// Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Tovrel/Console/ICommand.h"
#include "Tovrel/Game/Scene/IObject.h"
#include "Tovrel/Zelvane/Client/GameObject/ChatChannel.h"
#include "Tovrel/Zelvane/Client/GameObject/ChatText.h"

struct SDL_KeyboardEvent;

namespace Tovrel::Game::Res {
class SoundSample;
class SpriteShader;
}  // namespace Tovrel::Game::Res

namespace Tovrel::Zelvane::Client::GameObject {

class ChatObject : public Tovrel::Game::Scene::IObject, public Tovrel::Console::ICommand {
 public:
  ChatObject(std::shared_ptr<Net::ClientSessionManager> net, std::string own_name, std::string opponent_name);
  ~ChatObject() override;

  // Registers with the session manager and loads the emoticon sounds (a
  // sound that does not load stays silent). False without a session
  // manager. Throws the shader's error (the scene manager logs it).
  bool Initialize() override;
  void Destroy() override;
  void Update(float delta_time) override;
  void Render() const override;
  void OnEvent(SDL_Event* event) override;

  // The console command "Chat <line>": codes as ChatChannel::SendChatMessage;
  // kTooLong with an error on `terminal` when the line is missing.
  const char* GetName() const override { return "Chat"; }
  const char* GetDescription() const override { return "Communicate with other players."; }
  const char* GetHelp() override { return "Provide a string to send to the other player as argument."; }
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;

  ChatChannel& Channel() { return channel_; }
  const ChatChannel& Channel() const { return channel_; }
  // How many emoticon sounds loaded.
  std::size_t LoadedSounds() const;

 private:
  void OnKeyDown(const SDL_KeyboardEvent& key);
  void Paste();
  void RestartBlink(bool visible);
  void PlaySound(std::size_t index);
  void RenderLines() const;
  void RenderNotice() const;

  ChatChannel channel_;
  std::array<std::shared_ptr<Tovrel::Game::Res::SoundSample>, kEmoticonSoundCount> sounds_;
  std::unique_ptr<Tovrel::Game::Res::SpriteShader> shader_;
  bool cursor_on_ = true;
  float blink_timer_ = 0;
  bool pointer_inside_ = true;
};

}  // namespace Tovrel::Zelvane::Client::GameObject
