// The application object: its constructor starts every subsystem in a fixed
// order, its destructor shuts them down, and MainLoop turns events and time
// into steps and frames. One instance per process, main thread only.
#pragma once

#include <string>

struct SDL_Window;

namespace Tovrel {

class ClientApp {
 public:
  // Runs the start-up stages. When a stage that the game cannot do without
  // fails, undoes the stages that ran and throws std::runtime_error with the
  // reason (the process should then exit with 1); failures of the
  // configuration, audio or icon are logged only.
  ClientApp(const std::string& program_path, bool verbose, bool safe_mode);
  // Shuts the subsystems down; never throws.
  virtual ~ClientApp();
  ClientApp(const ClientApp&) = delete;
  ClientApp& operator=(const ClientApp&) = delete;

  bool IsRunning() const;
  // Handles every pending event, then runs one step (and on one step in ten
  // may draw a frame). Returns at once after a quit event. Blocks, without
  // stepping, while boss mode lasts. Exceptions of any receiver leave here.
  void MainLoop();
};

// Part of start-up, exposed for tests: creates the window and GL context from
// the settings of g_config (which must exist) and initialises GLEW. Throws
// std::runtime_error on failure.
SDL_Window* CreateSdlWindow();

}  // namespace Tovrel
