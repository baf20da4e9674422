// The shortcuts every text field shares. Main thread only (SDL's clipboard).
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

namespace Tovrel::Zelvane::Client::GUI {

// Ctrl+V (without left Alt) calls `paste`; any other key held with Ctrl or
// left Alt, but not both, beeps: the field has no such shortcut.
void OnShortcutKey(const SDL_Keysym& key, const std::function<void()>& paste);

// The clipboard's text; empty when there is none.
std::string ClipboardText();
// Puts `text` on the clipboard; false (logged) when the desktop refuses it.
bool SetClipboardText(const std::string& text);

}  // namespace Tovrel::Zelvane::Client::GUI
