// Start-up stage "game systems": the game's console commands, the message
// box and the in-game console with its log sink, and their shutdown.
#include <memory>
#include <stdexcept>

#include "Globals.h"
#include "MainLoop.h"
#include "Subsystems.h"
#include "Tovrel/Console/Console.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/Console/Bind.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/Console/DrawFps.h"
#include "Tovrel/Zelvane/Client/Console/ScreenShot.h"
#include "Tovrel/Zelvane/Client/Console/TerminalObjectAppender.h"
#include "Tovrel/Zelvane/Client/GUI/MessageBoxObject.h"
#include "Tovrel/Zelvane/Client/GUI/TerminalObject.h"

namespace Tovrel {
namespace {

namespace GUI = Zelvane::Client::GUI;
namespace GameConsole = Zelvane::Client::Console;

// What the frame needs of the in-game console, passed through.
class FrameConsole final : public IFrameConsole {
 public:
  // Holds a reference, not ownership: GameSystems owns the terminal, and DestroyTerminalObject
  // resets this adapter before destroying the terminal.
  explicit FrameConsole(GUI::TerminalObject& terminal) : terminal_(terminal) {}
  bool Initialize() override { return terminal_.Initialize(); }
  void Destroy() override { terminal_.Destroy(); }
  void Update(float delta_time) override { terminal_.Update(delta_time); }
  void Render() const override { terminal_.Render(); }
  void OnEvent(SDL_Event* event) override { terminal_.OnEvent(event); }
  bool IsVisible() const override { return terminal_.IsVisible(); }
  void Activate() override { terminal_.Activate(); }
  void Hide() override { terminal_.Hide(); }

 private:
  GUI::TerminalObject& terminal_;
};

// What the frame needs of the message box, passed through.
class FrameMessageBox final : public IFrameMessageBox {
 public:
  // As with FrameConsole, DestroyTerminalObject resets this adapter before it destroys and
  // releases the box it refers to.
  explicit FrameMessageBox(GUI::MessageBoxObject& box) : box_(box) {}
  bool Initialize() override { return box_.Initialize(); }
  void Destroy() override { box_.Destroy(); }
  void Update(float delta_time) override { box_.Update(delta_time); }
  void Render() const override { box_.Render(); }
  void OnEvent(SDL_Event* event) override { box_.OnEvent(event); }
  bool IsActive() const override { return box_.IsActive(); }
  const std::string& GetText() const override { return box_.GetText(); }
  void Show(const std::string& text) override { box_.Show(text); }
  void Hide() override { box_.Hide(); }

 private:
  GUI::MessageBoxObject& box_;
};

using InboxHandle = std::shared_ptr<GUI::LogInbox>;
using Appender = GameConsole::TerminalObjectAppender<InboxHandle>;

// Owns the objects whose raw pointers are published in g_message_box_object and g_terminal_object.
// RemoveTerminalAppender and DestroyTerminalObject release the members during GlobalCleanUp.
struct GameSystems {
  std::unique_ptr<GUI::MessageBoxObject> message_box;
  std::unique_ptr<FrameMessageBox> frame_message_box;
  std::shared_ptr<GUI::TerminalObject> terminal;
  std::unique_ptr<FrameConsole> frame_console;
  InboxHandle inbox;  // the appender reads this handle, so it never outlives it
  std::shared_ptr<Appender> appender;
};

GameSystems& Systems() {
  static GameSystems systems;
  return systems;
}

// Adds the shell's built-in commands and three game commands to the configuration's command root.
// Bind is also a scene object, so the scene manager holds a raw pointer to it, and GlobalCleanUp
// empties the scene manager first.
void AddGameCommands(Console::CommandList& root) {
  AddBuiltInCommands(root, Console::GetShellInstance());
  auto bind = std::make_shared<GameConsole::Bind>();
  root.AddCommand(bind);
  g_scene_manager.AddObject(bind.get());  // the root list keeps it alive
  root.AddCommand(std::make_shared<GameConsole::DrawFps>(&g_scene_manager));
  // ScreenShot gets a callback that draws a frame and the folder GetScreenShotFolder returns,
  // which is read once here at start-up.
  root.AddCommand(std::make_shared<GameConsole::ScreenShot>([] { DrawFrame(); }, GetScreenShotFolder()));
}

void MakeMessageBox(GameSystems& systems) {
  // The box asks for its size through a callback, so it follows the viewport size as ResizeGLScene
  // changes it, not the window size.
  systems.message_box =
      std::make_unique<GUI::MessageBoxObject>([] { return glm::ivec2(GetSceneWidth(), GetSceneHeight()); });
  if (!systems.message_box->Initialize())
    throw std::runtime_error("Failed to initialize the in-game message box object.");
  systems.frame_message_box = std::make_unique<FrameMessageBox>(*systems.message_box);
  // The global pointer is set only after Initialize succeeded, so g_message_box_object never
  // points at a box whose initialisation failed.
  g_message_box_object = systems.frame_message_box.get();
}

// The terminal is initialised and published to the frame and the shell before its log inbox is
// wired to a sink, so log lines reach it only once it exists. The appender keeps the address of
// systems.inbox, which is why RemoveTerminalAppender removes the sink before resetting the inbox.
void MakeTerminal(GameSystems& systems) {
  systems.terminal = std::make_shared<GUI::TerminalObject>();
  if (!systems.terminal->Initialize()) throw std::runtime_error("Game terminal initialization failed.");
  systems.frame_console = std::make_unique<FrameConsole>(*systems.terminal);
  g_terminal_object = systems.frame_console.get();
  Console::GetShellInstance().SetTerminal(systems.terminal);
  systems.inbox = systems.terminal->GetLogInbox();
  systems.appender = std::make_shared<Appender>(&systems.inbox);
  Log::AddSink(systems.appender);
}

}  // namespace

// Needs g_config. Throws std::runtime_error when the box or the terminal fails to initialise,
// which StartGameSystems rewraps; otherwise returns true. A partial run is undone by
// DestroyTerminalObject, which checks each member for null.
bool InitGameSystems() {
  GameSystems& systems = Systems();
  AddGameCommands(*g_config->GetRoot());
  MakeMessageBox(systems);
  MakeTerminal(systems);
  CreateStateMachine();
  return true;
}

void RemoveTerminalAppender() {
  GameSystems& systems = Systems();
  if (systems.appender) Log::RemoveSink(systems.appender);
  systems.appender.reset();
  systems.inbox.reset();
}

// Unpublishes each object before destroying it: first the shell's terminal and the global pointer,
// then the adapter, then Destroy and release. Null checks let it run when MakeMessageBox or
// MakeTerminal never ran or threw.
void DestroyTerminalObject() {
  GameSystems& systems = Systems();
  Console::GetShellInstance().SetTerminal(nullptr);
  g_terminal_object = nullptr;
  systems.frame_console.reset();
  if (systems.terminal) systems.terminal->Destroy();
  systems.terminal.reset();
  g_message_box_object = nullptr;
  systems.frame_message_box.reset();
  if (systems.message_box) systems.message_box->Destroy();
  systems.message_box.reset();
}

}  // namespace Tovrel
