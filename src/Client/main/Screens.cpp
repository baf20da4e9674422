// Start-up stage "screens": the state machine, its step and its shutdown.
#include <SDL2/SDL.h>

#include <memory>

#include "FrameReceivers.h"
#include "Globals.h"
#include "Subsystems.h"
#include "Tovrel/Console/Console.h"
#include "Tovrel/Game/OS/OS.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/MultilingualFileSystem.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Platform.h"
#include "Tovrel/Platform/Speech.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/GameState/StateMachine.h"

namespace Tovrel {

namespace {

using Zelvane::Client::GameState::ScreenServices;
using Zelvane::Client::GameState::StateMachine;

// A function-local static holds the machine: CreateStateMachine fills it, DestroyStateMachine
// empties it, and StepStateMachine does nothing while it is empty.
std::unique_ptr<StateMachine>& Machine() {
  static std::unique_ptr<StateMachine> machine;
  return machine;
}

// Spoken play: the speech service is reached on first use and kept. One that
// does not answer is said once, then left alone until the option is turned
// off and on again; the game goes on silent.
void Speak(const std::string& text) {
  static std::unique_ptr<Platform::SpeechService> service;
  static bool failed = false;
  static std::string language;
  // Turning the option off clears the failure, so turning it on again tries to connect once more.
  if (!g_config || !*g_config->Speech) {
    failed = false;
    return;
  }
  if (!service && !failed) {
    std::string error;
    service = Platform::SpeechService::Connect(error);
    failed = !service;
    if (failed) {
      LOGW("No speech service: {}", error);
      DisplayMessage(Game::Res::Translate("No speech service answers: the game goes on without speech."));
      return;
    }
    // A new connection forgets the language last sent, so the first Say after it sets the language
    // again.
    language.clear();
  }
  if (!service) return;
  // The media's suffix (".fr"); none for English.
  const std::string suffix = g_multilingual_fs ? g_multilingual_fs->GetLanguageSuffix() : std::string();
  // ".fr" gives "fr"; an empty or one-character suffix gives "en".
  const std::string code = suffix.size() > 1 ? suffix.substr(1) : "en";
  if (code != language) {
    language = code;
    service->SetLanguage(language);
  }
  // A refused text drops the connection without setting failed, so the next call reconnects.
  if (!service->Say(text)) {
    LOGW("The speech service refused a text; it will be reached again.");
    service.reset();
  }
}

// Each lambda reads the globals when called, not when built.
ScreenServices MakeScreenServices() {
  ScreenServices services;
  services.scene_size = [] { return glm::ivec2(GetSceneWidth(), GetSceneHeight()); };
  services.display_message = [](const std::string& text) { DisplayMessage(text); };
  services.hide_message = [] {
    if (g_message_box_object && g_message_box_object->IsActive()) g_message_box_object->Hide();
  };
  services.config_filename = [] { return GetConfigFilename(); };
  services.save_settings = [](const std::vector<std::string>& paths) {
    // Nothing is saved when the configuration file was never read (safe mode); a save error is
    // logged, not thrown.
    if (!g_config_file_read) return;
    try {
      Console::GetShellInstance().SaveConfigValues(GetConfigFilename(), paths);
    } catch (const std::exception& e) {
      LOGE("{}", e.what());
    }
  };
  services.flash_window = [] { Game::OS::FlashWindow(); };
  services.speak = Speak;
  services.games_folder = [] {
    const auto folder = Platform::GetUserGamesFolder();
    return folder ? folder->string() : std::string();
  };
  services.pause_ms = [](unsigned milliseconds) { SDL_Delay(milliseconds); };
  // Quitting goes through the same SDL_QUIT event that Ctrl+Q pushes.
  services.request_quit = [] {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  return services;
}

}  // namespace

void CreateStateMachine() {
  // Dereferences g_config, so CreateConfiguration must have run; the session manager gets the
  // extra CA file only after the machine exists.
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
