/*
 * Key handling and clipboard access shared by text fields. A shortcut filter pastes on Ctrl+V or
 * beeps for other modified keys. Two wrappers turn SDL's clipboard calls into a std::string and a
 * logged failure.
 */
#include "Tovrel/Zelvane/Client/GUI/TextFieldKeys.h"

#include "Tovrel/Game/OS/OS.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel::Zelvane::Client::GUI {

void OnShortcutKey(const SDL_Keysym& key, const std::function<void()>& paste) {
  const SDL_Keycode code = key.sym;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool left_alt = (key.mod & KMOD_LALT) != 0;
  if (code == SDLK_v && ctrl && !left_alt)
    paste();
  else if (ctrl != left_alt && code != SDLK_LCTRL && code != SDLK_RCTRL && code != SDLK_LALT)
    Tovrel::Game::OS::EmitBeep();
}

bool SetClipboardText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  LOGW("Cannot set the clipboard: {}", SDL_GetError());
  return false;
}

std::string ClipboardText() {
  std::string text;
  if (char* clipboard = SDL_GetClipboardText()) {
    // SDL hands back an allocated copy, which is copied here and then released with SDL_free.
    text = clipboard;
    SDL_free(clipboard);
  }
  return text;
}

}  // namespace Tovrel::Zelvane::Client::GUI
