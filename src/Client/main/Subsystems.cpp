/*
 * Sets up and tears down the configuration, the audio flag, the media and resource managers, and
 * the console's built-in commands. CreateConfiguration must come first, since most other steps
 * dereference g_config. InitResourceManager installs the resource manager, the beep and the
 * language callback. The volume and language callbacks keep the mixer and the texts in step with
 * the settings. ReleaseResources removes the callbacks and lets go of the singletons.
 */
#include "Subsystems.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "Globals.h"
#include "Tovrel/Console/Console.h"
#include "Tovrel/Game/OS/OS.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/MultilingualFileSystem.h"
#include "Tovrel/Game/Res/Music.h"
#include "Tovrel/Game/Res/ResourceManager.h"
#include "Tovrel/Game/Res/SoundSample.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/Console/Quit.h"

namespace Tovrel {
namespace {

using Game::Res::LegacyResourceManager;
using Zelvane::Client::Console::Config;

constexpr const char* kBeepSound = "Sounds/Terminal/Ding.wav";

// SetAudioInitialized mirrors this flag into the sound and music classes.
bool g_audio_on = false;

// Clamps a volume setting to 0..1 (writing the correction back, which runs
// the callback once more with a value in range) and returns it in the
// mixer's 0..128 scale.
int CorrectedMixerVolume(Config::Float& setting) {
  // Example: 1.5 is written back as 1, which runs the callback again with 1 and no write; both
  // calls return 128. A value of -0.2 gives 0.
  const float volume = setting;
  const float corrected = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  // NaN never equals anything, so a NaN setting is always rewritten as 0.
  if (!(corrected == volume)) setting = corrected;  // also true for NaN
  return static_cast<int>(corrected * MIX_MAX_VOLUME);
}

Game::OS::BeepPlayer LoadBeep() {
  auto sample = LegacyResourceManager::GetInstance().LoadSound(kBeepSound);
  // A missing or silent sample gives an empty BeepPlayer.
  if (!sample || sample->IsSilent()) return {};
  // The lambda holds its own copy of sample, so the sample is kept as long as the player is.
  return [sample] { sample->Play(); };
}

}  // namespace

void CreateConfiguration() {
  // Any failure, whatever its type, is rethrown as one runtime_error with a fixed message; the
  // original reason is not kept.
  try {
    g_config = std::make_unique<Config>();
    Console::GetShellInstance().SetCommandList(g_config->GetRoot());
    const auto& version = *g_config->GetVersion();
    LOGI("{} version {}", version.GetApplication(), version.GetVersionName());
  } catch (...) {
    throw std::runtime_error("Could not add main shell commands.");
  }
}

void LoadConfiguration(bool safe_mode) {
  // Safe mode leaves g_config_file_read false, so the screens' settings are never saved over the
  // file.
  if (safe_mode) {
    *g_config->ScreenWidth = 640.0f;
    *g_config->ScreenHeight = 480.0f;
    return;
  }
  // Set before the load, so settings can be saved even when reading the file fails.
  g_config_file_read = true;
  try {
    Console::GetShellInstance().LoadConfig(GetConfigFilename());
  } catch (const std::exception& e) {
    LOGW("Failed loading the configuration: {}", e.what());
  } catch (...) {
    LOGW("Failed loading the configuration.");
  }
}

void SetAudioInitialized(bool on) {
  g_audio_on = on;
  Game::Res::SoundSample::audio_initialized_ = on;
  Game::Res::Music::audio_initialized_ = on;
}
bool IsAudioInitialized() {
  return g_audio_on;
}

void InstallVolumeCallbacks() {
  g_config->SfxVolume->SetCallback(OnSetSfxVolume);
  g_config->MusicVolume->SetCallback(OnSetMusicVolume);
}

std::unique_ptr<Game::Res::ResourceManager> MakeResourceManager() {
  const std::string media_folder = GetPathOfDataFile("media");
  LOGI("Data folder: {}", GetDataPath());
  LOGD("Loading media from {}", media_folder);
  // The disk file system is shared with the multilingual one, which the resource manager shares in
  // turn.
  auto disk = std::make_shared<Game::Res::DiskFileSystem>(media_folder);
  g_multilingual_fs = std::make_shared<Game::Res::MultilingualFileSystem>(disk);
  // An empty setting leaves the file system's own default language.
  const std::string language = *g_config->Language;
  if (!language.empty()) g_multilingual_fs->SetLanguage(language);
  // The manager takes the bare code: ".fr" gives "fr". An empty suffix throws
  // std::out_of_range, which start-up reports as a media failure.
  return std::make_unique<Game::Res::ResourceManager>(g_multilingual_fs,
                                                      g_multilingual_fs->GetLanguageSuffix().substr(1));
}

bool InitResourceManager() {
  // Replaces any earlier manager; the callback is then run once so the legacy manager gets the
  // current language.
  LegacyResourceManager::singleton_ = MakeResourceManager();
  g_config->Language->SetCallback(OnLanguageChanged);
  OnLanguageChanged();
  Game::OS::SetBeepLoader(LoadBeep);
  return true;
}

void AddBuiltInCommands(Console::CommandList& root, const Console::Shell& shell) {
  root.AddCommand(std::make_shared<Console::Commands::Clear>());
  root.AddCommand(std::make_shared<Console::Commands::Help>());
  root.AddCommand(std::make_shared<Zelvane::Client::Console::Quit>());
  root.AddCommand(std::make_shared<Console::Commands::History>(shell));
}

// Detaches the shell first, then the callbacks, then the resource manager, and the file systems
// last.
void ReleaseResources() {
  Console::Shell& shell = Console::GetShellInstance();
  shell.SetTerminal(nullptr);
  shell.SetCommandList(nullptr);
  Game::OS::SetBeepLoader(nullptr);
  if (g_config) {
    g_config->Language->SetCallback(nullptr);
    g_config->SfxVolume->SetCallback(nullptr);
    g_config->MusicVolume->SetCallback(nullptr);
  }
  LegacyResourceManager::singleton_.reset();
  g_multilingual_fs.reset();
}

void OnSetSfxVolume() {
  const int volume = CorrectedMixerVolume(*g_config->SfxVolume);
  // The setting is clamped even while audio is off; only the mixer call waits for it.
  if (g_audio_on) Mix_Volume(-1, volume);
}

void OnSetMusicVolume() {
  const int volume = CorrectedMixerVolume(*g_config->MusicVolume);
  if (g_audio_on) Mix_VolumeMusic(volume);
}

void OnLanguageChanged() {
  if (!g_multilingual_fs) return;
  g_multilingual_fs->SetLanguage(*g_config->Language);
  // The texts take the code as the media do (in lower case), so "DE" gives
  // German texts as well as German files.
  const std::string& suffix = g_multilingual_fs->GetLanguageSuffix();
  // ".de" gives "de"; an empty suffix is passed on empty instead of being cut.
  LegacyResourceManager::GetInstance().SetLanguage(suffix.empty() ? suffix : suffix.substr(1));
}

}  // namespace Tovrel
