/*
 * Runs the client's event handling and per-step update. RunMainLoop first drains every pending SDL
 * event through ProcessEvent. ProcessEvent maps mouse coordinates into the viewport, tracks window
 * state in globals, and consumes the frame's own keys (undo, redo, hint, quit, full screen,
 * Escape, console). Dispatch then hands everything else to exactly one receiver. With no event
 * left, RunStep advances the state machine and the objects; on one step in ten it may draw, swap
 * and feed the draw time to the effects governor. Boss mode pauses audio, renames and minimises
 * the window, and stops stepping until Escape leaves it.
 */
#include "MainLoop.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <absl/random/random.h>

#include "ClientApp.h"
#include "FrameLogic.h"
#include "Globals.h"
#include "Subsystems.h"
#include "Tovrel/Console/Shell.h"
#include "Tovrel/Game/QualityGovernor.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Platform.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"

namespace Tovrel {

// OnEscape compares the message box's text with this notice to know whether the notice is the one
// on screen, so a second Escape enters boss mode.
const char* const kBossKeyNotice =
    "You have pressed the BOSS key.\nRead the Zelvane Manual to know how to use it.\n\nTo confirm your choice, press "
    "ESC again.";

namespace {

constexpr Uint32 kBossModeWaitMs = 100;  // boss mode sleeps between polls instead of spinning

// Rebuilt from the globals on each call, so a viewport changed by a resize is picked up by the
// next mouse event.
Viewport CurrentViewport() {
  return Viewport{g_viewport_x, g_viewport_y, g_viewport_width, g_viewport_height};
}

// False when the position lies outside the viewport and `drop_outside` is set.
bool TranslateMouse(Sint32& x, Sint32& y, bool drop_outside) {
  // The translated coordinates are written back into the event's own fields, so every receiver
  // sees viewport-relative positions.
  auto position = TranslatePointer(PointerPosition{x, y}, CurrentViewport(), drop_outside);
  if (!position) return false;
  x = position->x;
  y = position->y;
  return true;
}

// Does nothing until the mixer is up; channel -1 addresses every sound channel, and music is
// paused or resumed separately.
void SetAudioPaused(bool paused) {
  if (!IsAudioInitialized()) return;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

// Clears the shown notice first, so that after leaving boss mode the game is not still showing it;
// the boss-mode flag is set last.
void OnBossKey() {
  DisplayMessage("");
  SetAudioPaused(true);
  // Static, so one generator is seeded once and reused across every press of the boss key.
  static absl::BitGen random;
  const std::string title = MakeBossTitle(Platform::GetOtherWindowTitles(g_sdl_window), random);
  SDL_SetWindowTitle(g_sdl_window, title.c_str());
  SDL_MinimizeWindow(g_sdl_window);
  g_is_boss_mode = true;
}

// The config setting is written before the mode is applied, and desktop full screen keeps the
// desktop's resolution instead of changing the display mode.
void ToggleFullScreen() {
  g_is_fullscreen = !g_is_fullscreen;
  if (g_config) *g_config->FullScreen = g_is_fullscreen;
  if (SDL_SetWindowFullscreen(g_sdl_window, g_is_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    LOGW("Cannot switch the full-screen mode: {}", SDL_GetError());
}

// Hides the console when visible, else activates it; with no console object only the flush
// happens.
void ToggleConsole() {
  if (g_terminal_object) {
    if (g_terminal_object->IsVisible())
      g_terminal_object->Hide();
    else
      g_terminal_object->Activate();
  }
  // The key's own character must not reach the console.
  SDL_FlushEvent(SDL_TEXTINPUT);
}

// The console's Hint, which a game in progress provides.
void AskHint() {
  // Runs only when the config root has a command named Hint, so outside a game the key does
  // nothing.
  if (g_config && g_config->GetRoot()->FindCommand("Hint"))
    Tovrel::Console::ExecuteReportingErrors(Tovrel::Console::GetShellInstance(), "Hint");
}

// True when the key was the frame's own and must go nowhere else.
bool HandleFrameKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  // Ctrl counts only without Alt: Ctrl+Alt+Z is not undo, falls through every check and is
  // dispatched like any other key.
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0 && (key.keysym.mod & KMOD_ALT) == 0;
  // Ctrl+Z undoes and Ctrl+Shift+Z redoes, through the console's commands so that both ways behave alike.
  if (ctrl && code == SDLK_z) {
    // A repeat is still swallowed but runs nothing, so holding Ctrl+Z undoes exactly once.
    if (!key.repeat)
      Console::ExecuteReportingErrors(Console::GetShellInstance(), (key.keysym.mod & KMOD_SHIFT) ? "Redo" : "Undo");
    return true;
  }
  // Ctrl+H asks for a hint, through the console's command as H does.
  if (ctrl && code == SDLK_h) {
    if (!key.repeat) AskHint();
    return true;
  }
  // Pushing SDL_QUIT makes RunMainLoop end exactly as a window close does; only the left Alt key
  // combines with F4.
  if ((code == SDLK_F4 && (key.keysym.mod & KMOD_LALT)) || (ctrl && code == SDLK_q)) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return true;
  }
  // Backquote and F12 both toggle the console; any other key returns false and goes on to
  // Dispatch.
  const bool toggle_key = code == SDLK_F11 || code == SDLK_ESCAPE || code == SDLK_BACKQUOTE || code == SDLK_F12;
  if (!toggle_key) return false;
  // A held key repeats; a toggle acts once per press.
  if (key.repeat) return true;
  if (code == SDLK_F11)
    ToggleFullScreen();
  else if (code == SDLK_ESCAPE)
    OnEscape();
  else
    ToggleConsole();
  return true;
}

// g_is_minimized stops drawing in RunStep and is also cleared by OnEscape; focus chooses RunStep's
// sleep length.
void OnWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      g_is_minimized = false;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
      g_is_minimized = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      g_window_width = window.data1;
      g_window_height = window.data2;
      // The GL scene is resized to the new window size, in pixels from data1 and data2.
      ResizeGLScene(g_window_width, g_window_height);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      g_bGotFocus = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      g_bGotFocus = false;
      break;
    default:
      break;
  }
}

// Lets the effects governor judge the frame that kept the thread `busy`
// performance-counter ticks (the software renderer finishes its work in
// the swap), unless the player asked for full quality.
void GovernEffects(Uint64 busy) {
  // Ticks become milliseconds through the counter's frequency: 20,000 ticks at 1,000,000 per
  // second give 20 ms.
  if (!g_config || *g_config->FullQuality) return;
  const auto milliseconds =
      static_cast<float>(static_cast<double>(busy) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()));
  auto& governor = Game::EffectsGovernor();
  // Nothing is logged unless AddFrame returns true.
  if (!governor.AddFrame(milliseconds)) return;
  static bool told = false;
  // The first time the level is above 0, an info record is written and told becomes true; every
  // later report, and any report at level 0, is a debug record.
  if (!told && governor.Level() > 0)
    LOGI(
        "Frames take longer than the frame rate allows: the effects' quality steps down (\"Full quality\" in the "
        "options keeps it).");
  else
    LOGD("Effects quality level {}.", governor.Level());
  told = told || governor.Level() > 0;
}

