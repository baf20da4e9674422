/*
 * Holds the constant table of variants and looks rows up by GameRule value or by system name. Each
 * row pairs a variant's names, size, rhythm and help text with a Make instantiation that builds
 * that variant's grid class. GridFactory and the other readers therefore need only the row.
 */
#include "Tovrel/Zelvane/Variants.h"

#include <stdexcept>

#include "Tovrel/Zelvane/Connect4Grid/NoFillCGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/ReversedGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/SpecialGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/TGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/TTwoCountersGrid.h"

namespace Tovrel::Zelvane {

namespace {

using namespace Connect4Grid;

// Each instantiation is a plain function that fits Variant::makeGrid. Classic and 10x10 C. share
// TGrid<GridData> and differ only in the size passed to it.
template <typename Grid>
std::shared_ptr<IGrid> Make(std::uint8_t rows, std::uint8_t columns) {
  return std::make_shared<Grid>(rows, columns);
}

// The help texts are also translation keys, so any change to their wording must be made in the
// translations too.
constexpr const char* kClassicHelp =
    "Classic Connect Four game rules.\nEach player drops in turn a counter of it's colour. When a line of 4 is made in "
    "any direction, the player has won.";
constexpr const char* kNoFillCHelp =
    "Same as Classic with following changes:\nWhen there is at least one counter in each column, then the counters "
    "on the first line are droped and all the other counters are shifted one line down.";
constexpr const char* kGrid10x10Help =
    "Same as Classic with following changes:\nYou play on a grid of 10 rows by 10 columns (instead of 6x7).";
constexpr const char* kTwoCountersHelp =
    "Same as Classic with following changes:\nYou can drop two counters of your colour each turn, exept the first "
    "turn of the round.";
constexpr const char* kReversedHelp =
    "Same as Classic with following changes:\nScoring is reversed: Making a line of 4 gives points to the opponent "
    "player.";
constexpr const char* kSpecialHelp =
    "Same as 2 per turn with following changes:\nYou can drop one of 3 different counter types as your second "
    "counter:\n- Your colour: Like usual;\n- Green: Deletes the one it's droped on;\n- Double white: Drops 2 neutral "
    "counters in the column; Those can not influence score.\nWhen the first line is full, placing a counter in a "
    "full column drops the first line. Also, if the same grid comes 3 times again in a row then it's draw game.";

// One row per GameRule value, in its order.
const Variant kVariants[] = {
    {GameRule::Classic, "Classic", "Classic", 1, 6, 7, TurnRhythm::OneCounter, false, kClassicHelp,
     Make<TGrid<GridData>>},
    {GameRule::NoFillC, "No Fill C.", "NoFillC", 1, 6, 7, TurnRhythm::OneCounter, false, kNoFillCHelp,
     Make<NoFillCGrid>},
    {GameRule::Grid10x10C, "10x10 C.", "10x10C", 1, 10, 10, TurnRhythm::OneCounter, false, kGrid10x10Help,
     Make<TGrid<GridData>>},
    {GameRule::TwoCounters, "2 per turn", "TwoCounters", 1, 6, 7, TurnRhythm::TwoCounters, false, kTwoCountersHelp,
     Make<TTwoCountersGrid<TwoCountersGridData>>},
    {GameRule::Reversed, "Reversed", "Reversed", 1, 6, 7, TurnRhythm::TwoCounters, true, kReversedHelp,
     Make<ReversedGrid>},
    {GameRule::Special, "Special", "Special", 1, 6, 7, TurnRhythm::TwoWithSpecial, false, kSpecialHelp,
     Make<SpecialGrid>},
};

}  // namespace

std::span<const Variant> AllVariants() {
  // The span views the static array, so it stays valid for the whole program.
  return kVariants;
}

const Variant& GetVariant(GameRule rule) {
  // Rows are found by enum value, so the row order must match GameRule. Reversed, value 4, reads
  // kVariants[4]; a row inserted out of order would give every later rule the wrong row.
  const auto index = static_cast<std::size_t>(rule);
  // With six rows, any value from 6 upward throws.
  if (index >= std::size(kVariants)) throw std::runtime_error("Unhandled case");
  return kVariants[index];
}

const Variant* FindVariant(std::string_view systemName) {
  for (const Variant& variant : kVariants)
    if (systemName == variant.systemName) return &variant;
  return nullptr;
}

}  // namespace Tovrel::Zelvane
