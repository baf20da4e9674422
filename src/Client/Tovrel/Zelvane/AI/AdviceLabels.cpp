/*
 * Turns an adviser's findings into column labels and a legend. Exact solver results, when present
 * and not stopped, are preferred over the expert search's estimates, which count only after a
 * search deeper than zero. LabelColumns and AdviceLegend test the same conditions, so the legend
 * names the kind of labels shown.
 */
#include "Tovrel/Zelvane/AI/AdviceLabels.h"

namespace Tovrel::Zelvane::AI {

namespace {

constexpr const char* kExactLegend = "Column values for the player to move: win, draw or loss in N moves";
constexpr const char* kEstimateLegend = "Estimated column values for the player to move (expert search)";

// The winner's moves from now to its line, for the side to move of a
// classic position of `counters` whose column scores `score` (Solver.h).
int MovesToLine(int score, int counters) {
  // The winner needs kCells / 2 + 1 - |score| counters; with a positive score it is the mover,
  // holding counters / 2, otherwise the opponent, holding (counters + 1) / 2. With kCells = 42,
  // score 18 and 6 counters: 4 needed, 3 held, so "Win in 1".
  const int winnerCounters = Solver::Position::kCells / 2 + 1 - (score > 0 ? score : -score);
  const int winnerHas = score > 0 ? counters / 2 : (counters + 1) / 2;
  return winnerCounters - winnerHas;
}

ColumnLabel ExactLabel(const Solver::ColumnValue& value, int counters) {
  if (value.outcome == Solver::Outcome::Draw) return {"Draw", -1, Tone::Draw, false};
  if (value.outcome == Solver::Outcome::Win) {
    if (value.score) return {"Win in {}", MovesToLine(*value.score, counters), Tone::Win, false};
    return {"Win", -1, Tone::Win, false};
  }
  if (value.outcome == Solver::Outcome::Loss) {
    if (value.score) return {"Loss in {}", MovesToLine(*value.score, counters), Tone::Loss, false};
    return {"Loss", -1, Tone::Loss, false};
  }
  // Outcome unknown: a range never below zero rules out a loss, and one never above zero rules out
  // a win; otherwise the label keeps its "?".
  if (value.range.low >= 0) return {"Win or draw", -1, Tone::Unknown, false};
  if (value.range.high <= 0) return {"Draw or loss", -1, Tone::Unknown, false};
  return {};
}

ColumnLabel EstimateLabel(float score) {
  // Scores of 1 or more either way count as decided, and anything between counts as even.
  if (score >= 1) return {"~Win", -1, Tone::Win, true};
  if (score <= -1) return {"~Loss", -1, Tone::Loss, true};
  return {"~Even", -1, Tone::Draw, true};
}

}  // namespace

std::array<std::optional<ColumnLabel>, 10> LabelColumns(const Advice& advice) {
  std::array<std::optional<ColumnLabel>, 10> labels;
  if (advice.exact && !advice.exact->stopped) {
    for (std::size_t c = 0; c < advice.exact->columns.size(); ++c)
      if (const auto& value = advice.exact->columns[c]) labels[c] = ExactLabel(*value, advice.counters);
  } else if (advice.estimates && !advice.estimates->stopped && advice.estimates->depth > 0) {
    for (std::size_t c = 0; c < labels.size(); ++c)
      if (const auto& score = advice.estimates->scores[c]) labels[c] = EstimateLabel(*score);
  }
  return labels;
}

const char* AdviceLegend(const Advice& advice) {
  if (advice.exact && !advice.exact->stopped) return kExactLegend;
  if (advice.estimates && !advice.estimates->stopped && advice.estimates->depth > 0) return kEstimateLegend;
  return nullptr;
}

std::array<const char*, 13> AdviceTexts() {
  // A new label or legend text must be added here, and the array's size raised, for the
  // translations to cover it.
  return {"Win in {}",
          "Loss in {}",
          "Draw",
          "Win",
          "Loss",
          "Win or draw",
          "Draw or loss",
          "~Win",
          "~Loss",
          "~Even",
          kExactLegend,
          kEstimateLegend,
          kNoAnalysisInNetworkGames};
}

}  // namespace Tovrel::Zelvane::AI
