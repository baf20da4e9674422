// The content of one-line text fields (login, lobby chat, in-game chat),
// edited by whole UTF-8 code points so that no key or wrap ever splits a
// character, and kept within a byte limit the server side relies on.
// No SDL or GL here: the fields that draw it own the key handling.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Tovrel::Zelvane::Client::GUI {

// The content of a one-line text field, edited by code points (UTF-8) and
// never longer than `max_bytes` bytes. Not thread-safe.
class LineEditor {
 public:
  explicit LineEditor(std::size_t max_bytes);

  // Inserts typed or pasted text at the cursor. CR, LF and TAB become
  // spaces; other control characters and invalid UTF-8 are dropped. Stops
  // before the first code point that would pass the byte limit. Returns
  // false when something had to be cut.
  bool Insert(std::string_view text);
  void Backspace();  // removes the code point before the cursor
  void Delete();     // removes the code point after the cursor
  void MoveLeft();
  void MoveRight();
  void MoveHome();
  void MoveEnd();
  void SetText(std::string_view text);  // sanitised as Insert; cursor at the end
  void Clear();
  const std::string& Text() const;
  std::size_t CursorByte() const;  // always on a code point boundary
  std::size_t CursorCodePoint() const;

 private:
  std::size_t max_bytes_;
  std::string text_;
  std::size_t cursor_ = 0;  // byte offset, on a code point boundary
};

// The number of code points in `text`; a byte that starts no valid sequence
// counts as one.
std::size_t CodePointCount(std::string_view text);

// The last `count` code points of `text` (the visible tail of a long field).
std::string_view LastCodePoints(std::string_view text, std::size_t count);

// Splits `text` into lines of at most `max_code_points` code points, at
// spaces where possible, never inside a code point. A line feed always ends
// a line; the space a line is broken at is dropped. Empty text gives no
// lines; a limit of 0 counts as 1.
std::vector<std::string> WrapUtf8(std::string_view text, std::size_t max_code_points);

}  // namespace Tovrel::Zelvane::Client::GUI
