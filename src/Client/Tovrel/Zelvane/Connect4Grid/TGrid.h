// The classic grid, and the base of every rule variant.
//
// TGrid implements IGrid over a state record type Data (GridData or one of its
// extensions). A drop runs four protected steps that the variants replace:
// DoDropCounter (change the cells), UpdateScore (credit lines to the player
// who dropped), ChangePlayer (pass the turn) and InformRenderer (tell the
// renderer, once the model is complete). Classic rules: one counter per turn,
// one point per axis on which the new counter completes four or more in a row.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "Tovrel/Zelvane/Connect4Grid/GridData.h"
#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"

namespace Tovrel::Zelvane::Connect4Grid {

// Number of axes (horizontal, vertical, both diagonals) on which the counter
// at (row, column) is part of four or more equal counters in a row. The cell
// must hold a counter (not None): the walk relies on the None border to stop.
std::uint8_t CountLinesThrough(const GridData& data, int row, int column);

template <typename Data>
class TGrid : public IGrid {
  static_assert(std::is_base_of_v<GridData, Data>, "a grid state record extends GridData");

 public:
  // rows <= kMaxRows, columns <= kMaxColumns. The grid starts as an empty
  // grid with White to move; the owner still calls StartRound before play so
  // that the renderer learns of the round.
  TGrid(std::uint8_t rows, std::uint8_t columns);
  // Not copyable: `current` points into the grid's own history.
  TGrid(const TGrid&) = delete;
  TGrid& operator=(const TGrid&) = delete;

  std::uint8_t GetRows() const override { return rows; }
  std::uint8_t GetColumns() const override { return columns; }
  bool IsFull() const override { return current->count >= rows * columns; }
  bool IsEmpty() const override { return current->count <= 0; }
  bool IsWhitesTurn() const override { return current->isWhitesTurn; }
  std::uint8_t GetCount() const override { return static_cast<std::uint8_t>(current->count); }
  CounterType GetCounter(std::uint8_t row, std::uint8_t column) const override;
  bool CanDropCounterInColumn(std::uint8_t column) const override;
  bool CanDropCounterOfType(CounterType type) const override;
  std::int8_t GetTopCounterRow(std::uint8_t column) const override;
  std::uint8_t GetPlayerPoints(PlayerColour colour) const override;
  void SetRenderGrid(std::shared_ptr<IRenderGrid> renderGrid) override;
  bool DropCounter(CounterType type, std::uint8_t column) override;
  bool StartRound(bool whiteStarts) override;
  bool CanDropCounter(CounterType type, std::uint8_t column) const override;
  bool IsGameOver() const override;
  void PushGrid() override;
  void PopGrid() override;
  bool IsFirstCounter() const override { return true; }
  void GridToString(std::span<char, kGridTextSize> out, bool mirrored) const override;

  // The current state record (read-only), for code that works on the concrete
  // grid type, such as tests and the search's evaluation.
  const Data& GetData() const { return *current; }

 protected:
  // The steps of a drop, in this order; CanDropCounter has accepted the drop.
  virtual void DoDropCounter(CounterType type, std::uint8_t column);
  virtual void UpdateScore(CounterType type, std::uint8_t column);
  virtual void ChangePlayer(CounterType type, std::uint8_t column);
  virtual void InformRenderer(CounterType type, std::uint8_t column);

  Data& Current() { return *current; }
  const Data& Current() const { return *current; }
  // The dimensions without a virtual call, for the steps of a drop.
  std::uint8_t Rows() const { return rows; }
  std::uint8_t Columns() const { return columns; }

  bool IsColumnFull(std::uint8_t column) const { return current->topRows[column] >= rows - 1; }
  bool HasEmptyColumn() const;
  // Puts a counter on top of the column (which has room).
  void PlaceCounter(CounterType type, std::uint8_t column);
  // Removes the top counter of the column (which holds one) and returns it.
  CounterType RemoveTopCounter(std::uint8_t column);
  // Removes the bottom line (which must be complete), moves every counter one
  // row down and tells the renderer. The moved counters are not scored.
  void DropBottomLine();
  // Writes the grid text without the two-counter suffix; returns its length
  // (the NUL follows it).
  std::size_t WriteGridText(std::span<char, kGridTextSize> out, bool mirrored) const;
  IRenderGrid* GetRenderGrid() const { return renderGrid.get(); }

