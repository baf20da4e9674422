// The pieces of the main loop, exposed for tests. Main thread only.
#pragma once

union SDL_Event;

namespace Tovrel {

// The text the boss key shows before it acts.
extern const char* const kBossKeyNotice;

// Handles one event: the frame's own keys, window state, mouse coordinates
// made relative to the viewport (clicks outside it are dropped), then hands
// everything else to exactly one receiver (Dispatch).
void ProcessEvent(SDL_Event* event);

// The in-game console while visible, else the message box while shown, else
// every scene object.
void Dispatch(SDL_Event* event);

// ClientApp::MainLoop: every pending event, then one step. A quit event
// clears g_keep_running and returns at once.
void RunMainLoop();

// Draws one whole frame into the back buffer (scene, message box, in-game
// console) without showing it.
void DrawFrame();

// Escape: leaves boss mode, or enters it when the notice is shown, or shows it.
void OnEscape();

}  // namespace Tovrel
