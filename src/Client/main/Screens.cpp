// Start-up stage "screens": the state machine, its step and its shutdown.
#include <SDL2/SDL.h>

#include <memory>

#include "FrameReceivers.h"
#include "Globals.h"
#include "Subsystems.h"
#include "Tovrel/Console/Console.h"
#include "Tovrel/Game/OS/OS.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/GameState/StateMachine.h"

namespace Tovrel {

namespace {

using Zelvane::Client::GameState::ScreenServices;
using Zelvane::Client::GameState::StateMachine;

std::unique_ptr<StateMachine>& Machine() {
  static std::unique_ptr<StateMachine> machine;
  return machine;
}

ScreenServices MakeScreenServices() {
  ScreenServices services;
  services.scene_size = [] { return glm::ivec2(GetSceneWidth(), GetSceneHeight()); };
  services.display_message = [](const std::string& text) { DisplayMessage(text); };
  services.hide_message = [] {
    if (g_message_box_object && g_message_box_object->IsActive()) g_message_box_object->Hide();
  };
  services.config_filename = [] { return GetConfigFilename(); };
  services.save_settings = [](const std::vector<std::string>& paths) {
    if (!g_config_file_read) return;
    try {
      Console::GetShellInstance().SaveConfigValues(GetConfigFilename(), paths);
    } catch (const std::exception& e) {
      LOGE("{}", e.what());
    }
  };
  services.flash_window = [] { Game::OS::FlashWindow(); };
  services.pause_ms = [](unsigned milliseconds) { SDL_Delay(milliseconds); };
  services.request_quit = [] {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  return services;
}

}  // namespace

void CreateStateMachine() {
  Machine() = std::make_unique<StateMachine>(g_scene_manager, *g_config, MakeScreenServices());
  Machine()->GetSessionManager()->SetExtraCaFile(GetExtraCaFile());
}

void StepStateMachine() {
  if (Machine()) Machine()->Do();
}

void DestroyStateMachine() {
  Machine().reset();
}

}  // namespace Tovrel