void RunStep() {
  // Static timing state is set on the first call, so the first delta is near zero rather than the
  // time since start-up.
  static Uint32 previous_ticks = SDL_GetTicks();
  static float previous_delta_time = 0.0f;
  static Uint32 last_draw_ticks = previous_ticks;
  static int frames = 0;

  const Uint32 now = SDL_GetTicks();
  // Unsigned subtraction keeps the difference right even when SDL_GetTicks wraps around.
  const float delta_time = FilterSpike(static_cast<float>(now - previous_ticks) / 1000.0f, previous_delta_time);
  previous_ticks = now;
  previous_delta_time = delta_time;

  // A visible message box is updated instead of the scene, which freezes it; the console updates
  // in either case.
  StepStateMachine();
  if (IsMessageBoxActive())
    g_message_box_object->Update(delta_time);
  else
    g_scene_manager.UpdateObjects(delta_time);
  if (g_terminal_object) g_terminal_object->Update(delta_time);

  // frames runs 1,2,…,9,0,1: the first call and every tenth after it go on to draw or sleep; the
  // rest return here.
  frames = (frames + 1) % 10;
  if (frames != 1) return;
  // A minimised window is never drawn; the 100 ms sleep keeps the loop from spinning.
  if (g_is_minimized) {
    SDL_Delay(100);
    return;
  }
  // last_draw_ticks moves only when a frame is actually drawn.
  if (IsTimeToDraw(now, last_draw_ticks)) {
    last_draw_ticks = now;
    // The timing covers both the drawing and the swap.
    const Uint64 draw_start = SDL_GetPerformanceCounter();
    DrawFrame();
    SDL_GL_SwapWindow(g_sdl_window);
    GovernEffects(SDL_GetPerformanceCounter() - draw_start);
    // The mark the start-up benchmark waits for.
    static bool first_frame_logged = false;
    if (!first_frame_logged) LOGI("First frame drawn.");
    first_frame_logged = true;
  }
  // Even this sleep happens only on one step in ten; out of focus it is 50 ms instead of 1 ms.
  SDL_Delay(g_bGotFocus ? 1 : 50);
}

}  // namespace

