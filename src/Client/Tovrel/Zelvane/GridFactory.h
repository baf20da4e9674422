// The only maker of grids, and the replay of game records into them.
#pragma once

#include <memory>

#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"
#include "Tovrel/Zelvane/GameRecord.h"
#include "Tovrel/Zelvane/GameRules.h"

namespace Tovrel::Zelvane {

class GridFactory {
 public:
  // A new grid for the variant, of the size its row in the table of
  // variants gives (Variants.h). The owner calls StartRound before play. Throws
  // std::runtime_error("Unhandled case") for a value above Special; can throw
  // std::bad_alloc.
  static std::shared_ptr<Connect4Grid::IGrid> MakeGridForRules(GameRule rule);

  // Drops the recorded counter into `grid`; false, with nothing changed, when
  // the grid refuses it or its round is already over.
  static bool PlayRecordedMove(Connect4Grid::IGrid& grid, const RecordedMove& move);
  // Starts a round on `grid` (which should be of the record's variant) with
  // the record's starting colour and plays the moves in order; the grid's
  // renderer, if any, hears all of it. Returns how many moves were played:
  // all of them, or those before the first one refused.
  static std::size_t ReplayRecord(const GameRecord& record, Connect4Grid::IGrid& grid);
  // A new grid of the record's variant holding its final position; null when
  // a move is refused. Throws like MakeGridForRules.
  static std::shared_ptr<Connect4Grid::IGrid> MakeGridFromRecord(const GameRecord& record);
};

}  // namespace Tovrel::Zelvane
