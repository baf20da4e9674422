// The coach's words for an adviser's findings: a short label above each
// column (the value of playing there for the player to move) and a legend.
// The texts are English keys of the translations, with at most one "{}" that
// `number` fills; the caller translates them.
//
// Classic positions: "Win in N" (the mover's Nth move from now makes its
// line), "Loss in N" (the opponent's Nth), "Draw"; "Win" or "Loss" when only
// the outcome is known; "Win or draw", "Draw or loss" or "?" when the
// analysis ran out of time first. Other variants: the Expert search's
// estimate, "~Win", "~Loss" or "~Even", marked as estimates.
#pragma once

#include <array>
#include <optional>

#include "Tovrel/Zelvane/AI/PerfectPlay.h"

namespace Tovrel::Zelvane::AI {

enum class Tone { Win, Draw, Loss, Unknown };

struct ColumnLabel {
  const char* text = "?";
  int number = -1;  // fills the text's "{}"; -1: the text has none
  Tone tone = Tone::Unknown;
  bool estimate = false;
};

// One label per column of the grid (up to 10); empty for a full column and
// beyond the grid's columns.
std::array<std::optional<ColumnLabel>, 10> LabelColumns(const Advice& advice);

// The legend of the labels of `advice` (a key of the translations); null
// when the advice holds nothing.
const char* AdviceLegend(const Advice& advice);

// Why a network game has no analysis.
inline constexpr const char* kNoAnalysisInNetworkGames = "The analysis is not available in network games.";

// Every text the labels, legends and refusal use, for the translations.
std::array<const char*, 13> AdviceTexts();

}  // namespace Tovrel::Zelvane::AI
