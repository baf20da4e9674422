/*
 * Keeps the frame settings in one function-local static struct that is built on first use, so the
 * accessors work before any other static initialisation. Setters store values as given, with no
 * range checks, and the language has only a getter.
 */
#include "FrameSettings.h"

namespace Tovrel::FrameSettings {
namespace {

struct Values {
  float screen_width = 800.0f;
  float screen_height = 600.0f;
  bool full_screen = false;
  float sfx_volume = 0.2f;
  float music_volume = 0.2f;
  std::string language;
};

Values& Get() {
  static Values values;
  return values;
}

}  // namespace

float GetScreenWidth() {
  return Get().screen_width;
}
void SetScreenWidth(float width) {
  Get().screen_width = width;
}
float GetScreenHeight() {
  return Get().screen_height;
}
void SetScreenHeight(float height) {
  Get().screen_height = height;
}
bool GetFullScreen() {
  return Get().full_screen;
}
void SetFullScreen(bool full_screen) {
  Get().full_screen = full_screen;
}
float GetSfxVolume() {
  return Get().sfx_volume;
}
void SetSfxVolume(float volume) {
  Get().sfx_volume = volume;
}
float GetMusicVolume() {
  return Get().music_volume;
}
void SetMusicVolume(float volume) {
  Get().music_volume = volume;
}
std::string GetLanguage() {
  return Get().language;
}

}  // namespace Tovrel::FrameSettings
