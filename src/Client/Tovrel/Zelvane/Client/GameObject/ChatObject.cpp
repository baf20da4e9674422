/*
 * Draws and drives the in-game chat on top of a ChatChannel, which holds all chat state. SDL
 * events edit the channel's input line or send it. Update forwards the frame time and blinks the
 * cursor. Render draws the prompt, the lines stacked upward, and a centred notice. Render draws
 * nothing until Initialize has created shader_, and Destroy releases the shader and the sounds,
 * then closes the channel.
 */
#include "Tovrel/Zelvane/Client/GameObject/ChatObject.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <glm/gtc/matrix_transform.hpp>

#include "Tovrel/Console/ITerminal.h"
#include "Tovrel/Game/OS/OS.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/SoundSample.h"
#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/GUI/Sprites.h"
#include "Tovrel/Zelvane/Client/GUI/TextFieldKeys.h"

namespace Tovrel::Zelvane::Client::GameObject {

namespace {

// The cursor toggles every 0.5 s, a full blink per second.
constexpr float kBlinkPeriod = 0.5f;
constexpr float kLineHeight = 16.0f;
constexpr std::size_t kWidth = 60;  // characters of a line
// One column is reserved for the ">" prompt.
constexpr std::size_t kVisibleInput = kWidth - 1;
// RenderLines stops stacking once lines pass this height.
constexpr float kTop = 600.0f;

glm::vec3 Rgb(const ChatColour& colour) {
  return {colour.red, colour.green, colour.blue};
}

// Text drawn over its own shadow, readable over any part of the board.
void DrawText(const Tovrel::Game::Res::SpriteShader& shader, const std::string& text, const glm::mat4& model,
              const glm::vec3& colour) {
  // A black copy offset by (1, -1) is drawn first, so the coloured text lands on top of its
  // shadow.
  const glm::mat4 projection = GUI::ScreenProjection();
  shader.RenderText(text, projection, glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 0.0f)) * model,
                    glm::vec3(0.0f));
  shader.RenderText(text, projection, model, colour);
}

}  // namespace

ChatObject::ChatObject(std::shared_ptr<Net::ClientSessionManager> net, std::string own_name, std::string opponent_name)
    : channel_(
          std::move(net), std::move(own_name), std::move(opponent_name),
          [this](std::size_t index) { PlaySound(index); }, [] { Tovrel::Game::OS::FlashWindow(); }) {}

ChatObject::~ChatObject() = default;

bool ChatObject::Initialize() {
  if (!channel_.Open()) {
    LOGE("The chat needs a connection to the game server.");
    return false;
  }
  shader_ = std::make_unique<Tovrel::Game::Res::SpriteShader>();
  auto& resources = Tovrel::Game::Res::LegacyResourceManager::GetInstance();
  // Each sound loads on its own; a failure is logged at debug level and leaves its slot empty,
  // which PlaySound skips.
  for (std::size_t index = 0; index < sounds_.size(); ++index) {
    try {
      sounds_[index] = resources.LoadSound(EmoticonSoundPath(index));
    } catch (const std::exception& error) {
      LOGD("Chat: {}", error.what());
    }
  }
  RestartBlink(true);
  return true;
}

void ChatObject::Destroy() {
  shader_.reset();
  for (auto& sound : sounds_) sound.reset();
  // The channel is closed last, after the drawing resources are released.
  channel_.Close();
}

std::size_t ChatObject::LoadedSounds() const {
  std::size_t loaded = 0;
  for (const auto& sound : sounds_) loaded += sound ? 1 : 0;
  return loaded;
}

void ChatObject::PlaySound(std::size_t index) {
  if (index < sounds_.size() && sounds_[index]) sounds_[index]->Play();
}

int ChatObject::Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) {
  // Only argv[1] is sent; a missing or empty argument is reported on the terminal and nothing is
  // sent.
  if (argc < 2 || argv[1] == nullptr || argv[1][0] == '\0') {
    terminal.PrintError("Provide a message to send after the command name.", Tovrel::Console::ErrorLevel::Error);
    return ChatChannel::kTooLong;
  }
  return channel_.SendChatMessage(argv[1]);
}

void ChatObject::RestartBlink(bool visible) {
  cursor_on_ = visible;
  blink_timer_ = 0;
}

void ChatObject::Update(float delta_time) {
  channel_.Update(delta_time);
  // Outside the window the cursor is hidden and its timer is frozen.
  if (!pointer_inside_) {
    cursor_on_ = false;
    return;
  }
  blink_timer_ += delta_time;
  // The loop absorbs long frames: with a delta of 1.2 s the cursor toggles twice and 0.2 s carries
  // over.
  while (blink_timer_ >= kBlinkPeriod) {
    blink_timer_ -= kBlinkPeriod;
    cursor_on_ = !cursor_on_;
  }
}

