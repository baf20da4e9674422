/*
 * Builds grids from the table of variants and replays a game record into one, move by move, so
 * that a record can be checked or turned into its final position.
 */
#include "Tovrel/Zelvane/GridFactory.h"

#include "Tovrel/Zelvane/Variants.h"

namespace Tovrel::Zelvane {

std::shared_ptr<Connect4Grid::IGrid> GridFactory::MakeGridForRules(GameRule rule) {
  const Variant& variant = GetVariant(rule);
  return variant.makeGrid(variant.rows, variant.columns);
}

bool GridFactory::PlayRecordedMove(Connect4Grid::IGrid& grid, const RecordedMove& move) {
  // The check is short-circuited, so DropCounter is never called once the round is over.
  return !grid.IsGameOver() && grid.DropCounter(move.type, move.column);
}

std::size_t GridFactory::ReplayRecord(const GameRecord& record, Connect4Grid::IGrid& grid) {
  grid.StartRound(record.rules.whitesStart);
  std::size_t played = 0;
  for (const RecordedMove& move : record.moves) {
    if (!PlayRecordedMove(grid, move)) break;
    ++played;
  }
  return played;
}

std::shared_ptr<Connect4Grid::IGrid> GridFactory::MakeGridFromRecord(const GameRecord& record) {
  auto grid = MakeGridForRules(record.rules.gameRule);
  // Ten moves with the seventh refused replay six, and six differs from ten, so the record gives
  // null.
  if (ReplayRecord(record, *grid) != record.moves.size()) return nullptr;
  return grid;
}

}  // namespace Tovrel::Zelvane
