// A local game as it is kept on disk: the record of its round, the game's
// scores, the clocks and who plays each colour. Its text is one compact JSON
// object, keys in byte order:
//   {"game":1,"players":[0,3],"record":{...GameRecord JSON...},
//    "scores":[0,1],"timeLeft":[20.0,20.0]}
// A plain value; any thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Tovrel/Zelvane/GameRecord.h"

namespace Tovrel::Zelvane {

struct SavedGame {
  GameRecord record;
  std::array<int, 2> scores{0, 0};      // White, Black
  std::array<float, 2> timeLeft{0, 0};  // seconds, White, Black
  std::array<int, 2> players{0, 0};     // 0 a person, 1 to 3 the computer (easy to expert)
  bool operator==(const SavedGame&) const = default;
};

inline constexpr int kSavedGameVersion = 1;

std::string SavedGameToText(const SavedGame& game);
// No value, with the reason in `error`, for a text that is not a saved game
// of this version, or whose record ParseGameRecord refuses (its reasons are
// given as they are). Never throws except std::bad_alloc.
std::optional<SavedGame> ParseSavedGame(std::string_view text, RecordError* error = nullptr);

}  // namespace Tovrel::Zelvane
