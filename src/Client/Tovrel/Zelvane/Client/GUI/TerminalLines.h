// The lines the in-game console holds: at most 100, the oldest dropping out,
// each with its kind and the number of display lines it takes at 74
// characters per line. Main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace Tovrel::Zelvane::Client::GUI {

enum class MessageType { UserCommand = 0, Message = 1, Warning = 2, Error = 3, Fatal = 4 };

class TerminalLines {
 public:
  static constexpr std::size_t kMaxLines = 100;
  static constexpr unsigned kCharactersPerLine = 74;

  struct Line {
    std::string text;
    MessageType type;
    unsigned display_lines;
  };

  void Add(std::string text, MessageType type);
  void Clear();

  const std::deque<Line>& Get() const { return lines_; }
  // The display lines of every line held.
  unsigned GetDisplayLines() const { return display_lines_; }

 private:
  std::deque<Line> lines_;
  unsigned display_lines_ = 0;
};

}  // namespace Tovrel::Zelvane::Client::GUI
