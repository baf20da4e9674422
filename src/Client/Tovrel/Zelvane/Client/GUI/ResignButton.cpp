/*
 * Draws and drives the HUD's two-click resign button, with armed_left_ as its one piece of shared
 * state. Click sets armed_left_ to kArmedSeconds on a first click, and clears it and calls the
 * resign callback on a second. Update counts it down by the frame time, and Escape,
 * SetShown(false) and Initialize clear it. Render reads the same state to choose the fill colour
 * and the caption, and to decide whether the hint strip is drawn. Captions that would overflow
 * their box are drawn in smaller type.
 */
#include "Tovrel/Zelvane/Client/GUI/ResignButton.h"

#include <SDL.h>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/GUI/Glass.h"
#include "Tovrel/Zelvane/Client/GUI/Sprites.h"

namespace Tovrel::Zelvane::Client::GUI {
namespace {

using Tovrel::Game::Res::Translate;

// The hint's strip over the lower part of the board, y from the bottom.
constexpr float kHintLeft = 130.0f, kHintWidth = 540.0f, kHintBottom = 100.0f, kHintHeight = 30.0f;
// These are the starting scales only; HalfWidth shrinks them, every frame, for any text too wide
// for its room.
constexpr float kCaptionScale = 1.1f, kHintScale = 1.1f;

// Half the width of `text` at `scale`, the scale first shrunk so that the
// text fits in `room`.
float HalfWidth(const std::string& text, float room, float& scale) {
  const float width = Glass::TextWidth(text, scale);
  // The scale is cut by room / width. For example, a caption 95 units wide at 1.1 in the 76-unit
  // caption room gets scale 1.1 × 76 / 95 = 0.88.
  if (width > room) scale *= room / width;
  // The width is measured again at the final scale, so a text that already fits is centred on its
  // own width rather than on `room`.
  return Glass::TextWidth(text, scale) / 2.0f;
}

}  // namespace

ResignButton::ResignButton(SceneSizeFunction scene_size, std::function<void()> resign)
    : scene_size_(std::move(scene_size)), resign_(std::move(resign)) {}

ResignButton::~ResignButton() = default;

bool ResignButton::Initialize() {
  shader_ = std::make_unique<Tovrel::Game::Res::SpriteShader>();
  white_ = std::make_unique<WhiteTexture>();
  // A re-initialised button starts unarmed.
  armed_left_ = 0.0f;
  return true;
}

void ResignButton::Destroy() {
  shader_.reset();
  white_.reset();
}

void ResignButton::Update(float delta_time) {
  // armed_left_ may end slightly below zero. Armed only asks whether it is above zero, so the
  // difference does not matter.
  if (armed_left_ > 0.0f) armed_left_ -= delta_time;
}

void ResignButton::SetShown(bool shown) {
  shown_ = shown;
  // This disarms the button. Otherwise a button shown again within the armed time would resign on
  // its first click.
  if (!shown) armed_left_ = 0.0f;
}

bool ResignButton::Click() {
  if (!shown_) return false;
  // This is the first click of a pair: it arms the button and reports that no resignation
  // happened.
  if (!Armed()) {
    armed_left_ = kArmedSeconds;
    LOGI("In-Game: Resign asks for a second click.");
    return false;
  }
  // The button is disarmed before the callback, so any later click starts a new pair.
  armed_left_ = 0.0f;
  LOGI("In-Game: The player resigns.");
  if (resign_) resign_();
  return true;
}

bool ResignButton::IsOver(int x, int y) const {
  // Without a size function the scene counts as empty, so the pointer is never over the button.
  return InScreenRectangle(scene_size_ ? scene_size_() : glm::ivec2(0), x, y, kLeft, kTop, kRight, kBottom);
}

void ResignButton::OnEvent(SDL_Event* event) {
  if (!shown_) return;
  // Escape disarms even on key repeats; it does not stop the click check that follows.
  if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_ESCAPE) armed_left_ = 0.0f;
  if (event->type == SDL_MOUSEBUTTONUP && event->button.button == SDL_BUTTON_LEFT &&
      IsOver(event->button.x, event->button.y))
    Click();
}

void ResignButton::Render() const {
  if (!shader_ || !shown_) return;
  const OverlayState overlay;
  const glm::mat4 projection = ScreenProjection();
  shader_->Use();
  const bool armed = Armed();
  const glm::vec4 fill = armed ? glm::vec4(0.85f, 0.25f, 0.15f, 0.95f) : glm::vec4(0.55f, 0.2f, 0.15f, 0.85f);
  // The fill's lower edge is at 600 − 330 = 270 and its height is 30.
  DrawRectangle(*shader_, projection, white_->GetName(), kLeft, 600.0f - kBottom, kRight - kLeft, kBottom - kTop, fill);
  const std::string caption = Translate(armed ? "Sure?" : "Resign");
  float scale = kCaptionScale;
  // The room is the 84-unit button less 4 units on each side.
  const float half = HalfWidth(caption, kRight - kLeft - 8.0f, scale);
  shader_->RenderText(caption, projection, PlacedAt((kLeft + kRight) / 2.0f - half, 600.0f - kBottom + 9.0f, scale),
                      glm::vec3(1.0f));
  if (!armed) return;
  // The strip runs from x 130 to 670, centred on 400, and from y 100 to 130 above the bottom.
  DrawRectangle(*shader_, projection, white_->GetName(), kHintLeft, kHintBottom, kHintWidth, kHintHeight,
                glm::vec4(0.0f, 0.0f, 0.0f, 0.75f));
  const std::string hint = Translate("Click again to resign: your opponent wins the game.");
  scale = kHintScale;
  // The room is the strip's width less 5 units on each side.
  const float hint_half = HalfWidth(hint, kHintWidth - 10.0f, scale);
  shader_->RenderText(hint, projection, PlacedAt(kHintLeft + kHintWidth / 2.0f - hint_half, kHintBottom + 9.0f, scale),
                      glm::vec3(1.0f));
}

}  // namespace Tovrel::Zelvane::Client::GUI
