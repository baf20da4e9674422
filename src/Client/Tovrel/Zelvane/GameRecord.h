// The record of a round: its rules (variant, starting colour, time limits)
// and every counter dropped, in order. Undo, saved games and analysis read
// it; GridFactory::ReplayRecord plays it back into a grid.
//
// Text forms:
// - a classic round with the default rules (White starts, no time limits):
//   the 1-based columns of its moves, e.g. "4453" (the form the solver reads);
// - any other round: one compact JSON object, keys in byte order:
//   {"moves":["4","4","5","d3","n2"],"record":1,"rules":{...GameRules text...}}
//   where a move is its 1-based column, after "d" for a Delete counter and
//   "n" for a Neutral one; a plain column is a counter of the mover's colour.
//
// A plain value: copy and compare freely. Nothing here touches SDL, GL or the
// network; any thread may use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Tovrel/Zelvane/Connect4Grid/CounterType.h"
#include "Tovrel/Zelvane/GameRules.h"

namespace Tovrel::Zelvane {

struct RecordedMove {
  Connect4Grid::CounterType type = Connect4Grid::CounterType::White;
  std::uint8_t column = 0;  // from 0
  bool operator==(const RecordedMove&) const = default;
};

struct GameRecord {
  GameRules rules;
  std::vector<RecordedMove> moves;
  bool operator==(const GameRecord&) const = default;
};

// The version written in the JSON form; others are refused.
inline constexpr int kGameRecordVersion = 1;
// Longer texts and records are refused: no real round comes near them.
inline constexpr std::size_t kMaxRecordText = 1 << 20;
inline constexpr std::size_t kMaxRecordMoves = 100000;

// The column string for a classic round with the default rules, else the
// JSON form. Throws std::runtime_error("Unhandled case") for a variant outside the
// table.
std::string RecordToText(const GameRecord& record);
// Always the JSON form.
std::string RecordToJson(const GameRecord& record);

// Why a text was refused: a message pattern in English (also its key in the
// translations) with at most one "{}", and what goes there.
struct RecordError {
  const char* pattern = "";
  std::string argument;
  // The pattern with its argument, in English.
  std::string Text() const;
};

// Every pattern a RecordError of this file or of SavedGame.h can hold, for
// the translations.
std::span<const char* const> RecordMessagePatterns();

// Reads either text form (spaces and line ends around it are ignored) and
// replays it to check every move. No value for a text that is not a record,
// is truncated, has an unknown version, holds a move its grid refuses (also
// any move after the round is over), or, when `expected` is given, is a
// record of another variant; `error` (when given) then tells why. Never
// throws except std::bad_alloc.
std::optional<GameRecord> ParseGameRecord(std::string_view text, RecordError* error = nullptr,
                                          std::optional<GameRule> expected = std::nullopt);

}  // namespace Tovrel::Zelvane
