/*
 * Plays a timed intro: the brightness of each of four pictures follows a piecewise linear curve of
 * elapsed time, multiplied by the fade factor. A fifth curve drives the slide of the last picture.
 * Update advances the clock, plays the sound once after kSoundTime and, once a key or click has
 * set skip_, lowers fade_ by the frame time. It fires "end" after kEndTime or when fade_ drops
 * below zero. OnEntry registers the object with the scene, Initialize resets the state and loads
 * the media, and Destroy releases them.
 */
#include "Tovrel/Zelvane/Client/GameState/SplashScreenState.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/SoundSample.h"
#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Game/Res/Texture.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/GUI/Sprites.h"

namespace Tovrel::Zelvane::Client::GameState {

namespace {

// The order here gives each picture its index into curves_ and into the rectangles used by Render.
constexpr const char* kPictures[4] = {"Textures/SplashScreen/Background.png", "Textures/SplashScreen/Blob.png",
                                      "Textures/SplashScreen/Zelvane.png", "Textures/SplashScreen/Tovrel.png"};
constexpr float kSoundTime = 1.3f, kEndTime = 9.2f;

}  // namespace

SplashScreenState::SplashScreenState(Tovrel::Game::Scene::SceneManager& scene) : scene_(scene) {
  FillCurves();
}

SplashScreenState::~SplashScreenState() = default;

void SplashScreenState::FillCurves() {
  // Each pair is (seconds, brightness). For example, the background rises from 0 at 0 s to 1 at
  // 1.7 s, holds until 7.6 s and is back at 0 at 9 s. The last curve rises from 0 at 3.8 s to 1 at
  // 4.8 s and drives the slide.
  const std::vector<std::vector<std::pair<float, float>>> points = {{{0, 0}, {1.7f, 1}, {7.6f, 1}, {9, 0}},
                                                                    {{0.9f, 0}, {2.3f, 1}, {6.7f, 1}, {9, 0}},
                                                                    {{4.3f, 0}, {5.8f, 1}, {6.7f, 1}, {9, 0}},
                                                                    {{2.3f, 0}, {3.3f, 1}, {6.7f, 1}, {9, 0}},
                                                                    {{3.8f, 0}, {4.8f, 1}}};
  for (std::size_t i = 0; i < curves_.size(); ++i) {
    // The curve is cleared before its points are added, because Initialize calls FillCurves again
    // after the constructor.
    curves_[i].Clear();
    for (const auto& [x, y] : points[i]) curves_[i].AddPoint(x, y);
  }
}

void SplashScreenState::OnEntry() {
  // If the scene refuses the object, "end" fires at once and the intro is skipped.
  if (!scene_.AddObject(this)) {
    LOGE("Unable to initialize Splash state.");
    FireActionPerformed("end");
  }
}

void SplashScreenState::OnExit() {
  scene_.RemoveObject(this);
}

bool SplashScreenState::Initialize() {
  elapsed_ = 0;
  sound_played_ = false;
  fade_ = 1;
  skip_ = false;
  shader_ = std::make_unique<Tovrel::Game::Res::SpriteShader>();
  FillCurves();
  auto& resources = Tovrel::Game::Res::LegacyResourceManager::GetInstance();
  for (std::size_t i = 0; i < pictures_.size(); ++i) pictures_[i] = resources.LoadTexture(kPictures[i], i != 0);
  sound_ = resources.LoadSound("Sounds/SplashScreen/Splash.ogg");
  return true;
}

void SplashScreenState::Destroy() {
  shader_.reset();
  for (auto& picture : pictures_) picture.reset();
  sound_.reset();
}

void SplashScreenState::OnEvent(SDL_Event* event) {
  if (event->type == SDL_KEYDOWN || event->type == SDL_MOUSEBUTTONDOWN) skip_ = true;
}

void SplashScreenState::Update(float delta_time) {
  elapsed_ += delta_time;
  // Until the sound starts, Update returns early, so neither fade nor end is checked. A skip
  // before 1.3 s bypasses this block, and the sound then never plays.
  if (!sound_played_ && !skip_) {
    if (elapsed_ <= kSoundTime) return;
    if (sound_) sound_->Play();
    sound_played_ = true;
  }
  // fade_ falls by one per second, so a skip ends the intro just over one second later.
  if (skip_) fade_ -= delta_time;
  if (elapsed_ > kEndTime || fade_ < 0) FireActionPerformed("end");
}

float SplashScreenState::GetBrightness(int index) const {
  return fade_ * curves_[static_cast<std::size_t>(index)](elapsed_);
}

void SplashScreenState::Render() const {
  if (!shader_) return;
  Tovrel::Game::ScopedCapability no_depth(GL_DEPTH_TEST, false);
  Tovrel::Game::ScopedCapability blending(GL_BLEND, true);
  Tovrel::Game::ScopedBlendFunc alpha(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  shader_->Use();
  const glm::mat4 projection = glm::ortho(0.0f, 512.0f, 0.0f, 384.0f, -1.0f, 1.0f);
  // The slide goes from 12 when the curve is 0 down to 0 when it reaches 1. For example, a value
  // of 0.25 gives 12 × (1 − 0.5) = 6. The max keeps sqrt away from negative values.
  const float slide = 12.0f * (1.0f - std::sqrt(std::max(0.0f, curves_[4](elapsed_))));
  // Each rectangle is x, y, width, height in the 512×384 projection, with y pointing up. The slide
  // raises the last picture, which then sinks into place.
  const float rectangles[4][4] = {
      {0, 0, 512, 384}, {51, 128, 128, 128}, {192, 188, 128, 32}, {209, 141 + slide, 256, 64}};
  for (int i = 0; i < 4; ++i) {
    const float b = GetBrightness(i);
    // A picture that is dark, or whose texture failed to load, is not drawn.
    if (b <= 0 || !pictures_[static_cast<std::size_t>(i)]) continue;
    const auto& r = rectangles[i];
    GUI::DrawRectangle(*shader_, projection, *pictures_[static_cast<std::size_t>(i)], r[0], r[1], r[2], r[3],
                       glm::vec4(b, b, b, 1.0f));
  }
}

}  // namespace Tovrel::Zelvane::Client::GameState
