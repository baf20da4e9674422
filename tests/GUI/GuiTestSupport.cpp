/*
 * Builds the shell that the console-command tests share, and the SDL events they feed in by hand.
 * The constructor puts "Count" and the float "Value" in a root list and adds a "Video" list
 * holding a "Width" of 800. It then gives the shell a TerminalObject that prints into it, and
 * HasText searches that terminal's lines. Each event builder zero-fills the SDL_Event and then
 * sets only the fields it names.
 */
#include "GuiTestSupport.h"

#include <algorithm>
#include <cstring>

namespace Zelvane::Testing {

ShellWithConsole::ShellWithConsole() {
  auto root = std::make_shared<Tovrel::Console::CommandList>();
  root->AddCommand(count);
  root->AddVariable(value);
  auto video = std::make_shared<Tovrel::Console::CommandList>("Video");
  video->AddVariable(std::make_shared<Tovrel::Console::Variables::Float>("Width", 800.0f));
  root->AddCommandList(video);
  shell.SetCommandList(root);
  terminal = std::make_shared<Tovrel::Zelvane::Client::GUI::TerminalObject>(shell);
  shell.SetTerminal(terminal);
}

ShellWithConsole::~ShellWithConsole() {
  // Detaches the terminal before the members are destroyed, so the shell no longer refers to it
  // while they go.
  shell.SetTerminal(nullptr);
}

std::vector<std::string> ShellWithConsole::Texts() const {
  std::vector<std::string> texts;
  for (const auto& line : terminal->GetLines().Get()) texts.push_back(line.text);
  return texts;
}

bool ShellWithConsole::HasText(const std::string& text) const {
  const auto texts = Texts();
  // Matches a whole line exactly, never part of one.
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

SDL_Event KeyDown(SDL_Keycode key, Uint16 modifiers) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  return event;
}

SDL_Event KeyUp(SDL_Keycode key) {
  SDL_Event event = KeyDown(key);
  event.type = SDL_KEYUP;
  return event;
}

SDL_Event TextInput(const std::string& text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The event was zero-filled and at most size − 1 bytes are copied, so the text stays terminated
  // even when a long string is cut.
  std::strncpy(event.text.text, text.c_str(), sizeof(event.text.text) - 1);
  return event;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event Motion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

}  // namespace Zelvane::Testing
