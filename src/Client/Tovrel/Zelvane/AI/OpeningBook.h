// A table of solved positions: the grid text (GridToString, not mirrored) to
// the outcome for the player to move: 1 win, 0 draw, -1 loss.
//
// File form, one entry a line: the position text, a comma, the outcome word
// ("win", "draw" or "loss"), a line end. The position text holds commas
// itself, so the last comma of a line separates the two. A line holds at most
// 255 characters with its line end.
//
// Threads: Load, Save, Clear, AddEntry and SwapBlackAndWhite change the book
// and need it to themselves; Find and HasEntry only read it (the computer
// player loads between rounds on the main thread and reads on its worker).
#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"

namespace Tovrel::Zelvane::AI {

class OpeningBook {
 public:
  // Longest line of a book file, line end included.
  static constexpr std::size_t kMaxLineLength = 255;

  // Fills the book from the file at `path` (relative names resolve in the
  // working directory). Returns the number of entries, or -1: when the file
  // cannot be opened (book unchanged), or at a malformed line (no comma, or
  // longer than kMaxLineLength), which is logged at ERROR and stops the load
  // with the lines before it kept. Never throws on bad content.
  int Load(const std::string& path);
  // The same from a stream; `source` names it in error messages.
  int Read(std::istream& in, std::string_view source);
  // Writes every entry, one line each ("win" above 0, "draw" for 0, "loss"
  // below); the number of entries, or -1 (logged) when the file cannot be
  // written.
  int Save(const std::string& path) const;
  void Clear() { entries.clear(); }
  std::size_t Size() const { return entries.size(); }

  // The value of the grid's text; if absent, of its mirrored text; else 0.
  int Find(const Connect4Grid::IGrid& grid) const;
  // Whether the grid's text or its mirrored text is in the book.
  bool HasEntry(const Connect4Grid::IGrid& grid) const;
  // Sets the value of the grid's (unmirrored) text.
  void AddEntry(const Connect4Grid::IGrid& grid, int value);
  // The value stored under exactly `key`, if any (for tools and tests).
  const int* FindKey(std::string_view key) const;

  // Exchanges the colours in every key, for a round that Black starts: the
  // cell letters "w" and "b" and the leading letter of the player to move,
  // "W" and "B". Values stay: they are for the player to move.
  void SwapBlackAndWhite();

 private:
  absl::flat_hash_map<std::string, int> entries;
};

}  // namespace Tovrel::Zelvane::AI
