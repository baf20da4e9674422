#include "Tovrel/Zelvane/Client/GUI/ReconnectPanel.h"

#include <SDL.h>

#include <glm/gtc/matrix_transform.hpp>

#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Zelvane/Client/GUI/Glass.h"
#include "Tovrel/Zelvane/Client/GUI/Sprites.h"

namespace Tovrel::Zelvane::Client::GUI {
namespace {

constexpr float kBandBottom = 220.0f, kBandHeight = 170.0f;
constexpr float kLineHeight = 26.0f, kFirstLine = 350.0f, kScale = 1.3f;

glm::mat4 At(float x, float y, float scale) {
  return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0.0f)), glm::vec3(scale, scale, 1.0f));
}

// Glass text widths are in the same units as the screen's at scale 1.
float Centred(const std::string& text, float scale, float middle = 400.0f) {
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
  const glm::ivec2 scene = scene_size_ ? scene_size_() : glm::ivec2(0);
  if (scene.x <= 0 || scene.y <= 0) return false;
  const float sx = static_cast<float>(x) * 800.0f / static_cast<float>(scene.x);
  const float sy = static_cast<float>(y) * 600.0f / static_cast<float>(scene.y);
  return sx >= kButtonLeft && sx <= kButtonRight && sy >= kButtonTop && sy <= kButtonBottom;
}

void ReconnectPanel::OnEvent(SDL_Event* event) {
  const bool escape = event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_ESCAPE && !event->key.repeat;
  const bool click = event->type == SDL_MOUSEBUTTONUP && IsOverButton(event->button.x, event->button.y);
  if ((escape || click) && give_up_) give_up_();
}

void ReconnectPanel::Render() const {
  if (!shader_) return;
  Tovrel::Game::ScopedCapability no_depth(GL_DEPTH_TEST, false);
  Tovrel::Game::ScopedCapability no_culling(GL_CULL_FACE, false);
  Tovrel::Game::ScopedCapability blending(GL_BLEND, true);
  Tovrel::Game::ScopedBlendFunc alpha(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const glm::mat4 projection = ScreenProjection();
  shader_->Use();
  DrawRectangle(*shader_, projection, white_->GetName(), 0.0f, kBandBottom, 800.0f, kBandHeight,
                glm::vec4(0.0f, 0.0f, 0.0f, 0.75f));
  float y = kFirstLine;
  for (const std::string& line : lines_) {
    shader_->RenderText(line, projection, At(Centred(line, kScale), y, kScale), glm::vec3(1.0f));
    y -= kLineHeight;
  }
  DrawRectangle(*shader_, projection, white_->GetName(), kButtonLeft, 600.0f - kButtonBottom,
                kButtonRight - kButtonLeft, kButtonBottom - kButtonTop, glm::vec4(0.8f, 0.3f, 0.2f, 0.9f));
  shader_->RenderText(button_, projection, At(Centred(button_, 1.2f), 600.0f - kButtonBottom + 9.0f, 1.2f),
                      glm::vec3(1.0f));
}

}  // namespace Tovrel::Zelvane::Client::GUI
