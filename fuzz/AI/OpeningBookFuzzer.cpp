// The opening book's parser on arbitrary file content: it must refuse
// malformed lines without crashing, and whatever it accepts must survive a
// colour swap and look-ups.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/AI/OpeningBook.h"
#include "Tovrel/Zelvane/GridFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    Tovrel::Log::SetMaxSeverity(Tovrel::Log::Severity::None);
    return true;
  }();
  (void)quiet;
  static const auto grid = [] {
    auto made = Tovrel::Zelvane::GridFactory::MakeGridForRules(Tovrel::Zelvane::GameRule::Classic);
    made->StartRound(true);
    made->DropCounter(Tovrel::Zelvane::Connect4Grid::CounterType::White, 3);
    return made;
  }();

  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  Tovrel::Zelvane::AI::OpeningBook book;
  const int count = book.Read(in, "fuzz");
  if (count < -1 || (count >= 0 && static_cast<std::size_t>(count) != book.Size())) __builtin_trap();
  book.Find(*grid);
  book.SwapBlackAndWhite();
  book.HasEntry(*grid);
  return 0;
}
