#include "Subsystems.h"

#include <SDL_mixer.h>

#include <algorithm>

#include "FrameSettings.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel {
namespace {
bool g_audio_on = false;

// Clamps a volume setting to 0..1 (writing the correction back) and returns
// it in the mixer's 0..128 scale.
int CorrectedMixerVolume(float (*get)(), void (*set)(float)) {
  const float volume = get();
  const float corrected = std::clamp(volume, 0.0f, 1.0f);
  if (corrected != volume) set(corrected);
  return static_cast<int>(corrected * MIX_MAX_VOLUME);
}
}  // namespace

void CreateConfiguration() {
  // The console library and the configuration's variables are not part of
  // this build: the frame reads its settings from FrameSettings.
  LOGW("The configuration is not part of this build; the settings keep their defaults.");
}

void LoadConfiguration(bool safe_mode) {
  if (safe_mode) {
    FrameSettings::SetScreenWidth(640.0f);
    FrameSettings::SetScreenHeight(480.0f);
    return;
  }
  LOGW("Failed loading the configuration: this build has no configuration reader.");
}

void SetAudioInitialized(bool on) {
  g_audio_on = on;
}
bool IsAudioInitialized() {
  return g_audio_on;
}

void InstallVolumeCallbacks() {
  // The volume settings are plain values here; nothing can change them behind
  // the frame's back, so there is nothing to follow yet.
}

bool InitResourceManager() {
  LOGW("The resource manager is not part of this build; no media is loaded.");
  return false;
}

bool InitGameSystems() {
  LOGW("The game systems are not part of this build: no console commands, message box, screens or in-game console.");
  return false;
}

void StepStateMachine() {}
void DestroyStateMachine() {}
void RemoveTerminalAppender() {}
void DestroyTerminalObject() {}

void OnSetSfxVolume() {
  const int volume = CorrectedMixerVolume(FrameSettings::GetSfxVolume, FrameSettings::SetSfxVolume);
  if (g_audio_on) Mix_Volume(-1, volume);
}

void OnSetMusicVolume() {
  const int volume = CorrectedMixerVolume(FrameSettings::GetMusicVolume, FrameSettings::SetMusicVolume);
  if (g_audio_on) Mix_VolumeMusic(volume);
}

void OnLanguageChanged() {
  // Without media file systems there is nothing to switch (the overlay is
  // "empty", which the language callback treats as nothing to do).
}

}  // namespace Tovrel
