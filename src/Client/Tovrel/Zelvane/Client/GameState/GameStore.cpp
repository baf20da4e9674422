/*
 * Keeps games as JSON text files under one folder: an empty name maps to the unfinished-game file,
 * any other valid name to a file in the games subfolder. Save and Load check the name, then go
 * through PathOf; each failure comes back as one of the fixed message patterns, which
 * MessagePatterns also hands out so every reason can be translated. Load caps the file size before
 * reading and leaves parsing to ParseSavedGame.
 */
#include "Tovrel/Zelvane/Client/GameState/GameStore.h"

#include <fstream>
#include <iterator>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Platform.h"

namespace Tovrel::Zelvane::Client::GameState {

namespace {

constexpr const char* kBadName = "A game's name is 1 to 64 letters, digits, - and _.";
constexpr const char* kNotSaved = "The game could not be saved.";
constexpr const char* kNoSuchGame = "There is no saved game named {}.";
constexpr const char* kUnreadable = "The saved game {} cannot be read.";

// Must hold every pattern the calls below can return, since the translations take their keys from
// MessagePatterns.
constexpr const char* kPatterns[] = {kBadName, kNotSaved, kNoSuchGame, kUnreadable};

}  // namespace

std::span<const char* const> GameStore::MessagePatterns() {
  return kPatterns;
}

bool GameStore::IsValidName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

std::filesystem::path GameStore::PathOf(const std::string& name) const {
  // The empty name is the unfinished game, so it never goes through IsValidName; Save, Load, Has
  // and Remove all accept it.
  if (name.empty()) return folder_ / "unfinished-game.json";
  return folder_ / "games" / (name + ".json");
}

std::string GameStore::Save(const std::string& name, const SavedGame& game) const {
  if (!name.empty() && !IsValidName(name)) return kBadName;
  if (folder_.empty()) return kNotSaved;
  const auto path = PathOf(name);
  if (!Platform::WriteFileAtomically(path, SavedGameToText(game))) return kNotSaved;
  LOGI("Game kept in {}.", path.string());
  return {};
}

std::optional<SavedGame> GameStore::Load(const std::string& name, RecordError* error) const {
  const auto fail = [&](const char* pattern) -> std::optional<SavedGame> {
    if (error) *error = {pattern, name};
    return std::nullopt;
  };
  if (!name.empty() && !IsValidName(name)) return fail(kBadName);
  std::error_code code;
  const auto path = PathOf(name);
  if (folder_.empty() || !std::filesystem::is_regular_file(path, code)) return fail(kNoSuchGame);
  const auto size = std::filesystem::file_size(path, code);
  // A failed size query or a file larger than kMaxRecordText is refused before any byte is read.
  if (code || size > kMaxRecordText) return fail(kUnreadable);
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only a stream that failed without reaching end of file counts as unreadable, as when the file
  // could not be opened.
  if (!in && !in.eof()) return fail(kUnreadable);
  auto game = ParseSavedGame(text, error);
  if (!game) LOGW("Saved game {} refused: {}", path.string(), error ? error->Text() : std::string());
  return game;
}

bool GameStore::Has(const std::string& name) const {
  std::error_code error;
  return !folder_.empty() && (name.empty() || IsValidName(name)) && std::filesystem::exists(PathOf(name), error);
}

bool GameStore::Remove(const std::string& name) const {
  if (folder_.empty() || (!name.empty() && !IsValidName(name))) return false;
  std::error_code error;
  std::filesystem::remove(PathOf(name), error);
  // std::filesystem::remove reports no error for a missing file, so Remove is true when nothing
  // was there.
  return !error;
}

}  // namespace Tovrel::Zelvane::Client::GameState
