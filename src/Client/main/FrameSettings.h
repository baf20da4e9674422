// The six settings the frame reads, in one place. They are plain values with
// the defaults of the configuration (800, 600, windowed, 0.2, 0.2, no
// language) until the configuration's console variables take their place.
// Main thread only.
#pragma once

#include <string>

namespace Tovrel::FrameSettings {

float GetScreenWidth();  // pixels
void SetScreenWidth(float width);
float GetScreenHeight();  // pixels
void SetScreenHeight(float height);
bool GetFullScreen();
void SetFullScreen(bool full_screen);
float GetSfxVolume();  // 0..1 once corrected by OnSetSfxVolume
void SetSfxVolume(float volume);
float GetMusicVolume();  // 0..1 once corrected by OnSetMusicVolume
void SetMusicVolume(float volume);
std::string GetLanguage();  // empty: the media's default language

}  // namespace Tovrel::FrameSettings
