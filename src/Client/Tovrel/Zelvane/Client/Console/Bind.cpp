/*
 * Parses the BIND arguments into an event type plus a key code or mouse button, and runs the
 * stored line when a matching down event arrives. OnEvent does nothing until an Execute succeeds,
 * because an event type of 0 matches no event.
 */
#include "Tovrel/Zelvane/Client/Console/Bind.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <iostream>

#include "Tovrel/Console/ITerminal.h"
#include "Tovrel/Zelvane/Client/Console/KeyNames.h"

namespace Tovrel::Zelvane::Client::Console {

using Tovrel::Console::ErrorLevel;

namespace {

std::string AsciiLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

int Bind::Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) {
  if (argc < 3) {
    terminal.PrintError("Not enough arguments.", ErrorLevel::Error);
    terminal.PrintError(GetHelp(), ErrorLevel::Error);
    return kNotEnoughArguments;
  }
  // Lowercased, so the lookup ignores case; the error message still shows argv[1] as typed.
  const std::string name = AsciiLower(argv[1]);
  // A name found in both tables binds the key, since keys are tried first.
  if (auto key = FindKeyCode(name)) {
    event_type_ = SDL_KEYDOWN;
    key_ = *key;
  } else if (auto button = FindMouseButton(name)) {
    event_type_ = SDL_MOUSEBUTTONDOWN;
    button_ = *button;
  } else {
    terminal.PrintError(fmt::format("`{}' : Unknown key name", argv[1]), ErrorLevel::Error);
    return kUnknownKeyName;
  }
  command_ = argv[2];
  return 0;
}

void Bind::OnEvent(SDL_Event* event) {
  if (event_type_ == 0 || event->type != event_type_) return;
  // The event type already matched, so only the field of the bound kind is compared.
  const bool fires = event->type == SDL_KEYDOWN ? event->key.keysym.sym == key_ : event->button.button == button_;
  // Copied: the line may rebind this very object.
  if (fires) Tovrel::Console::ExecuteReportingErrors(shell_, std::string(command_).c_str(), std::cin);
}

}  // namespace Tovrel::Zelvane::Client::Console