// Later layers draw over earlier ones: the scene, then the message box, then the console on top.
void DrawFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  g_scene_manager.RenderObjects();
  if (g_message_box_object) g_message_box_object->Render();
  if (g_terminal_object) g_terminal_object->Render();
}

// Three states: in boss mode, restore audio and title and leave it; with the notice shown, enter
// it; otherwise show the notice.
void OnEscape() {
  if (g_is_boss_mode) {
    SetAudioPaused(false);
    SDL_SetWindowTitle(g_sdl_window, "Zelvane");
    g_is_minimized = false;
    g_is_boss_mode = false;
  } else if (IsMessageBoxActive() && g_message_box_object->GetText() == kBossKeyNotice) {
    OnBossKey();
  } else {
    DisplayMessage(kBossKeyNotice);
  }
}

void Dispatch(SDL_Event* event) {
  // The console wins while visible, then an active message box, then the scene; no event reaches
  // two receivers.
  switch (ChooseReceiver(g_terminal_object && g_terminal_object->IsVisible(), IsMessageBoxActive())) {
    case Receiver::Console:
      g_terminal_object->OnEvent(event);
      break;
    case Receiver::MessageBox:
      g_message_box_object->OnEvent(event);
      break;
    case Receiver::Scene:
      g_scene_manager.OnEvent(event);
      break;
  }
}

// A button press outside the viewport returns before Dispatch and is lost; releases and motion are
// always dispatched, clamped or not as TranslatePointer decides.
void ProcessEvent(SDL_Event* event) {
  switch (event->type) {
    case SDL_MOUSEBUTTONDOWN:
      if (!TranslateMouse(event->button.x, event->button.y, true)) return;
      // The check avoids formatting the ratios when debug records are off.
      if (Log::IsEnabled(Log::Severity::Debug))
        LOGD("Clicked at screen ratio {:.3f}, {:.3f}", static_cast<float>(event->button.x) / g_viewport_width,
             static_cast<float>(event->button.y) / g_viewport_height);
      break;
    case SDL_MOUSEBUTTONUP:
      TranslateMouse(event->button.x, event->button.y, false);
      break;
    case SDL_MOUSEMOTION:
      TranslateMouse(event->motion.x, event->motion.y, false);
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(event->window);
      break;
    case SDL_KEYDOWN:
      // A consumed frame key never reaches Dispatch.
      if (HandleFrameKey(event->key)) return;
      break;
    default:
      break;
  }
  Dispatch(event);
}

void ClientApp::MainLoop() {
  RunMainLoop();
}

// Each call handles all pending events, then runs at most one step and returns. In boss mode it
// keeps waiting and polling until a quit event arrives.
void RunMainLoop() {
  SDL_Event event;
  for (;;) {
    if (SDL_PollEvent(&event)) {
      // Read before ProcessEvent, which receives the event by pointer; the quit event is still
      // dispatched before the loop stops.
      const bool quit = event.type == SDL_QUIT;
      ProcessEvent(&event);
      if (quit) {
        g_keep_running = false;
        return;
      }
      continue;
    }
    if (g_is_boss_mode) {
      // A null event pointer makes SDL wait without removing the event, so the next SDL_PollEvent
      // still gets it.
      SDL_WaitEventTimeout(nullptr, kBossModeWaitMs);
      continue;
    }
    RunStep();
    return;
  }
}

}  // namespace Tovrel
