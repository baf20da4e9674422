// The games kept on disk, in one folder (the user's data folder): the game
// left unfinished when the program quit ("unfinished-game.json") and the
// games saved by name ("games/<name>.json").
//
// Writes are atomic: the text goes to a temporary file in the same folder,
// which then replaces the old file, so a crash never leaves half a file and
// a failed write leaves the old one as it was. Reading never changes a file.
// Main thread only; nothing throws except std::bad_alloc.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Tovrel/Zelvane/SavedGame.h"

namespace Tovrel::Zelvane::Client::GameState {

class GameStore {
 public:
  // `folder` empty: nothing can be kept (every call fails with a reason).
  explicit GameStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // 1 to 64 letters, digits, "-" and "_".
  static bool IsValidName(std::string_view name);

  // The unfinished game (an empty name) or a named one. Each returns "" when
  // done, else the reason as a message pattern (English, its key in the
  // translations) whose "{}" takes the name.
  std::string Save(const std::string& name, const SavedGame& game) const;
  std::optional<SavedGame> Load(const std::string& name, RecordError* error) const;
  bool Has(const std::string& name) const;
  // Forgets the unfinished game or a named one; true when none is left.
  bool Remove(const std::string& name) const;

  std::filesystem::path PathOf(const std::string& name) const;
  // Every reason the calls above give, for the translations.
  static std::span<const char* const> MessagePatterns();

 private:
  std::filesystem::path folder_;
};

}  // namespace Tovrel::Zelvane::Client::GameState
