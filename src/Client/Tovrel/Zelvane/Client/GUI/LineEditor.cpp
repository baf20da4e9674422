#include "Tovrel/Zelvane/Client/GUI/LineEditor.h"

#include <algorithm>

namespace Tovrel::Zelvane::Client::GUI {

namespace {

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `text` (no
// overlong forms, no surrogates, nothing past U+10FFFF), or 0 when there is
// none. `code_point` receives its value.
std::size_t ValidSequenceLength(std::string_view text, char32_t& code_point) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, code_point = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsContinuation(text[k])) return 0;
    code_point = (code_point << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
  }
  if (code_point < minimum || code_point > 0x10FFFF) return 0;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return 0;
  return length;
}

// Bytes of the code point at the start of `text`, counting a byte that
// starts no valid sequence as one of its own.
std::size_t StepLength(std::string_view text) {
  char32_t ignored = 0;
  return std::max<std::size_t>(1, ValidSequenceLength(text, ignored));
}

bool IsControl(char32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}

// `text` as a field may hold it: valid UTF-8 with line breaks and tabs as
// spaces and no other control characters.
std::string Sanitised(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  while (!text.empty()) {
    char32_t code_point = 0;
    const std::size_t length = ValidSequenceLength(text, code_point);
    if (length == 0) {
      text.remove_prefix(1);
      continue;
    }
    if (code_point == '\r' || code_point == '\n' || code_point == '\t')
      clean += ' ';
    else if (!IsControl(code_point))
      clean.append(text.substr(0, length));
    text.remove_prefix(length);
  }
  return clean;
}

// The longest prefix of valid UTF-8 `text` that ends on a code point
// boundary and has at most `max_bytes` bytes.
std::size_t BoundaryAtOrBefore(std::string_view text, std::size_t max_bytes) {
  if (max_bytes >= text.size()) return text.size();
  std::size_t end = max_bytes;
  while (end > 0 && IsContinuation(text[end])) --end;
  return end;
}

}  // namespace

LineEditor::LineEditor(std::size_t max_bytes) : max_bytes_(max_bytes) {}

bool LineEditor::Insert(std::string_view text) {
  const std::string clean = Sanitised(text);
  const std::size_t room = max_bytes_ - std::min(max_bytes_, text_.size());
  const std::size_t taken = BoundaryAtOrBefore(clean, room);
  text_.insert(cursor_, clean, 0, taken);
  cursor_ += taken;
  return taken == clean.size();
}

void LineEditor::Backspace() {
  if (cursor_ == 0) return;
  const std::size_t end = cursor_;
  MoveLeft();
  text_.erase(cursor_, end - cursor_);
}

void LineEditor::Delete() {
  if (cursor_ == text_.size()) return;
  text_.erase(cursor_, StepLength(std::string_view(text_).substr(cursor_)));
}

void LineEditor::MoveLeft() {
  if (cursor_ == 0) return;
  --cursor_;
  while (cursor_ > 0 && IsContinuation(text_[cursor_])) --cursor_;
}

void LineEditor::MoveRight() {
  if (cursor_ == text_.size()) return;
  cursor_ += StepLength(std::string_view(text_).substr(cursor_));
}

void LineEditor::MoveHome() {
  cursor_ = 0;
}

void LineEditor::MoveEnd() {
  cursor_ = text_.size();
}

void LineEditor::SetText(std::string_view text) {
  Clear();
  Insert(text);
}

void LineEditor::Clear() {
  text_.clear();
  cursor_ = 0;
}

const std::string& LineEditor::Text() const {
  return text_;
}

std::size_t LineEditor::CursorByte() const {
  return cursor_;
}

std::size_t LineEditor::CursorCodePoint() const {
  return CodePointCount(std::string_view(text_).substr(0, cursor_));
}

std::size_t CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (; !text.empty(); ++count) text.remove_prefix(StepLength(text));
  return count;
}

std::string_view LastCodePoints(std::string_view text, std::size_t count) {
  const std::size_t total = CodePointCount(text);
  std::string_view tail = text;
  for (std::size_t skip = total - std::min(total, count); skip > 0; --skip) tail.remove_prefix(StepLength(tail));
  return tail;
}

namespace {

// Byte lengths of the first `count` code points of `text` (fewer when it
// is shorter).
std::size_t PrefixBytes(std::string_view text, std::size_t count) {
  std::size_t bytes = 0;
  for (; count > 0 && bytes < text.size(); --count) bytes += StepLength(text.substr(bytes));
  return bytes;
}

// Where the next line of `paragraph` ends (bytes) and where the one after it
// starts, breaking at the last space that keeps the line within `width`.
std::pair<std::size_t, std::size_t> NextBreak(std::string_view paragraph, std::size_t width) {
  const std::size_t fits = PrefixBytes(paragraph, width);
  if (fits == paragraph.size()) return {fits, fits};
  if (paragraph[fits] == ' ') return {fits, fits + 1};
  const std::size_t space = paragraph.substr(0, fits).rfind(' ');
  if (space == std::string_view::npos || space == 0) return {fits, fits};
  return {space, space + 1};
}

void WrapParagraph(std::string_view paragraph, std::size_t width, std::vector<std::string>& lines) {
  do {
    const auto [end, next] = NextBreak(paragraph, width);
    lines.emplace_back(paragraph.substr(0, end));
    paragraph.remove_prefix(next);
  } while (!paragraph.empty());
}

}  // namespace

std::vector<std::string> WrapUtf8(std::string_view text, std::size_t max_code_points) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  const std::size_t width = std::max<std::size_t>(1, max_code_points);
  for (;;) {
    const std::size_t feed = text.find('\n');
    WrapParagraph(text.substr(0, feed), width, lines);
    if (feed == std::string_view::npos) break;
    text.remove_prefix(feed + 1);
  }
  return lines;
}

}  // namespace Tovrel::Zelvane::Client::GUI
