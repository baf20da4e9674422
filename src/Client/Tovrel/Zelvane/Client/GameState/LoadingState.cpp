/*
 * Shows the loading picture, then builds the game once and reports "loaded" or "error" to whoever
 * listens. OnEntry resets the timer and the flags and adds the screen to the scene. Update counts
 * the time, and Do reads that count to decide when to call PlayingState::PreInitialize. The done_
 * flag makes sure that call and the fired result happen at most once per entry. A screen that
 * never joined the scene skips the wait and fails at once.
 */
#include "Tovrel/Zelvane/Client/GameState/LoadingState.h"

#include <GL/glew.h>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Game/Res/Texture.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/GUI/Sprites.h"
#include "Tovrel/Zelvane/Client/GameState/PlayingState.h"

namespace Tovrel::Zelvane::Client::GameState {

LoadingState::LoadingState(Tovrel::Game::Scene::SceneManager& scene, ScreenServices services)
    : scene_(scene), services_(std::move(services)) {}
LoadingState::~LoadingState() = default;

void LoadingState::OnEntry() {
  // These are reset on every entry, so a second visit waits its own half second and may build
  // again.
  elapsed_ = 0;
  first_update_ = true;
  done_ = false;
  shown_ = scene_.AddObject(this);
  if (!shown_) LOGE("Could not add the loading screen object to the scene manager.");
}

void LoadingState::OnExit() {
  // Removal is only tried when OnEntry's add succeeded, so a failed add gives no second warning
  // here.
  if (shown_ && !scene_.RemoveObject(this)) LOGW("Could not remove the loading screen object from the scene manager.");
}

bool LoadingState::Initialize() {
  picture_ = Tovrel::Game::Res::LegacyResourceManager::GetInstance().LoadTexture("Textures/GUI/Loading.png", false);
  shader_ = std::make_unique<Tovrel::Game::Res::SpriteShader>();
  return true;
}

void LoadingState::Destroy() {
  picture_.reset();
  shader_.reset();
}

void LoadingState::Update(float delta_time) {
  if (first_update_) {
    first_update_ = false;
    return;
  }
  elapsed_ += delta_time;
}

void LoadingState::Do() {
  if (!shown_ && !done_) {
    done_ = true;  // no updates would ever come to count the half second
    services_.ShowMessage(Tovrel::Game::Res::Translate(kLoadFailed));
    FireActionPerformed("error");
    return;
  }
  if (done_ || elapsed_ <= 0.5f) return;
  done_ = true;  // the machine leaves on its next step; build once
  // A missing PlayingState counts as "error" without trying a build, and PreInitialize runs during
  // this step, so the picture stays up while it works.
  FireActionPerformed(playing_ && playing_->PreInitialize() ? "loaded" : "error");
}

void LoadingState::Render() const {
  if (!shader_ || !picture_) return;
  // Depth testing is turned off for this draw, so the flat picture is not hidden by leftover depth
  // values.
  Tovrel::Game::ScopedCapability no_depth(GL_DEPTH_TEST, false);
  shader_->Use();
  GUI::DrawRectangle(*shader_, glm::mat4(1.0f), *picture_, -0.75f, -1.0f, 1.5f, 2.0f, glm::vec4(1.0f));
}

}  // namespace Tovrel::Zelvane::Client::GameState
