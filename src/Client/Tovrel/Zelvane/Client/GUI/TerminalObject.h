// The in-game console: a panel that drops down from the top of the picture,
// shows the last 100 lines printed by the shell and the log, and edits and
// runs a command line (history with Up / Down, Tab and Shift+Tab completion,
// Page Up / Page Down scrolling, End, Ctrl+V pasting).
//
// It is the shell's terminal once start-up has made it. Threads: main thread
// only, except GetLogInbox(), whose inbox may be written from any thread; its
// records appear at the next Update.
#pragma once

#include <memory>
#include <string>

#include "Tovrel/Console/ITerminal.h"
#include "Tovrel/Console/Shell.h"
#include "Tovrel/Game/Scene/IObject.h"
#include "Tovrel/Zelvane/Client/GUI/LogInbox.h"
#include "Tovrel/Zelvane/Client/GUI/TerminalLines.h"

struct SDL_KeyboardEvent;

namespace Tovrel::Game::Res {
class SpriteShader;
class Texture;
}  // namespace Tovrel::Game::Res

namespace Tovrel::Zelvane::Client::GUI {

class WhiteTexture;

class TerminalObject : public Tovrel::Console::ITerminal, public Tovrel::Game::Scene::IObject {
 public:
  // Scroll speed of Page Up / Page Down, in 800 × 600 screen units a second.
  static constexpr float kScrollSpeed = 400.0f;
  static constexpr float kLineHeight = 16.0f;

  // Lines typed are run on `shell`, which must outlive the terminal.
  explicit TerminalObject(Tovrel::Console::Shell& shell = Tovrel::Console::GetShellInstance());
  ~TerminalObject() override;

  // ITerminal.
  void ClearScreen() override { lines_.Clear(); }
  void PrintUserCommand(std::string_view line) override;
  void Print(std::string_view text) override { PrintInColour(std::string(text), MessageType::Message); }
  void PrintError(std::string_view text, Tovrel::Console::ErrorLevel level) override;
  void PrintInColour(std::string text, MessageType type) { lines_.Add(std::move(text), type); }

  // IObject. Initialize loads "Textures/Terminal/Console Back.png" and
  // "Textures/Terminal/Console Ani.png" and makes the shader (throws the
  // resource manager's or the shader's error).
  bool Initialize() override;
  void Destroy() override;
  // Takes the log records waiting, runs the opening animation, scrolling and
  // the cursor's blinking.
  void Update(float delta_time) override;
  void Render() const override;
  void OnEvent(SDL_Event* event) override;

  // True while open (it then takes all input); the closing animation may
  // still be drawn afterwards.
  bool IsVisible() const { return open_; }
  void Activate() { open_ = true; }
  void Hide() { open_ = false; }

  const TerminalLines& GetLines() const { return lines_; }
  const std::string& GetInput() const { return input_; }
  float GetProgress() const { return progress_; }
  float GetScrollOffset() const { return scroll_offset_; }
  // Where log records for this console wait (see the file comment).
  const std::shared_ptr<LogInbox>& GetLogInbox() const { return inbox_; }

 private:
  void OnKeyDown(const SDL_KeyboardEvent& key);
  void Erase();
  void Complete(int step);
  void Run();
  void BrowseHistory(int step);
  void Paste();
  void Animate(float delta_time);
  float ScrollLimit() const;
  void RenderBackground(float bottom) const;
  void RenderLines(float bottom) const;

  Tovrel::Console::Shell& shell_;
  std::shared_ptr<LogInbox> inbox_ = std::make_shared<LogInbox>();
  TerminalLines lines_;
  std::string input_;
  int history_index_ = -1;
  int completion_index_ = -1;
  std::string completion_base_;
  bool open_ = false;
  float progress_ = 0.0f;
  float scroll_offset_ = 0.0f;
  int scroll_direction_ = 0;
  bool cursor_on_ = true;
  float cursor_timer_ = 0.0f;
  float animation_time_ = 0.0f;
  std::shared_ptr<Tovrel::Game::Res::Texture> back_;
  std::shared_ptr<Tovrel::Game::Res::Texture> animation_;
  std::unique_ptr<Tovrel::Game::Res::SpriteShader> shader_;
  std::unique_ptr<WhiteTexture> white_;  // for plain rectangles
};

}  // namespace Tovrel::Zelvane::Client::GUI
