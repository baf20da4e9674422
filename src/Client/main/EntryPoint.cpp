/*
 * Parses the flags, builds the ClientApp, calls MainLoop while IsRunning holds and maps the
 * outcome to an exit code. A start-up failure is only logged, since the constructor has already
 * undone its stages. A failure inside the loop is also shown in an SDL message box, and the app is
 * destroyed before returning so shutdown completes before exit.
 */
#include "EntryPoint.h"

#include <SDL.h>
#include <absl/flags/flag.h>
#include <absl/flags/parse.h>
#include <absl/flags/usage.h>

#include <exception>
#include <memory>
#include <string>

#include "ClientApp.h"
#include "Globals.h"
#include "Tovrel/Log/Log.h"

ABSL_FLAG(bool, safe_mode, false, "safe mode");
ABSL_FLAG(bool, verbose, false, "verbose output");
ABSL_FLAG(std::string, ca_file, "", "extra trusted CA certificates (PEM) for the game server");

namespace Tovrel {
namespace {

void ShowFatalError(const char* text) {
  LOGF("Stack trace not available.");
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zelvane", text, nullptr);
}

}  // namespace

int RunClient(int argc, char** argv) {
  absl::SetProgramUsageMessage("Zelvane Game Client");
  absl::ParseCommandLine(argc, argv);
  const bool verbose = absl::GetFlag(FLAGS_verbose);
  const bool safe_mode = absl::GetFlag(FLAGS_safe_mode);
  // The CA file path is stored before the app is built, so it is in place whenever GetExtraCaFile
  // is later read.
  SetExtraCaFile(absl::GetFlag(FLAGS_ca_file));

  std::unique_ptr<ClientApp> app;
  try {
    app = std::make_unique<ClientApp>(argc > 0 ? argv[0] : "", verbose, safe_mode);
  } catch (const std::exception& e) {
    LOGF("Failed to initialize the application: {}", e.what());
    LOGF("Stack trace not available.");
    return 1;
  } catch (...) {
    LOGF("UNKNOWN EXCEPTION.");
    LOGF("Stack trace not available.");
    return 1;
  }

  try {
    while (app->IsRunning()) app->MainLoop();
  } catch (const std::exception& e) {
    LOGF("{}", e.what());
    ShowFatalError(e.what());
    app.reset();
    return 1;
  } catch (...) {
    LOGF("Unknown fatal error.");
    ShowFatalError("AN UNKNOWN EXCEPTION WAS THROWN");
    app.reset();
    return 1;
  }
  app.reset();
  return 0;
}

}  // namespace Tovrel
