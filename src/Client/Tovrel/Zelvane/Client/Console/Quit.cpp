#include "Tovrel/Zelvane/Client/Console/Quit.h"

#include <SDL.h>

#include <string>

#include "Tovrel/Console/ITerminal.h"

namespace Tovrel::Zelvane::Client::Console {

int Quit::Execute(int, char**, Tovrel::Console::ITerminal& terminal) {
  SDL_Event event{};
  event.type = SDL_QUIT;
  if (SDL_PushEvent(&event) < 0) {
    // SDL not started or its queue full: say so rather than pretend.
    terminal.PrintError(std::string("Cannot quit: ") + SDL_GetError(), Tovrel::Console::ErrorLevel::Error);
    return 1;
  }
  return 0;
}

}  // namespace Tovrel::Zelvane::Client::Console
