/*
 * Defines the frame's globals and derives the paths from two cached folders: the executable's
 * folder from SDL and the data folder that Platform finds. When the two differ the copy counts as
 * installed, and the log and screenshots go to per-user folders. The configuration file is looked
 * for beside the executable first, then in the per-user folder. ResizeGLScene keeps the viewport
 * globals in step with glViewport, and DisplayMessage reaches the message box through
 * g_message_box_object.
 */
#include "Globals.h"

#include <GL/glew.h>
#include <SDL.h>

#include <filesystem>

#include "FrameLogic.h"
#include "Tovrel/Game/Res/MultilingualFileSystem.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Platform.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"

namespace Tovrel {

bool g_keep_running = true;
bool g_config_file_read = false;
std::unique_ptr<Zelvane::Client::Console::Config> g_config;
std::shared_ptr<Game::Res::MultilingualFileSystem> g_multilingual_fs;
Game::Scene::SceneManager g_scene_manager;
IFrameMessageBox* g_message_box_object = nullptr;
IFrameConsole* g_terminal_object = nullptr;
SDL_Window* g_sdl_window = nullptr;
int g_window_width = 0, g_window_height = 0;
int g_viewport_x = 0, g_viewport_y = 0;
int g_viewport_width = 800, g_viewport_height = 600;
bool g_is_fullscreen = false, g_is_boss_mode = false, g_is_minimized = false, g_bGotFocus = true;

const std::string& GetBasePath() {
  static const std::string base_path = [] {
    std::string path;
    // SDL_GetBasePath returns an allocated string or null. The text is copied and the original
    // freed with SDL_free, and null leaves the path empty.
    if (char* sdl_path = SDL_GetBasePath()) {
      path = sdl_path;
      SDL_free(sdl_path);
    }
    return path;
  }();
  return base_path;
}

std::string GetPathOfRelativeFilename(const std::string& relative_name) {
  return (std::filesystem::path(GetBasePath()) / std::filesystem::path(relative_name)).string();
}

const std::string& GetDataPath() {
  static const std::string data_path = [] {
    const std::filesystem::path base(GetBasePath());
    const std::filesystem::path data = Platform::FindDataFolder(base);
    // When Platform returns the base folder itself, the same string is reused, so IsInstalledCopy
    // compares equal. Otherwise appending an empty component adds the trailing separator.
    return data == base ? GetBasePath() : (data / "").string();
  }();
  return data_path;
}

std::string GetPathOfDataFile(const std::string& relative_name) {
  return (std::filesystem::path(GetDataPath()) / std::filesystem::path(relative_name)).string();
}

bool IsInstalledCopy() {
  return GetDataPath() != GetBasePath();
}

std::string GetLogFilename() {
  if (!IsInstalledCopy()) return GetPathOfRelativeFilename("zelvane.log");
  std::error_code error;
  const auto folder = Platform::GetUserStateFolder();
  // The error_code overload keeps a failing temp_directory_path from throwing; it then yields an
  // empty path, leaving the bare name "zelvane.log".
  return ((folder ? *folder : std::filesystem::temp_directory_path(error)) / "zelvane.log").string();
}

std::string GetScreenShotFolder() {
  if (!IsInstalledCopy()) return {};
  const auto folder = Platform::GetUserDataFolder();
  return folder ? folder->string() : std::string();
}

std::string GetConfigFilename() {
  const std::string beside = GetPathOfRelativeFilename("config.cfg");
  std::error_code error;
  // The error_code overload does not throw; an error counts as the file being absent.
  if (std::filesystem::exists(beside, error)) return beside;
  if (auto folder = Platform::GetUserConfigFolder()) return (*folder / "config.cfg").string();
  return beside;
}

namespace {
std::string& ExtraCaFile() {
  static std::string path;
  return path;
}
}  // namespace

const std::string& GetExtraCaFile() {
  return ExtraCaFile();
}
void SetExtraCaFile(std::string path) {
  ExtraCaFile() = std::move(path);
}

void ResizeGLScene(int width, int height) {
  const Viewport viewport = ComputeViewport(width, height);
  g_viewport_x = viewport.x;
  g_viewport_y = viewport.y;
  g_viewport_width = viewport.width;
  g_viewport_height = viewport.height;
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void DisplayMessage(const std::string& text) {
  if (text.empty()) {
    // Hiding plays the box's closing sound; a box that is not shown stays silent.
    if (IsMessageBoxActive()) g_message_box_object->Hide();
    return;
  }
  LOGI("*** {}", text);
  if (!g_message_box_object) return;
  // Messages stack with a newline: with "A" shown, displaying "B" shows "A\nB".
  if (g_message_box_object->IsActive())
    g_message_box_object->Show(g_message_box_object->GetText() + "\n" + text);
  else
    g_message_box_object->Show(text);
}

bool IsMessageBoxActive() {
  return g_message_box_object && g_message_box_object->IsActive();
}

int GetSceneWidth() {
  return g_viewport_width;
}
int GetSceneHeight() {
  return g_viewport_height;
}
int GetViewportX() {
  return g_viewport_x;
}
int GetViewportY() {
  return g_viewport_y;
}

}  // namespace Tovrel
