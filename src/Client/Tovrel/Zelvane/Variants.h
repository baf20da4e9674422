// Every rule variant in one table: its names, grid size, turn rhythm, help
// text and grid maker. Menus, settings, the computer player and the game
// record read the variants from here, so a new variant is a GameRule value,
// one row of the table and its grid class.
//
// The table is constant data: any thread may read it at any time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"
#include "Tovrel/Zelvane/GameRules.h"

namespace Tovrel::Zelvane {

// How the counters of a turn are dropped.
enum class TurnRhythm : std::uint8_t {
  OneCounter,      // one counter of the mover's colour per turn
  TwoCounters,     // two of the mover's colour, one on the round's very first turn
  TwoWithSpecial,  // as TwoCounters; the second may be a Delete or a Neutral counter
};

struct Variant {
  GameRule rule;
  // The menus' name in English, also its key in the translations.
  const char* name;
  // The name in the JSON texts and in file names.
  const char* systemName;
  // Raised when the rules of the variant change.
  int version;
  std::uint8_t rows;
  std::uint8_t columns;
  TurnRhythm rhythm;
  // A line of four scores for the opponent.
  bool reversedScoring;
  // The rules menu's help in English, also its key in the translations.
  const char* help;
  // A new grid of `rows` by `columns`; the owner calls StartRound before
  // play. Can throw std::bad_alloc.
  std::shared_ptr<Connect4Grid::IGrid> (*makeGrid)(std::uint8_t rows, std::uint8_t columns);
};

// Every variant, in the order of GameRule (the menus' order).
std::span<const Variant> AllVariants();
inline int VariantCount() {
  return static_cast<int>(AllVariants().size());
}
// The row of `rule`. Throws std::runtime_error("Unhandled case") for a value
// outside the table.
const Variant& GetVariant(GameRule rule);
// The row whose system name is `systemName`; null for any other text.
const Variant* FindVariant(std::string_view systemName);

}  // namespace Tovrel::Zelvane
