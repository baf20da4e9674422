// The key and mouse-button names that Bind understands.
// Threads: any; the tables are built once, on first use, thread-safely.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>

namespace Tovrel::Zelvane::Client::Console {

// The SDL key code of a key name ("f1", "kp_enter", "lwindows", "break" is
// "pause", printable keys by their character). `name` must already be in
// lower case. Nothing for an unknown name.
std::optional<SDL_Keycode> FindKeyCode(std::string_view name);
// The SDL button of "mouse1" (left), "mouse2" (right) or "mouse3" (middle),
// in lower case. Nothing for any other name.
std::optional<Uint8> FindMouseButton(std::string_view name);

}  // namespace Tovrel::Zelvane::Client::Console
