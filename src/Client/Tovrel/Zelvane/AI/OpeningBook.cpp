#include "Tovrel/Zelvane/AI/OpeningBook.h"

#include <absl/strings/string_view.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Zelvane::AI {

namespace {

using Connect4Grid::kGridTextSize;

// A stack buffer per call: a search may use the book while another thread
// formats grids of its own.
struct GridText {
  GridText(const Connect4Grid::IGrid& grid, bool mirrored) { grid.GridToString(buffer, mirrored); }
  std::string_view View() const { return buffer.data(); }
  std::array<char, kGridTextSize> buffer{};
};

int ValueOfWord(std::string_view word) {
  if (word.starts_with("win")) return 1;
  if (word.starts_with("loss")) return -1;
  return 0;
}

char SwappedLetter(char c) {
  switch (c) {
    case 'w':
      return 'b';
    case 'b':
      return 'w';
    case 'W':
      return 'B';
    case 'B':
      return 'W';
    default:
      return c;
  }
}

const char* WordOfValue(int value) {
  if (value > 0) return "win";
  if (value < 0) return "loss";
  return "draw";
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int OpeningBook::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LOGD("No opening book '{}'", path);
    return -1;
  }
  return Read(in, path);
}

int OpeningBook::Read(std::istream& in, std::string_view source) {
  entries.clear();
  std::string line;
  int number = 0;
  // Reads up to the line feed by hand so that a huge line costs no more than
  // the longest legal one before it is refused.
  for (;;) {
    line.clear();
    bool ended = false;
    char c;
    while (in.get(c)) {
      line.push_back(c);
      if (c == '\n') {
        ended = true;
        break;
      }
      if (line.size() > kMaxLineLength) break;
    }
    if (line.empty()) break;
    ++number;
    if (line.size() > kMaxLineLength) {
      LOGE("Opening book '{}': line {} is longer than {} characters", source, number, kMaxLineLength);
      return -1;
    }
    if (ended) line.pop_back();
    const auto comma = line.rfind(',');
    if (comma == std::string::npos) {
      LOGE("Opening book '{}': line {} has no comma", source, number);
      return -1;
    }
    const std::string_view text(line);
    entries.insert_or_assign(std::string(text.substr(0, comma)), ValueOfWord(text.substr(comma + 1)));
    if (!ended) break;
  }
  return static_cast<int>(entries.size());
}

int OpeningBook::Save(const std::string& path) const {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "w"));
  if (!file) {
    LOGE("Cannot write the opening book '{}'", path);
    return -1;
  }
  for (const auto& [key, value] : entries) std::fprintf(file.get(), "%s,%s\n", key.c_str(), WordOfValue(value));
  if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
    LOGE("Failed to write the opening book '{}'", path);
    return -1;
  }
  return static_cast<int>(entries.size());
}

const int* OpeningBook::FindKey(std::string_view key) const {
  // Abseil's own string view may differ from the standard one.
  const auto found = entries.find(absl::string_view(key.data(), key.size()));
  return found == entries.end() ? nullptr : &found->second;
}

int OpeningBook::Find(const Connect4Grid::IGrid& grid) const {
  // Most variants have no book: spare the formatting.
  if (entries.empty()) return 0;
  if (const int* value = FindKey(GridText(grid, false).View())) return *value;
  if (const int* value = FindKey(GridText(grid, true).View())) return *value;
  return 0;
}

bool OpeningBook::HasEntry(const Connect4Grid::IGrid& grid) const {
  if (entries.empty()) return false;
  return FindKey(GridText(grid, false).View()) || FindKey(GridText(grid, true).View());
}

void OpeningBook::AddEntry(const Connect4Grid::IGrid& grid, int value) {
  entries.insert_or_assign(std::string(GridText(grid, false).View()), value);
}

void OpeningBook::SwapBlackAndWhite() {
  absl::flat_hash_map<std::string, int> swapped;
  swapped.reserve(entries.size());
  for (const auto& [key, value] : entries) {
    std::string text = key;
    // The letter of the player to move turns round with the cells: the book
    // is written for rounds that White starts, so "White to move" there is
    // "Black to move" in a round that Black starts.
    for (char& c : text) c = SwappedLetter(c);
    swapped.insert_or_assign(std::move(text), value);
  }
  entries = std::move(swapped);
}

}  // namespace Tovrel::Zelvane::AI
