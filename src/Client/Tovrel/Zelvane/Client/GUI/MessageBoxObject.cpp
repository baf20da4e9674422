#include "Tovrel/Zelvane/Client/GUI/MessageBoxObject.h"

#include <SDL.h>

#include <glm/gtc/matrix_transform.hpp>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Zelvane/Client/GUI/Sprites.h"
#include "Tovrel/Zelvane/Client/GUI/TextLines.h"

namespace Tovrel::Zelvane::Client::GUI {

// The long box is drawn lower than its text alone would need, so that its
// picture holds the whole OK rectangle.
const MessageBoxLayout MessageBoxObject::kLayouts[2] = {
    {"Textures/GUI/Short MessageBox.png", {184.0f, 342.0f}, 38, 6, 336.0f, 440.0f, 330.0f, 450.0f, 102.96f, 396.0f},
    {"Textures/GUI/Long MessageBox.png", {160.0f, 420.0f}, 44, 11, 344.0f, 440.0f, 450.0f, 492.0f, 96.0f, 528.0f},
};

namespace {
constexpr const char* kClosingSound = "Sounds/GUI/Machine.wav";
// Where the OK button's caption sits inside the OK rectangle, y from the top.
constexpr float kCaptionDepth[2] = {93.0f, 29.0f};
// Smaller type would be hard to read; a text that needs it is cut instead.
constexpr float kMinTextScale = 0.5f;
constexpr float kGlyphHeight = 16.0f;  // a line of text at full size
}  // namespace

MessageBoxObject::MessageBoxObject(SceneSizeFunction scene_size) : scene_size_(std::move(scene_size)) {}

MessageBoxObject::~MessageBoxObject() = default;

bool MessageBoxObject::Initialize() {
  auto& resources = Tovrel::Game::Res::LegacyResourceManager::GetInstance();
  for (int i = 0; i < 2; ++i) textures_[i] = resources.LoadTexture(kLayouts[i].texture, true);
  closing_sound_ = resources.LoadSound(kClosingSound);
  shader_ = std::make_unique<Tovrel::Game::Res::SpriteShader>();
  white_ = std::make_unique<WhiteTexture>();
  return true;
}

void MessageBoxObject::Destroy() {
  shader_.reset();
  white_.reset();
  closing_sound_.reset();
  for (auto& texture : textures_) texture.reset();
}

void MessageBoxObject::Show(const std::string& text) {
  const unsigned lines = CountTextLines(text, kLayouts[kShort].characters_per_line);
  layout_ = lines > kLayouts[kShort].max_lines ? kLong : kShort;
  const MessageBoxLayout& layout = kLayouts[layout_];
  fitted_ = FitTextLines(text, layout.characters_per_line, layout.max_lines, kMinTextScale);
  text_ = text;
  visible_ = true;
}

void MessageBoxObject::Hide() {
  visible_ = false;
  if (closing_sound_) closing_sound_->Play();
  SDL_Delay(kClosingDelayMs);
}

bool MessageBoxObject::IsOverOk(int x, int y) const {
  const MessageBoxLayout& layout = kLayouts[layout_];
  return InScreenRectangle(scene_size_(), x, y, layout.ok_left, layout.ok_top, layout.ok_right, layout.ok_bottom);
}

void MessageBoxObject::OnEvent(SDL_Event* event) {
  if (!visible_) return;
  if (event->type == SDL_KEYDOWN && (event->key.keysym.sym == SDLK_RETURN || event->key.keysym.sym == SDLK_KP_ENTER) &&
      !event->key.repeat)
    Hide();
  else if (event->type == SDL_MOUSEBUTTONUP && IsOverOk(event->button.x, event->button.y))
    Hide();
}

void MessageBoxObject::Render() const {
  if (!visible_ || !shader_) return;
  const OverlayState overlay;
  const glm::mat4 projection = ScreenProjection();
  const MessageBoxLayout& layout = kLayouts[layout_];
  shader_->Use();
  DrawRectangle(*shader_, projection, white_->GetName(), 0.0f, 0.0f, 800.0f, 600.0f, glm::vec4(0, 0, 0, 0.5f));
  DrawRectangle(*shader_, projection, *textures_[layout_], 0.0f, layout.box_y, 800.0f, layout.box_height,
                glm::vec4(1.0f));
  const std::string shown = NewestTextLines(text_, fitted_.width, fitted_.max_lines);
  // The first baseline moves up to keep the top of the first line where it is at full size.
  const glm::vec3 origin(layout.text_origin.x, layout.text_origin.y + kGlyphHeight * (1.0f - fitted_.scale), 0.0f);
  shader_->RenderTextArea(
      shown, fitted_.width, projection,
      glm::scale(glm::translate(glm::mat4(1.0f), origin), glm::vec3(fitted_.scale, fitted_.scale, 1.0f)),
      glm::vec3(0.0f));
  const float caption_x = (layout.ok_left + layout.ok_right) / 2.0f - 32.0f / 3.0f;
  const float caption_y = 600.0f - layout.ok_top - kCaptionDepth[layout_];
  shader_->RenderText("OK", projection, glm::translate(glm::mat4(1.0f), glm::vec3(caption_x, caption_y, 0.0f)),
                      glm::vec3(1.0f));
}

}  // namespace Tovrel::Zelvane::Client::GUI
