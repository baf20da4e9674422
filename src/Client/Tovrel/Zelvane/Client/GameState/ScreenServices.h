// What the screens need from the application frame, passed in so that the
// screens do not depend on it (and tests can run them without a window).
// Every function is called on the main thread; any may be empty, and then
// does nothing (or gives an empty value).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Tovrel/Zelvane/Client/GUI/SceneSize.h"

namespace Tovrel::Zelvane::Client::GameState {

struct ScreenServices {
  GUI::SceneSizeFunction scene_size;                        // the 4:3 viewport, pixels
  std::function<void(const std::string&)> display_message;  // the message box
  std::function<void()> hide_message;                       // closes the message box if shown
  std::function<std::string()> config_filename;             // where the options screen saves
  std::function<void()> flash_window;                       // draws attention to a move
  std::function<void(unsigned)> pause_ms;                   // the menus' pause before leaving
  std::function<void()> request_quit;                       // ends the main loop
  // Writes the current values of these settings (paths such as
  // "/Game/RunCount") into the configuration file, keeping its other lines.
  std::function<void(const std::vector<std::string>&)> save_settings;
  // Speaks a text (already translated) through the desktop's speech service
  // when the player asked for spoken play.
  std::function<void(const std::string&)> speak;
  // The folder that keeps the unfinished game and the saved games; empty:
  // none are kept.
  std::function<std::string()> games_folder;

  void ShowMessage(const std::string& text) const {
    if (display_message) display_message(text);
  }
  void SaveSettings(const std::vector<std::string>& paths) const {
    if (save_settings) save_settings(paths);
  }
  void Speak(const std::string& text) const {
    if (speak) speak(text);
  }
  void Pause(unsigned milliseconds) const {
    if (pause_ms) pause_ms(milliseconds);
  }
};

}  // namespace Tovrel::Zelvane::Client::GameState
