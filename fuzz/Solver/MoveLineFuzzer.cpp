// zelvane-solve's line reader on arbitrary bytes: never a crash, and every
// accepted line is a position of exactly its digits that the book's text form
// carries unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Solver/GridText.h"
#include "Solver/MoveLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const Solver::ParsedLine parsed = Solver::ParseMoveLine(line);
  if (!parsed.error.empty()) return 0;
  if (parsed.position.MoveCount() != static_cast<int>(parsed.moves.size())) std::abort();
  if (parsed.moves.find_first_not_of("1234567") != std::string_view::npos) std::abort();
  const auto back = Solver::PositionFromGridText(Solver::GridText(parsed.position));
  if (!back || back->Key() != parsed.position.Key()) std::abort();
  return 0;
}
