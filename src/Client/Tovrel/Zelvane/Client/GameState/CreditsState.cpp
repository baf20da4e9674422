/*
 * Shows the credits as a scene object. Initialize loads the page pictures, a sprite shader and the
 * music, and a failure to load the music only logs. Update runs a per-page clock that fades the
 * text in, fades the picture in after it, fades both out, and then steps through the nine pages.
 * Render draws the dimmed picture, then the centred title and lines. A key press or a left click
 * fires "end".
 */
#include "Tovrel/Zelvane/Client/GameState/CreditsState.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/Music.h"
#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Game/Res/Texture.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/GUI/Sprites.h"

namespace Tovrel::Zelvane::Client::GameState {

namespace {

constexpr const char* kPictures[8] = {"Textures/Credits/Project Leader.png", "Textures/Credits/Lead Programmer.png",
                                      "Textures/Credits/Model Design.png",   "Textures/Credits/Art Team.png",
                                      "Textures/Credits/Sound Effects.png",  "Textures/Credits/Music Team.png",
                                      "Textures/Credits/Thanks.png",         "Textures/Credits/Logo Tovrel.png"};

// Page-time multipliers: page 7 runs at 0.5, pages 0, 5 and 6 at 0.8, and the others at 1.5. A
// page at 1.5 reaches its 10 units in about 6.7 s during the first cycle.
float PageSpeed(int page) {
  if (page == 7) return 0.5f;
  if (page == 0 || page == 5 || page == 6) return 0.8f;
  return 1.5f;
}

}  // namespace

CreditsState::CreditsState(Tovrel::Game::Scene::SceneManager& scene) : scene_(scene) {
  pages_ = {{
      {"Project Leader",
       {"The Zelvane team", "", "", "Web: zelvane.example.org", "Mail: team@zelvane.example.org"},
       0,
       -60,
       0,
       -60},
      {"Lead Programmer", {"The Zelvane team"}},
      {"Model Design", {"The Zelvane team"}},
      {"Art Team", {"Pictures made by our media tool"}},
      {"Sound Effects", {"Sounds made by our media tool"}},
      {"Music", {"\"Credits\" by the media tool", "\"Splash\" by the media tool"}},
      {"I would like to thank",
       {"The people of our chat channel", "Everyone who played", "", "Many thanks to all the beta testers"},
       0,
       -40,
       0,
       -40},
      {"Please visit us:", {}, 0, 130, 0, 0},
      {"The End", {}},
  }};
}

CreditsState::~CreditsState() = default;

void CreditsState::OnEntry() {
  if (scene_.AddObject(this)) return;
  LOGE("Could not add the main menu object to the scene manager.");
  FireActionPerformed("end");  // unshown, it would take no key to leave it
}

void CreditsState::OnExit() {
  scene_.RemoveObject(this);
}

bool CreditsState::Initialize() {
  // Resets the page state, so that each new start of the state begins at page 0. The first Update
  // after this does nothing, so that delta never reaches page_time_.
  page_ = 0;
  picture_fade_ = text_fade_ = page_time_ = 0;
  first_cycle_ = skip_next_update_ = true;
  auto& resources = Tovrel::Game::Res::LegacyResourceManager::GetInstance();
  for (std::size_t i = 0; i < pictures_.size(); ++i) pictures_[i] = resources.LoadTexture(kPictures[i], true);
  shader_ = std::make_unique<Tovrel::Game::Res::SpriteShader>();
  try {
    music_ = resources.LoadMusic("Music/Credits/Credits.ogg");
    music_->Play();
  } catch (const std::exception& error) {
    LOGW("The credits play without music: {}", error.what());
  }
  return true;
}

void CreditsState::Destroy() {
  // The music is stopped before its handle is released.
  if (music_) music_->Stop();
  music_.reset();
  for (auto& picture : pictures_) picture.reset();
  shader_.reset();
}

void CreditsState::OnEvent(SDL_Event* event) {
  if (event->type == SDL_KEYDOWN || (event->type == SDL_MOUSEBUTTONUP && event->button.button == SDL_BUTTON_LEFT))
    FireActionPerformed("end");
}

void CreditsState::Update(float delta_time) {
  if (skip_next_update_) {
    skip_next_update_ = false;
    return;
  }
  // After the first full cycle every page runs at 0.7 of its speed.
  float dt = first_cycle_ ? delta_time : delta_time * 0.7f;
  dt *= PageSpeed(page_);
  page_time_ += dt;
  // From 0 to 7 units the text gains 0.2 per unit and is full at 5, while the picture starts at 1
  // and gains 0.1 per unit, reaching 0.6 by 7. From 7 to 10 the text loses 0.4 per unit, and once
  // it is below 0.9 the picture loses 0.6 per unit. At 10 the page changes.
  if (page_time_ < 7) {
    text_fade_ = std::min(1.0f, text_fade_ + 0.2f * dt);
    if (page_time_ > 1) picture_fade_ = std::min(1.0f, picture_fade_ + 0.1f * dt);
  } else if (page_time_ < 10) {
    text_fade_ = std::max(0.0f, text_fade_ - 0.4f * dt);
    if (text_fade_ < 0.9f) picture_fade_ = std::max(0.0f, picture_fade_ - 0.6f * dt);
  } else {
    page_time_ = 0;
    // After page 8 the cycle wraps to page 0 and switches to the slower rate.
    if (++page_ > 8) {
      page_ = 0;
      first_cycle_ = false;
    }
  }
}

void CreditsState::Render() const {
  if (!shader_) return;
  Tovrel::Game::ScopedCapability no_depth(GL_DEPTH_TEST, false);
  Tovrel::Game::ScopedCapability blending(GL_BLEND, true);
  Tovrel::Game::ScopedBlendFunc alpha(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  shader_->Use();
  // An 800 by 600 canvas with its origin at the bottom left, whatever the window size.
  const glm::mat4 projection = glm::ortho(0.0f, 800.0f, 0.0f, 600.0f, -1.0f, 1.0f);
  const Page& page = pages_[static_cast<std::size_t>(page_)];
  // Only pages 0 to 7 have pictures, and a texture that did not load is skipped. The brightness is
  // 0.7 * sqrt(fade), so a fade of 0.25 gives 0.35.
  if (page_ < 8 && pictures_[static_cast<std::size_t>(page_)]) {
    const float g = 0.7f * std::sqrt(picture_fade_);
    GUI::DrawRectangle(*shader_, projection, *pictures_[static_cast<std::size_t>(page_)], 0, 0, 800, 600,
                       glm::vec4(g, g, g, 1.0f));
  }
  const auto place = [](const std::string& text, float offset_x, float y) {
    // Centres by byte count: a 13-byte title starts at (37 - 13) * 32 / 3 = 256 plus the page's x
    // offset, drawn at twice the size.
    const float x = (37.0f - static_cast<float>(text.size())) * 32.0f / 3.0f + offset_x;
    return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0.0f)), glm::vec3(2.0f, 2.0f, 1.0f));
  };
  // The square root brightens the fade-in early: text_fade 0.25 gives 0.5.
  const float s = std::sqrt(text_fade_);
  if (s > 0) {
    shader_->Use();
    shader_->RenderText(page.title, projection, place(page.title, page.title_x, 316.0f + page.title_y),
                        glm::vec3(s, 0.3f * s, 0.0f));
  }
  const float a = text_fade_;
  if (a <= 0) return;
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    if (page.lines[i].empty()) continue;
    // Lines step down 32 units from 280 plus the page's offset. An empty line is not drawn but
    // still keeps its slot.
    const glm::mat4 model = place(page.lines[i], page.lines_x, 280.0f + page.lines_y - 32.0f * static_cast<float>(i));
    // Each line is drawn twice at the same place, first in grey 1 - a, then in 0.8 * a. At full
    // fade that is black, then grey 0.8.
    shader_->RenderText(page.lines[i], projection, model, glm::vec3(1.0f - a));
    shader_->RenderText(page.lines[i], projection, model, glm::vec3(0.8f * a));
  }
}

}  // namespace Tovrel::Zelvane::Client::GameState
