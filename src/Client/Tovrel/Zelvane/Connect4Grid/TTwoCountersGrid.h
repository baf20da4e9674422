// Grids on which a turn is two counters, except the very first turn of a
// round: the player who starts drops one counter, then every turn is two.
#pragma once

#include <type_traits>

#include "Tovrel/Zelvane/Connect4Grid/TGrid.h"

namespace Tovrel::Zelvane::Connect4Grid {

template <typename Data>
class TTwoCountersGrid : public TGrid<Data> {
  static_assert(std::is_base_of_v<TwoCountersGridData, Data>, "needs the two-counter state");

 public:
  using TGrid<Data>::TGrid;

  bool IsFirstCounter() const override { return this->Current().isFirstCounter; }
  // The grid text followed by "2" when the next counter is the first of a
  // turn, "1" when it is the second.
  void GridToString(std::span<char, kGridTextSize> out, bool mirrored) const override;

 protected:
  void ChangePlayer(CounterType type, std::uint8_t column) override;
};

template <typename Data>
void TTwoCountersGrid<Data>::GridToString(std::span<char, kGridTextSize> out, bool mirrored) const {
  std::size_t length = this->WriteGridText(out, mirrored);
  out[length++] = this->Current().isFirstCounter ? '2' : '1';
  out[length] = '\0';
}

template <typename Data>
void TTwoCountersGrid<Data>::ChangePlayer(CounterType, std::uint8_t) {
  Data& data = this->Current();
  // Saturating: a wrap back to 0 would look like the first drop of the round
  // again and pass the turn out of rhythm.
  if (data.dropCount != 255) ++data.dropCount;
  if (data.dropCount == 1) {
    data.isWhitesTurn = !data.isWhitesTurn;
    return;
  }
  if (!data.isFirstCounter) data.isWhitesTurn = !data.isWhitesTurn;
  data.isFirstCounter = !data.isFirstCounter;
}

extern template class TTwoCountersGrid<TwoCountersGridData>;
extern template class TTwoCountersGrid<SpecialGridData>;

}  // namespace Tovrel::Zelvane::Connect4Grid
