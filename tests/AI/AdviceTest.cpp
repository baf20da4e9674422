// The coach's words for the adviser's findings: the labels of a table of
// column values, and an adviser's labels for real positions (exact on the
// classic grid, estimates elsewhere).
#include <gtest/gtest.h>

#include <string>

#include "AiTestSupport.h"
#include "Tovrel/Zelvane/AI/AdviceLabels.h"

namespace {

using namespace AiTest;
using Tovrel::Zelvane::AI::Advice;
using Tovrel::Zelvane::AI::LabelColumns;
using Tovrel::Zelvane::AI::PerfectPlayer;
using Tovrel::Zelvane::AI::Tone;

struct LabelCase {
  int counters;
  Solver::ScoreRange range;  // for the side to move, playing the column
  const char* text;
  int number;
  Tone tone;
};

// Scores: a win scores 22 minus the winner's counters at its line.
constexpr LabelCase kLabels[] = {
    {6, {18, 18}, "Win in {}", 1, Tone::Win},      // White's 4th counter makes the line
    {9, {13, 13}, "Win in {}", 5, Tone::Win},      // Black has 4, wins with its 9th
    {9, {-13, -13}, "Loss in {}", 4, Tone::Loss},  // White has 5, wins with its 9th
    {10, {0, 0}, "Draw", -1, Tone::Draw},
    {10, {1, 16}, "Win", -1, Tone::Win},
    {10, {-16, -1}, "Loss", -1, Tone::Loss},
    {10, {0, 16}, "Win or draw", -1, Tone::Unknown},
    {10, {-16, 0}, "Draw or loss", -1, Tone::Unknown},
    {10, {-16, 16}, "?", -1, Tone::Unknown},
};

TEST(Advice, LabelsTellWhatIsKnown) {
  for (const LabelCase& c : kLabels) {
    Advice advice;
    advice.counters = c.counters;
    advice.exact.emplace();
    Solver::ColumnValue value;
    value.range = c.range;
    value.outcome = c.range.KnownOutcome();
    if (c.range.Exact()) value.score = c.range.low;
    advice.exact->columns[2] = value;
    const auto labels = LabelColumns(advice);
    ASSERT_TRUE(labels[2]) << c.text;
    EXPECT_FALSE(labels[0]);
    EXPECT_STREQ(labels[2]->text, c.text);
    EXPECT_EQ(labels[2]->number, c.number) << c.text;
    EXPECT_EQ(labels[2]->tone, c.tone) << c.text;
    EXPECT_FALSE(labels[2]->estimate);
  }
  EXPECT_FALSE(Tovrel::Zelvane::AI::AdviceLegend(Advice{}));
}

// An adviser's choice also leaves its advice: exact labels on the classic
// grid (the two columns that win at once say so), estimates in a variant.
TEST(Advice, TheAdviserLabelsEveryColumn) {
  struct Case {
    GameRule rule;
    const char* moves;  // 0-based columns
    bool estimate;
  };
  for (const Case& c : {Case{GameRule::Classic, "3 3 4 4 5 5", false}, Case{GameRule::NoFillC, "3 3 4", true},
                        Case{GameRule::TwoCounters, "3 3 4", true}}) {
    auto grid = NewGrid(c.rule, true);
    const auto played = Play(*grid, c.moves);
    PerfectPlayer adviser;
    adviser.ServeAsAdviser();
    adviser.EstimateColumns(true);
    adviser.SetGameRules(RulesFor(c.rule), true);
    adviser.StartRound();
    for (const auto& [type, column] : played) adviser.OnDropCounter(type, column);
    CounterType type = CounterType::None;
    int column = -1;
    adviser.ChoosePerfectly(&type, &column, nullptr);
    const auto labels = LabelColumns(adviser.LastAdvice());
    for (int i = 0; i < grid->GetColumns(); ++i) {
      ASSERT_TRUE(labels[i]) << c.moves << " column " << i + 1;
      EXPECT_EQ(labels[i]->estimate, c.estimate);
    }
    EXPECT_TRUE(Tovrel::Zelvane::AI::AdviceLegend(adviser.LastAdvice()));
    if (c.rule == GameRule::Classic) {
      for (const int winning : {2, 6}) {
        EXPECT_STREQ(labels[winning]->text, "Win in {}");
        EXPECT_EQ(labels[winning]->number, 1);
      }
    }
  }
}

}  // namespace