 private:
  const std::uint8_t rows;
  const std::uint8_t columns;
  // Saved states as a stack: history[0..depth] are in use, history[depth] is
  // the current state; records above depth are kept as storage so that a
  // search stops allocating once the stack has reached its depth.
  std::vector<Data> history;
  std::size_t depth = 0;
  Data* current = nullptr;
  std::shared_ptr<IRenderGrid> renderGrid;
};

// ---------------------------------------------------------------------------

template <typename Data>
TGrid<Data>::TGrid(std::uint8_t rows, std::uint8_t columns) : rows(rows), columns(columns) {
  assert(rows <= kMaxRows && columns <= kMaxColumns);
  history.reserve(32);
  history.emplace_back();
  current = &history[0];
}

template <typename Data>
CounterType TGrid<Data>::GetCounter(std::uint8_t row, std::uint8_t column) const {
  // Positions beyond the bordered array would read outside the record.
  if (row >= kMaxRows + 1 || column >= kMaxColumns + 1) return CounterType::None;
  return current->Cell(row, column);
}

template <typename Data>
bool TGrid<Data>::CanDropCounterInColumn(std::uint8_t column) const {
  for (auto type : {CounterType::White, CounterType::Black, CounterType::Delete, CounterType::Neutral})
    if (CanDropCounter(type, column)) return true;
  return false;
}

template <typename Data>
bool TGrid<Data>::CanDropCounterOfType(CounterType type) const {
  for (std::uint8_t column = 0; column < columns; ++column)
    if (CanDropCounter(type, column)) return true;
  return false;
}

template <typename Data>
std::int8_t TGrid<Data>::GetTopCounterRow(std::uint8_t column) const {
  return column < kMaxColumns ? current->topRows[column] : std::int8_t{-1};
}

template <typename Data>
std::uint8_t TGrid<Data>::GetPlayerPoints(PlayerColour colour) const {
  return current->points[colour == PlayerColour::White ? 0 : 1];
}

template <typename Data>
void TGrid<Data>::SetRenderGrid(std::shared_ptr<IRenderGrid> handle) {
  renderGrid = std::move(handle);
}

template <typename Data>
bool TGrid<Data>::DropCounter(CounterType type, std::uint8_t column) {
  if (!CanDropCounter(type, column)) return false;
  DoDropCounter(type, column);
  UpdateScore(type, column);
  ChangePlayer(type, column);
  InformRenderer(type, column);
  return true;
}

template <typename Data>
bool TGrid<Data>::StartRound(bool whiteStarts) {
  depth = 0;
  current = &history[0];
  *current = Data{};
  current->isWhitesTurn = whiteStarts;
  if (renderGrid) renderGrid->OnClearGrid();
  return true;
}

template <typename Data>
bool TGrid<Data>::CanDropCounter(CounterType type, std::uint8_t column) const {
  const CounterType mover = current->isWhitesTurn ? CounterType::White : CounterType::Black;
  return type == mover && column < columns && !IsColumnFull(column);
}

template <typename Data>
bool TGrid<Data>::IsGameOver() const {
  return current->points[0] != 0 || current->points[1] != 0 || IsFull();
}

template <typename Data>
void TGrid<Data>::PushGrid() {
  if (depth + 1 == history.size()) history.emplace_back();
  history[depth + 1] = history[depth];
  ++depth;
  current = &history[depth];
}

template <typename Data>
void TGrid<Data>::PopGrid() {
  assert(depth > 0 && "PopGrid without a matching PushGrid");
  if (depth == 0) return;
  --depth;
  current = &history[depth];
}

template <typename Data>
void TGrid<Data>::GridToString(std::span<char, kGridTextSize> out, bool mirrored) const {
  WriteGridText(out, mirrored);
}

template <typename Data>
void TGrid<Data>::DoDropCounter(CounterType type, std::uint8_t column) {
  PlaceCounter(type, column);
}

template <typename Data>
void TGrid<Data>::UpdateScore(CounterType, std::uint8_t column) {
  Data& data = *current;
  data.points[data.isWhitesTurn ? 0 : 1] += CountLinesThrough(data, data.topRows[column], column);
}

template <typename Data>
void TGrid<Data>::ChangePlayer(CounterType, std::uint8_t) {
  current->isWhitesTurn = !current->isWhitesTurn;
}

template <typename Data>
void TGrid<Data>::InformRenderer(CounterType type, std::uint8_t column) {
  if (renderGrid) renderGrid->OnDropCounter(type, column);
}

template <typename Data>
bool TGrid<Data>::HasEmptyColumn() const {
  for (std::uint8_t column = 0; column < columns; ++column)
    if (current->topRows[column] < 0) return true;
  return false;
}

template <typename Data>
void TGrid<Data>::PlaceCounter(CounterType type, std::uint8_t column) {
  Data& data = *current;
  const int row = ++data.topRows[column];
  data.Cell(row, column) = type;
  ++data.count;
}

template <typename Data>
CounterType TGrid<Data>::RemoveTopCounter(std::uint8_t column) {
  Data& data = *current;
  CounterType& cell = data.Cell(data.topRows[column], column);
  const CounterType removed = cell;
  cell = CounterType::None;
  --data.topRows[column];
  --data.count;
  return removed;
}

template <typename Data>
void TGrid<Data>::DropBottomLine() {
  Data& data = *current;
  assert(!HasEmptyColumn());
  for (std::uint8_t column = 0; column < columns; ++column) {
    const int top = data.topRows[column];
    for (int row = 0; row < top; ++row) data.Cell(row, column) = data.Cell(row + 1, column);
    data.Cell(top, column) = CounterType::None;
    --data.topRows[column];
  }
  data.count = static_cast<std::int8_t>(data.count - columns);
  if (renderGrid) renderGrid->OnDropFirstLine();
}

template <typename Data>
std::size_t TGrid<Data>::WriteGridText(std::span<char, kGridTextSize> out, bool mirrored) const {
  const Data& data = *current;
  std::size_t length = 0;
  out[length++] = data.isWhitesTurn ? 'W' : 'B';
  for (int row = 0; row < rows; ++row) {
    if (row > 0) out[length++] = ',';
    for (int i = 0; i < columns; ++i) {
      const int column = mirrored ? columns - 1 - i : i;
      switch (data.Cell(row, column)) {
        case CounterType::White:
          out[length++] = 'w';
          break;
        case CounterType::Black:
          out[length++] = 'b';
          break;
        case CounterType::Neutral:
          out[length++] = 'n';
          break;
        default:
          out[length++] = '_';
          break;
      }
    }
  }
  out[length] = '\0';
  return length;
}

extern template class TGrid<GridData>;
extern template class TGrid<TwoCountersGridData>;
extern template class TGrid<SpecialGridData>;

}  // namespace Tovrel::Zelvane::Connect4Grid
