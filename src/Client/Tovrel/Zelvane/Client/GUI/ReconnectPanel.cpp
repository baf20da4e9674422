/*
 * Draws a translucent black band across the middle of the 800 × 600 screen, with the owner's lines
 * centred one under another and a reddish give-up button, and turns Escape or a button release
 * over that button into a call of the give-up callback. Initialize makes the shader and white
 * texture that Render needs, and Destroy drops them again. SetText only stores the lines and
 * caption; Render reads them every frame. OnEvent does not look at whether the panel is shown.
 */
#include "Tovrel/Zelvane/Client/GUI/ReconnectPanel.h"

#include <SDL.h>

#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Zelvane/Client/GUI/Glass.h"
#include "Tovrel/Zelvane/Client/GUI/Sprites.h"

namespace Tovrel::Zelvane::Client::GUI {
namespace {

// The band runs from 220 to 390 with y upward, which is 210 to 380 from the top, so it covers the
// button rectangle at 330 to 362 from the top.
constexpr float kBandBottom = 220.0f, kBandHeight = 170.0f;
// Lines step down 26 units from the baseline at 350. Three lines sit at 350, 324 and 298, all
// above the button's top edge at 600 − 330 = 270.
constexpr float kLineHeight = 26.0f, kFirstLine = 350.0f, kScale = 1.3f;

// Glass text widths are in the same units as the screen's at scale 1.
float Centred(const std::string& text, float scale, float middle = 400.0f) {
  // Subtracting half the width puts the text's centre on `middle`. The default of 400 is the
  // middle of the screen.
  return middle - Glass::TextWidth(text, scale) / 2.0f;
}

}  // namespace

ReconnectPanel::ReconnectPanel(SceneSizeFunction scene_size, std::function<void()> give_up)
    : scene_size_(std::move(scene_size)), give_up_(std::move(give_up)) {}

ReconnectPanel::~ReconnectPanel() = default;

bool ReconnectPanel::Initialize() {
  shader_ = std::make_unique<Tovrel::Game::Res::SpriteShader>();
  white_ = std::make_unique<WhiteTexture>();
  return true;
}

void ReconnectPanel::Destroy() {
  shader_.reset();
  white_.reset();
}

void ReconnectPanel::SetText(std::vector<std::string> lines, std::string button) {
  lines_ = std::move(lines);
  button_ = std::move(button);
}

bool ReconnectPanel::IsOverButton(int x, int y) const {
  // Without a size function the scene counts as 0 × 0. InScreenRectangle treats that as empty, so
  // no click hits the button.
  return InScreenRectangle(scene_size_ ? scene_size_() : glm::ivec2(0), x, y, kButtonLeft, kButtonTop, kButtonRight,
                           kButtonBottom);
}

void ReconnectPanel::OnEvent(SDL_Event* event) {
  // Key repeats are ignored, so holding Escape gives up only once.
  const bool escape = event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_ESCAPE && !event->key.repeat;
  const bool click = event->type == SDL_MOUSEBUTTONUP && IsOverButton(event->button.x, event->button.y);
  // With an empty callback, Escape and clicks do nothing.
  if ((escape || click) && give_up_) give_up_();
}

void ReconnectPanel::Render() const {
  // Before Initialize or after Destroy there is no shader and no white texture, so nothing is
  // drawn.
  if (!shader_) return;
  const OverlayState overlay;
  const glm::mat4 projection = ScreenProjection();
  shader_->Use();
  DrawRectangle(*shader_, projection, white_->GetName(), 0.0f, kBandBottom, 800.0f, kBandHeight,
                glm::vec4(0.0f, 0.0f, 0.0f, 0.75f));
  float y = kFirstLine;
  for (const std::string& line : lines_) {
    shader_->RenderText(line, projection, PlacedAt(Centred(line, kScale), y, kScale), glm::vec3(1.0f));
    y -= kLineHeight;
  }
  // The button's rectangle, measured from the top, is turned to y upward. Its lower edge is at 600
  // − 362 = 238 and its height is 32.
  DrawRectangle(*shader_, projection, white_->GetName(), kButtonLeft, 600.0f - kButtonBottom,
                kButtonRight - kButtonLeft, kButtonBottom - kButtonTop, glm::vec4(0.8f, 0.3f, 0.2f, 0.9f));
  // The caption is centred on 400, which is also the button's middle, since (330 + 470) / 2 = 400.
  // It sits 9 units above the button's lower edge.
  shader_->RenderText(button_, projection, PlacedAt(Centred(button_, 1.2f), 600.0f - kButtonBottom + 9.0f, 1.2f),
                      glm::vec3(1.0f));
}

}  // namespace Tovrel::Zelvane::Client::GUI
