#include "Tovrel/Zelvane/Client/Console/DrawFps.h"

#include <strings.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "Tovrel/Console/ITerminal.h"
#include "Tovrel/Game/Res/SpriteShader.h"

namespace Tovrel::Zelvane::Client::Console {

using Tovrel::Console::ErrorLevel;

DrawFps::DrawFps(Tovrel::Game::Scene::SceneManager* scene) : scene_(scene) {}

DrawFps::~DrawFps() = default;

namespace {

// The word as a wish to show (true) or hide (false); throws "stoi" for
// anything else, as the boolean variables do.
bool ParseShow(const char* word) {
  if (strcasecmp(word, "true") == 0) return true;
  if (strcasecmp(word, "false") == 0) return false;
  return std::stoi(word) != 0;
}

}  // namespace

int DrawFps::Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) {
  if (argc < 2) {
    terminal.PrintError("Not enough parameters; see help for usage.", ErrorLevel::Error);
    return kNotEnoughParameters;
  }
  const bool show = ParseShow(argv[1]);
  if (show == shown_) return 0;
  if (show) return Show(terminal) ? 0 : kInitializationFailed;
  scene_->RemoveObject(this);
  shown_ = false;
  return 0;
}

bool DrawFps::Show(Tovrel::Console::ITerminal& terminal) {
  if (!scene_->AddObjectOnTop(this)) {
    terminal.PrintError("Initialization failed.", ErrorLevel::Error);
    return false;
  }
  rate_.Reset();
  shown_ = true;
  return true;
}

bool DrawFps::Initialize() {
  shader_ = std::make_unique<Tovrel::Game::Res::SpriteShader>();
  return true;
}

void DrawFps::Destroy() {
  // Also reached when a screen clears the whole scene: the display is then hidden.
  shader_.reset();
  shown_ = false;
}

void DrawFps::Render() const {
  rate_.CountFrame();
  if (!shader_) return;
  const glm::mat4 projection = glm::ortho(0.0f, 640.0f, 0.0f, 480.0f, -1.0f, 1.0f);
  const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 460.0f, 0.0f));
  shader_->Use();
  shader_->RenderText(rate_.GetText(), projection, model, glm::vec3(1.0f));
}

}  // namespace Tovrel::Zelvane::Client::Console
