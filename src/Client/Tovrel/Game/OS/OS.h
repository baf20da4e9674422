// Small helpers that draw the user's attention. Main thread only.
#pragma once

#include <functional>

namespace Tovrel::Game::OS {

// Plays the beep sample once loaded.
using BeepPlayer = std::function<void()>;
// Loads the beep sample ("Sounds/Terminal/Ding.wav" through the resource
// manager) and returns what plays it, or an empty function when it cannot be
// loaded. May throw std::exception (logged, then treated as missing).
using BeepLoader = std::function<BeepPlayer()>;

// Installs the loader that the first EmitBeep afterwards calls (once). Until a
// loader is installed, and whenever loading failed, EmitBeep uses the
// platform's beep.
void SetBeepLoader(BeepLoader loader);

// Plays the beep sample, or the system beep without one.
void EmitBeep();

// Asks the desktop to draw attention to the game window (the one whose GL
// context is current) until the user focuses it. Does nothing while the
// window has the focus or when there is none.
void FlashWindow();

}  // namespace Tovrel::Game::OS
