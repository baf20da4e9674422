/*
 * Keeps the console's lines in a bounded queue with a running total of the display lines they wrap
 * to, updated on every add and clear so the renderer never recounts.
 */
#include "Tovrel/Zelvane/Client/GUI/TerminalLines.h"

#include "Tovrel/Zelvane/Client/GUI/TextLines.h"

namespace Tovrel::Zelvane::Client::GUI {

void TerminalLines::Add(std::string text, MessageType type) {
  if (lines_.size() == kMaxLines) {
    // The total drops by the evicted line's own count, so it stays equal to the sum over the lines
    // held.
    display_lines_ -= lines_.front().display_lines;
    lines_.pop_front();
  }
  const unsigned count = CountTextLines(text, kCharactersPerLine);
  lines_.push_back(Line{std::move(text), type, count});
  display_lines_ += count;
}

void TerminalLines::Clear() {
  lines_.clear();
  display_lines_ = 0;
}

}  // namespace Tovrel::Zelvane::Client::GUI
