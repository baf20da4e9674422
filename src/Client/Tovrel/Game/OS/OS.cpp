/*
 * Keeps the beep loader and its loaded sample in one function-local state, so the sample loads
 * lazily, at most once per installed loader, and the platform beep plays when there is none; also
 * flashes the current window when it lacks input focus.
 */
#include "Tovrel/Game/OS/OS.h"

#include <SDL.h>

#include <exception>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Platform.h"

namespace Tovrel::Game::OS {
namespace {

struct BeepState {
  BeepLoader loader;
  BeepPlayer sample;
  bool load_tried = false;
};

BeepState& GetBeepState() {
  static BeepState state;
  return state;
}

}  // namespace

void SetBeepLoader(BeepLoader loader) {
  BeepState& state = GetBeepState();
  state.loader = std::move(loader);
  state.sample = nullptr;
  state.load_tried = false;
}

void EmitBeep() {
  BeepState& state = GetBeepState();
  if (!state.load_tried && state.loader) {
    // Set before the call so a throwing or empty loader is not retried on later beeps.
    state.load_tried = true;
    try {
      state.sample = state.loader();
    } catch (const std::exception& e) {
      LOGW("Failed to load the beep sound: {}", e.what());
    }
  }
  if (state.sample)
    state.sample();
  else
    Platform::Beep();
}

void FlashWindow() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window || (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS)) return;
  SDL_FlashWindow(window, SDL_FLASH_UNTIL_FOCUSED);
}

}  // namespace Tovrel::Game::OS
