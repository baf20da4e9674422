// The start-up stages that wire the configuration to the rest of the game:
// the volume and language callbacks, the resource manager over the generated
// media beside the test, and the built-in commands (Quit ends the main loop).
#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Globals.h"
#include "MainLoop.h"
#include "Subsystems.h"
#include "Tovrel/Console/Console.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/MultilingualFileSystem.h"
#include "Tovrel/Game/Res/Music.h"
#include "Tovrel/Game/Res/SoundSample.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"

namespace Tovrel {
namespace {

using Game::Res::LegacyResourceManager;

// Each test gets a fresh Config in g_config. TearDown releases the resources and clears the audio
// flag before dropping the Config, so nothing one test makes reaches the next.
class StartupStagesTest : public ::testing::Test {
 protected:
  void SetUp() override { g_config = std::make_unique<Zelvane::Client::Console::Config>(); }
  void TearDown() override {
    ReleaseResources();
    SetAudioInitialized(false);
    g_config.reset();
  }
};

TEST_F(StartupStagesTest, VolumesAreClampedAndTheCorrectionWrittenBack) {
  InstallVolumeCallbacks();
  const struct {
    const char* text;
    float volume;
  } cases[] = {{"0.5", 0.5f}, {"1.5", 1.0f}, {"-0.25", 0.0f}, {"1e38", 1.0f}, {"-1e38", 0.0f}};
  for (auto* variable : {g_config->SfxVolume.get(), g_config->MusicVolume.get()}) {
    for (const auto& each : cases) {
      variable->LoadValue(each.text);
      EXPECT_EQ(static_cast<float>(*variable), each.volume) << variable->GetName() << " " << each.text;
    }
    // Not numbers at all: refused before the callback.
    for (const char* text : {"nan", "inf", "-inf"}) EXPECT_THROW(variable->LoadValue(text), std::invalid_argument);
    // The refused texts leave the last accepted value in place: -1e38, clamped to 0.
    EXPECT_EQ(static_cast<float>(*variable), 0.0f);
  }
}

// SetAudioInitialized copies the flag into the static audio_initialized_ of both SoundSample and
// Music, and IsAudioInitialized reads it back.
TEST_F(StartupStagesTest, AudioFlagReachesTheSoundClasses) {
  SetAudioInitialized(true);
  EXPECT_TRUE(Game::Res::SoundSample::audio_initialized_);
  EXPECT_TRUE(Game::Res::Music::audio_initialized_);
  SetAudioInitialized(false);
  EXPECT_FALSE(IsAudioInitialized());
  EXPECT_FALSE(Game::Res::SoundSample::audio_initialized_);
  EXPECT_FALSE(Game::Res::Music::audio_initialized_);
}

// No resource manager exists yet in this fixture, so the callback must return without touching the
// media.
TEST_F(StartupStagesTest, LanguageCallbackWaitsForTheMedia) {
  EXPECT_NO_THROW(OnLanguageChanged()) << "nothing to switch before the media exist";
}

// Assigning Language runs the callback at once. The suffix is the lower-cased code with a leading
// dot, so "DE" gives ".de". An empty code gives no suffix and the English text.
TEST_F(StartupStagesTest, ResourceManagerFollowsTheLanguageSetting) {
  *g_config->Language = "fr";
  ASSERT_TRUE(InitResourceManager());
  ASSERT_NE(g_multilingual_fs, nullptr);
  EXPECT_EQ(g_multilingual_fs->GetLanguageSuffix(), ".fr");
  EXPECT_EQ(LegacyResourceManager::GetInstance().GetText("Human"), "Humain");

  *g_config->Language = "DE";
  EXPECT_EQ(g_multilingual_fs->GetLanguageSuffix(), ".de");
  EXPECT_EQ(LegacyResourceManager::GetInstance().GetText("Human"), "Mensch");

  *g_config->Language = "";
  EXPECT_EQ(g_multilingual_fs->GetLanguageSuffix(), "");
  EXPECT_EQ(LegacyResourceManager::GetInstance().GetText("Human"), "Human");

  // After release, both the singleton and g_multilingual_fs are null, and a later language change
  // must not throw.
  ReleaseResources();
  EXPECT_EQ(LegacyResourceManager::singleton_, nullptr);
  EXPECT_EQ(g_multilingual_fs, nullptr);
  EXPECT_NO_THROW(*g_config->Language = "fr") << "the callback left with the media";
}

TEST_F(StartupStagesTest, EmptyLanguageKeepsTheInterfaceLanguageForTheFirstLoad) {
  // The overlay starts with the user's language; the setting, empty, then
  // turns it off (English) when its callback runs once.
  auto manager = MakeResourceManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(g_multilingual_fs->GetLanguageSuffix().empty());
}

// The events subsystem is started for the main loop. Executing "quit" returns 0 but leaves
// g_keep_running set; only RunMainLoop, run afterwards, clears it.
TEST_F(StartupStagesTest, BuiltInCommandsAndQuitEndsTheMainLoop) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  Console::Shell& shell = Console::GetShellInstance();
  shell.SetCommandList(g_config->GetRoot());
  AddBuiltInCommands(*g_config->GetRoot(), shell);
  for (const char* name : {"Clear", "Help", "Quit", "History", "Version"})
    EXPECT_NE(g_config->GetRoot()->FindCommand(name), nullptr) << name;

  EXPECT_EQ(Console::ExecuteReportingErrors(shell, "quit"), 0);
  ASSERT_TRUE(g_keep_running);
  RunMainLoop();
  EXPECT_FALSE(g_keep_running);
  // Set back, with SDL shut down, for the tests that follow.
  g_keep_running = true;
  SDL_Quit();
}

// Each F11 press flips the FullScreen setting. g_is_fullscreen is set back to false at the end for
// the tests that follow.
TEST_F(StartupStagesTest, FullScreenKeyWritesTheSetting) {
  SDL_Event f11{};
  f11.type = SDL_KEYDOWN;
  f11.key.keysym.sym = SDLK_F11;
  ProcessEvent(&f11);
  EXPECT_TRUE(*g_config->FullScreen);
  ProcessEvent(&f11);
  EXPECT_FALSE(*g_config->FullScreen);
  g_is_fullscreen = false;
}

}  // namespace
}  // namespace Tovrel
