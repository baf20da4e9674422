// The application frame's process-wide state and the free functions the rest
// of the program calls (paths, the message box, the viewport).
//
// Main thread only, except the path functions (GetBasePath to
// GetScreenShotFolder), which may be called from any thread once the frame
// has started.
#pragma once

#include <memory>
#include <string>

#include "FrameReceivers.h"
#include "Tovrel/Game/Scene/SceneManager.h"

struct SDL_Window;
namespace Tovrel::Zelvane::Client::Console {
class Config;
}
namespace Tovrel::Game::Res {
class MultilingualFileSystem;
}

namespace Tovrel {

extern bool g_keep_running;  // cleared by the main loop on a quit event
// False in safe mode: the file was not read, so its settings must not be
// overwritten by the defaults in memory (the options screen's OK still saves).
extern bool g_config_file_read;
// Every setting; created by the first start-up stage after logging, alive
// until process exit.
extern std::unique_ptr<Zelvane::Client::Console::Config> g_config;
// The language overlay over the media folder; set by the resource stage,
// released at shutdown.
extern std::shared_ptr<Game::Res::MultilingualFileSystem> g_multilingual_fs;
extern Game::Scene::SceneManager g_scene_manager;
extern IFrameMessageBox* g_message_box_object;  // not owned; null until the message box exists
extern IFrameConsole* g_terminal_object;        // not owned; null until the in-game console exists
extern SDL_Window* g_sdl_window;
extern int g_window_width, g_window_height;      // client size, pixels
extern int g_viewport_x, g_viewport_y;           // lower-left corner of the 4:3 viewport
extern int g_viewport_width, g_viewport_height;  // the scene size
extern bool g_is_fullscreen, g_is_boss_mode, g_is_minimized, g_bGotFocus;

// The executable's folder, ending with a separator (cached on first call).
// Empty when the system cannot tell.
const std::string& GetBasePath();
// The base path joined with `relative_name` (file names are UTF-8 bytes on this platform).
std::string GetPathOfRelativeFilename(const std::string& relative_name);
// The folder of the program's read-only data (media, opening books, icon),
// ending with a separator: the executable's folder when "media" sits beside
// it, else the installed data folder (Platform::FindDataFolder). Cached on
// first call.
const std::string& GetDataPath();
// The data path joined with `relative_name`.
std::string GetPathOfDataFile(const std::string& relative_name);
// True when the data is not beside the executable (an installed copy): the
// log and screenshots then go to the per-user folders, never to the
// program's own, read-only folders.
bool IsInstalledCopy();
// "zelvane.log" beside the executable, or for an installed copy in the
// per-user state folder (the temporary folder when that cannot be made).
std::string GetLogFilename();
// Where ScreenShot writes: empty (the current folder) beside the executable,
// the per-user data folder for an installed copy.
std::string GetScreenShotFolder();
// "config.cfg" beside the executable when that file exists, else the one in
// the per-user folder (created if needed), else the one beside the executable.
std::string GetConfigFilename();

// The PEM file of extra trusted CA certificates for the game server
// (command-line flag `ca_file`), empty for none. The connection screen hands
// it to ClientSessionManager::SetExtraCaFile before connecting.
const std::string& GetExtraCaFile();
void SetExtraCaFile(std::string path);

// Recomputes the centred 4:3 viewport for a window of `width` by `height`
// pixels, stores it in the viewport globals and applies it with glViewport
// (a GL context must be current).
void ResizeGLScene(int width, int height);

// Empty text hides the message box. Otherwise logs "*** text" and shows the
// text, below the one already shown if the box is up. Without a message box
// object only the log line is written.
void DisplayMessage(const std::string& text);
bool IsMessageBoxActive();

int GetSceneWidth();
int GetSceneHeight();
int GetViewportX();
int GetViewportY();

}  // namespace Tovrel