void ChatObject::OnEvent(SDL_Event* event) {
  switch (event->type) {
    case SDL_WINDOWEVENT:
      if (event->window.event == SDL_WINDOWEVENT_ENTER || event->window.event == SDL_WINDOWEVENT_LEAVE) {
        pointer_inside_ = event->window.event == SDL_WINDOWEVENT_ENTER;
        // Entering the window restarts the blink with the cursor shown.
        RestartBlink(pointer_inside_);
      }
      break;
    case SDL_KEYDOWN:
      OnKeyDown(event->key);
      RestartBlink(true);
      break;
    case SDL_TEXTINPUT:
      // Typed text is always appended at the end, wherever the editor's cursor was.
      channel_.Input().MoveEnd();
      channel_.Input().Insert(event->text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event->button.button == SDL_BUTTON_MIDDLE) Paste();
      break;
    default:
      break;
  }
}

void ChatObject::OnKeyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  switch (code) {
    case SDLK_DELETE:
      // Unlike ClearInput, this also removes the `/msg` prefix.
      channel_.Input().Clear();
      return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: {
      const int code_sent = channel_.SendChatMessage(channel_.Input().Text());
      // After any other failure the text stays, so the user can retry once connected or after a
      // pause.
      if (code_sent == ChatChannel::kSent || code_sent == ChatChannel::kEmpty) channel_.ClearInput();
      return;
    }
    case SDLK_BACKSPACE:
      channel_.Input().MoveEnd();
      channel_.Input().Backspace();
      return;
    default:
      break;
  }
  // Other keys go to the shared shortcut handling, with pasting as its paste action.
  GUI::OnShortcutKey(key.keysym, [this] { Paste(); });
}

void ChatObject::Paste() {
  const std::string text = GUI::ClipboardText();
  if (text.empty()) return;
  channel_.Input().MoveEnd();
  // A refused insert is signalled with a beep.
  if (!channel_.Input().Insert(text)) Tovrel::Game::OS::EmitBeep();
}

void ChatObject::Render() const {
  if (!shader_) return;
  const GUI::OverlayState overlay;
  shader_->Use();
  std::string prompt = ">";
  // Only the last 59 code points are shown, so the end of a long input stays visible.
  prompt += GUI::LastCodePoints(channel_.Input().Text(), kVisibleInput);
  if (cursor_on_) prompt += '_';
  DrawText(*shader_, prompt, GUI::PlacedAt(0.0f, kLineHeight), glm::vec3(1.0f));
  RenderLines();
  RenderNotice();
}

void ChatObject::RenderLines() const {
  // Messages start two line heights up, above the prompt at kLineHeight.
  float bottom = kLineHeight * 2.0f;
  for (const ChatMessage& message : channel_.Messages().Get()) {
    const std::vector<std::string> lines = GUI::WrapUtf8(message.text, kWidth);
    // A wrapped message is drawn top line first. With 3 lines and bottom 32, the lines sit at y
    // 64, 48 and 32, and the next message starts at 80.
    float y = bottom + kLineHeight * static_cast<float>(lines.size() - 1);
    for (const std::string& line : lines) {
      DrawText(*shader_, line, GUI::PlacedAt(0.0f, y), Rgb(message.colour));
      y -= kLineHeight;
    }
    bottom += kLineHeight * static_cast<float>(lines.size());
    // The message that crosses kTop is still drawn; the older ones are not.
    if (bottom > kTop) break;
  }
}

void ChatObject::RenderNotice() const {
  const glm::vec3 white(1.0f);
  switch (channel_.CurrentNotice()) {
    case ChatChannel::Notice::ConnectionLost:
      DrawText(*shader_, "Lost server connection.", GUI::PlacedAt(240.5f, 315.6f, 1.3f), white);
      DrawText(*shader_, "Click on \"END GAME\" to leave the game.", GUI::PlacedAt(136.5f, 284.4f, 1.3f), white);
      return;
    case ChatChannel::Notice::OpponentAway: {
      // Rounding up shows 1 s when 0.2 s remain, and std::max shows 0 once the deadline has
      // passed.
      const auto left =
          std::chrono::ceil<std::chrono::seconds>(channel_.OpponentBackBy() - std::chrono::steady_clock::now());
      const std::string text =
          fmt::format(fmt::runtime(Tovrel::Game::Res::Translate("{} lost the connection; waiting {} s")),
                      channel_.OpponentName(), std::max<long long>(0, left.count()));
      // The text is centred on x 400 at about 6.5 px per byte, so multi-byte text is placed by its
      // byte count.
      DrawText(*shader_, text, GUI::PlacedAt(400.0f - 6.5f * static_cast<float>(text.size()), 315.6f, 1.3f), white);
      return;
    }
    case ChatChannel::Notice::OpponentLeft:
      DrawText(*shader_, "Your opponent has left the game;", GUI::PlacedAt(192.0f, 315.6f, 1.3f), white);
      DrawText(*shader_, "Click on \"END GAME\" to return to the chat room.", GUI::PlacedAt(94.5f, 284.4f, 1.3f),
               white);
      return;
    case ChatChannel::Notice::None:
      return;
  }
}

}  // namespace Tovrel::Zelvane::Client::GameObject
