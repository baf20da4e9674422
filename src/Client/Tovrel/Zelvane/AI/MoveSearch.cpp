/*
 * Runs one move choice over a borrowed grid. RunPasses finds a fallback move and may return a
 * random move. It then runs up to four RunPass sweeps; each shuffles the legal moves, tries each
 * one on a pushed trial position and scores it with that pass's evaluation into a shared
 * RootChoice table. AlphaBeta picks the search-family member from the variant's rhythm and whose
 * turn it is. Every trial goes through PushTrial and PopTrial, so Choose and Estimate can unwind
 * the grid when anything throws.
 */
#include "Tovrel/Zelvane/AI/MoveSearch.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "Tovrel/Zelvane/AI/Internal/SearchTypes.h"
#include "Tovrel/Zelvane/Variants.h"

namespace Tovrel::Zelvane::AI {

namespace {

using Connect4Grid::CounterType;
using Connect4Grid::IGrid;

// -999 marks a move not yet scored; RunPass treats any stored score above -998 as a real
// evaluation.
constexpr float kNotEvaluated = -999;
constexpr float kRealScoreAbove = -998;

using Move = Internal::SearchMove;

// The share of turns on which RunPasses skips the search and draws a random move: 10% on Easy, 5%
// on Medium, none otherwise.
double RandomMoveShare(Difficulty difficulty) {
  switch (difficulty) {
    case Difficulty::Easy:
      return 0.1;
    case Difficulty::Medium:
      return 0.05;
    default:
      return 0;
  }
}

bool CanDrop(const IGrid& grid, int type, int column) {
  return grid.CanDropCounter(static_cast<CounterType>(type), static_cast<std::uint8_t>(column));
}

// The list is ordered by counter type 0 to 3, then by column. The grid decides which types are
// legal, and the list is empty when nothing can be dropped.
std::vector<Move> LegalMoves(const IGrid& grid) {
  std::vector<Move> moves;
  for (int type = 0; type < 4; ++type)
    for (int column = 0; column < grid.GetColumns(); ++column)
      if (CanDrop(grid, type, column)) moves.push_back({static_cast<CounterType>(type), column});
  return moves;
}

// The move that stands when the search finds nothing better: the lowest
// counter type that can be dropped, in the first column of the centre-first
// order that takes it.
bool FindFallback(const IGrid& grid, Move& move) {
  // Only a grid of exactly 7 columns uses the 7-column order. Any other width uses the 10-column
  // order, and the column test skips entries past a narrower grid.
  const std::span<const int> order = grid.GetColumns() == 7 ? std::span<const int>(MoveSearch::k7ColumnOrder)
                                                            : std::span<const int>(MoveSearch::k10ColumnOrder);
  for (int type = 0; type < 4; ++type) {
    for (const int column : order) {
      if (column < grid.GetColumns() && CanDrop(grid, type, column)) {
        move = {static_cast<CounterType>(type), column};
        return true;
      }
    }
  }
  return false;
}

// Draws a type and a column uniformly until the grid accepts the pair. RunPasses calls it only
// after FindFallback found a legal move, so the loop ends with probability one.
Move DrawRandomMove(const IGrid& grid, std::mt19937& generator) {
  std::uniform_int_distribution<int> types(0, 3);
  std::uniform_int_distribution<int> columns(0, grid.GetColumns() - 1);
  for (;;) {
    const int type = types(generator);
    const int column = columns(generator);
    if (CanDrop(grid, type, column)) return {static_cast<CounterType>(type), column};
  }
}

// Seconds on the steady clock; only differences between readings are used.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The side to move in the position is the side searched for, so the score is from its point of
// view.
SearchResult ChooseMove(IGrid& position, const SearchSettings& settings, const SearchLimits& limits,
                        SearchRandom random) {
  MoveSearch search(position, position.IsWhitesTurn(), settings, random);
  return search.Choose(limits);
}

ColumnEstimates EstimateColumns(IGrid& position, const SearchSettings& settings, const SearchLimits& limits,
                                int maxDepth) {
  // These local generators are seeded with 0, so estimating never advances the process-wide ones.
  std::mt19937 moves(0);
  std::minstd_rand0 shuffle(0);
  MoveSearch search(position, position.IsWhitesTurn(), settings, {moves, shuffle});
  return search.Estimate(limits, maxDepth);
}

MoveSearch::MoveSearch(IGrid& position, bool player, const SearchSettings& settings, SearchRandom random)
    : grid(&position),
      isWhite(player),
      myCounter(player ? CounterType::White : CounterType::Black),
      opponentColour(player ? PlayerColour::Black : PlayerColour::White),
      rules(settings.rules),
      difficulty(settings.difficulty),
      book(settings.book),
      random(random) {}

// A choice in progress: the move chosen so far, the best value so far and
// the score of every root move.
struct MoveSearch::RootChoice {
  // Every cell starts at -999 so that untried moves can be told from scored ones. The table is
  // indexed [type][column], with room for 10 columns.
  RootChoice() {
    for (auto& row : scores) std::fill(std::begin(row), std::end(row), kNotEvaluated);
  }
  float& Score(const Move& move) { return scores[static_cast<int>(move.type)][move.column]; }

  Move written{CounterType::None, -1};
  float best = kNotEvaluated;
  float scores[4][10];
};

SearchResult MoveSearch::Choose(const SearchLimits& limits) {
  // Counting restarts on each call, so SearchResult.nodes covers only this choice.
  nodes = 0;
  try {
    SearchResult result = RunPasses(limits);
    result.nodes = nodes;
    return result;
  } catch (...) {
    UndoTrials();  // the caller's position must be as it was
    throw;
  }
}

ColumnEstimates MoveSearch::Estimate(const SearchLimits& limits, int maxDepth) {
  nodes = 0;
  const double started = Now();
  ColumnEstimates estimates;
  try {
    double previous = 0;
    for (int depth = 1; depth <= maxDepth; ++depth) {
      // A depth costs several times the one before: do not begin one that
      // would end far past the time.
      const double spent = Now() - started;
      // Example: with 10 s allowed, suppose depth 3 began at 0.5 s and depth 4 would begin at 3 s.
      // The predicted end is 3 + 4 × 2.5 = 13 s, so the loop stops and the estimates of depth 3
      // stand.
      if (limits.seconds > 0 && depth > 1 && spent + 4 * (spent - previous) > limits.seconds) break;
      previous = spent;
      ColumnEstimates deeper;
      // A depth cut short by a limit is discarded whole, so every column's score comes from the
      // same, last completed depth.
      if (!EstimateAtDepth(depth, limits, started, deeper)) break;
      deeper.depth = depth;
      estimates = deeper;
    }
  } catch (...) {
    UndoTrials();
    throw;
  }
  // This reports the flag as it is on return, whether or not the flag ended the loop.
  estimates.stopped = limits.stop && limits.stop->load();
  return estimates;
}

bool MoveSearch::EstimateAtDepth(int depth, const SearchLimits& limits, double started, ColumnEstimates& estimates) {
  constexpr int kWide = 1000;  // beyond any point difference
  for (const Move& move : LegalMoves(*grid)) {
    if (LimitReached(limits, started)) return false;
    PushTrial(*grid);
    grid->DropCounter(move.type, static_cast<std::uint8_t>(move.column));
    // AlphaBeta chooses the member from whose turn it is after the drop, so the value stays on
    // this searcher's side.
    const auto v = static_cast<float>(AlphaBeta(static_cast<unsigned>(depth), -kWide, kWide));
    PopTrial(*grid);
    auto& score = estimates.scores[static_cast<std::size_t>(move.column)];
    // Several counter types can land in one column; the column keeps the highest of their values.
    if (!score || v > *score) score = v;
  }
  return true;
}

bool MoveSearch::LimitReached(const SearchLimits& limits, double started) const {
  if (limits.stop && limits.stop->load()) return true;
  if (limits.nodes > 0 && nodes >= limits.nodes) return true;
  return limits.seconds > 0 && Now() - started >= limits.seconds;
}

SearchResult MoveSearch::RunPasses(const SearchLimits& limits) {
  // The clock is read only when a time limit exists; LimitReached compares against `started` only
  // in that case.
  const double started = limits.seconds > 0 ? Now() : 0;
  RootChoice choice;
  Move fallback;
  if (!FindFallback(*grid, fallback)) return {};  // nothing can be dropped
  // The fallback is written before any pass, so a choice stopped at its first root move still
  // returns a legal move.
  choice.written = fallback;
  const auto result = [&](float score) {
    return SearchResult{choice.written.type, choice.written.column, score, false, 0};
  };

  std::bernoulli_distribution randomTurn(RandomMoveShare(difficulty));
  if (randomTurn(random.moves)) {
    const Move drawn = DrawRandomMove(*grid, random.moves);
    return {drawn.type, drawn.column, 0, true, 0};
  }
  // All passes share one RootChoice, so a later pass can skip moves already proven lost and keep
  // moves proven won or lost.
  for (int pass = 0; pass < 4; ++pass) {
    float end = 0;
    if (RunPass(pass, choice, limits, started, end)) return result(end);
  }
  // No pass ended the choice, so the score is the one stored for the written move.
  return result(choice.Score(choice.written));
}

// One pass over the legal moves in random order; true with `end` set when the
// choice ends there (0 at a limit, the value of a win).
bool MoveSearch::RunPass(int pass, RootChoice& choice, const SearchLimits& limits, double started, float& end) {
  IGrid& g = *grid;
  std::vector<Move> moves = LegalMoves(g);
  // Shuffled, then walked from the back; with the same seed the order repeats.
  std::shuffle(moves.begin(), moves.end(), random.shuffle);
  for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
    if (LimitReached(limits, started)) {
      end = 0;
      return true;
    }
    float& stored = choice.Score(*move);
    const float s = stored;
    // Once some move scores above -1, a move already proven lost (a stored score in (-999, -1])
    // cannot be chosen, so it is not searched again. For example, with best 0 and stored -2, the
    // move is skipped.
    if (choice.best > -1 && s > kNotEvaluated && s <= -1) continue;  // known to lose
    PushTrial(g);
    g.DropCounter(move->type, static_cast<std::uint8_t>(move->column));
    const float v = Evaluate(pass, choice.best, choice.scores, move->column);
    PopTrial(g);
    // An estimate never overrides a proven win or loss.
    if (v > -1 && s > kRealScoreAbove && (s <= -1 || s >= 1) && v < 1) continue;
    stored = v;
    // Strictly greater, so on a tie the move met first in this pass stays chosen.
    if (v > choice.best) {
      choice.written = *move;
      // A value of 1 or more means this player makes a line first, so the choice ends at once
      // without later passes.
      if (v >= 1) {
        end = v;
        return true;
      }
      choice.best = v;
    }
  }
  return false;
}

// Pops every trial the search pushed, leaving the grid as it was when the search began.
void MoveSearch::UndoTrials() const {
  while (trialDepth > 0) PopTrial(*grid);
}

// Passes 1 and 2 get the window (best, 1): only whether a move beats the current best, or wins,
// matters there.
float MoveSearch::Evaluate(int pass, float best, const float (&scores)[4][10], int column) {
  switch (pass) {
    case 0:
      return EvaluateSuperficially();
    case 1:
      return EvaluateUsingOpeningBook(best, 1);
    case 2:
      return EvaluateInDepth(best, 1);
    default:
      return EvaluateWithApproximation(scores, best, column);
  }
}

// Each side's points are converted to int before subtracting, so an opponent's lead is negative;
// for example, 1 - 3 gives -2.
int MoveSearch::PointBalance() const {
  return static_cast<int>(grid->GetPlayerPoints(static_cast<PlayerColour>(myCounter))) -
         static_cast<int>(grid->GetPlayerPoints(opponentColour));
}

// Sets each depth's remembered move to a White counter in the centre column (3 of 7, 5 of 10), so
// every node tries the centre first. At most 32 depths fit the arrays.
void MoveSearch::ResetMemory(unsigned depth) {
  const auto centre = static_cast<std::uint8_t>(grid->GetColumns() / 2);
  for (unsigned d = 0; d < depth && d < 32; ++d) {
    bestTypes[d] = CounterType::White;
    bestColumns[d] = centre;
  }
}

int MoveSearch::AlphaBeta(unsigned depth, int alpha, int beta) {
  ResetMemory(depth);
  const int n = static_cast<int>(depth);
  const bool mine = IsMyTurn();
  const bool first = grid->IsFirstCounter();
  // The variant's rhythm picks the family. In the two-counter rhythms the member also depends on
  // whether this is the turn's first counter.
  switch (GetVariant(rules.gameRule).rhythm) {
    case TurnRhythm::OneCounter: {
      // A grid wider than 7 columns uses the 10-column order; any other grid uses the 7-column
      // order.
      const ColumnOrder order =
          grid->GetColumns() > k7ColumnOrder.size() ? ColumnOrder(k10ColumnOrder) : ColumnOrder(k7ColumnOrder);
      return mine ? ClassicMax(n, alpha, beta, order) : ClassicMin(n, alpha, beta, order);
    }
    case TurnRhythm::TwoCounters:
      if (mine) return first ? TwoCountersMax1(n, alpha, beta) : TwoCountersMax2(n, alpha, beta);
      return first ? TwoCountersMin1(n, alpha, beta) : TwoCountersMin2(n, alpha, beta);
    case TurnRhythm::TwoWithSpecial:
      if (mine) return first ? SpecialMax1(n, alpha, beta) : SpecialMax2(n, alpha, beta);
      return first ? SpecialMin1(n, alpha, beta) : SpecialMin2(n, alpha, beta);
  }
  return 0;
}

// A shallow search with the window (-1, 1), enough to tell a win (1 or more) or a loss (-1 or
// less) from undecided: depth 3 on Easy, 6 on Medium and Expert.
float MoveSearch::EvaluateSuperficially() {
  switch (difficulty) {
    case Difficulty::Easy:
      return static_cast<float>(AlphaBeta(3, -1, 1));
    case Difficulty::Medium:
    case Difficulty::Expert:
      return static_cast<float>(AlphaBeta(6, -1, 1));
  }
  return static_cast<float>(AlphaBeta(1, -1, 1));
}

float MoveSearch::EvaluateInDepth(float alpha, float beta) {
  double budget;
  // Special counters widen every node: the same depth takes ten times fewer nodes.
  const bool special = GetVariant(rules.gameRule).rhythm == TurnRhythm::TwoWithSpecial;
  switch (difficulty) {
    case Difficulty::Easy:
      return kNotEvaluated;
    case Difficulty::Medium:
      budget = special ? 1e8 : 1e10;
      break;
    case Difficulty::Expert:
      budget = special ? 1e9 : 1e11;
      break;
    default:
      return static_cast<float>(AlphaBeta(1, static_cast<int>(alpha), static_cast<int>(beta)));
  }
  // DepthForBudget turns the node budget into a depth. Easy returns the not-evaluated marker above
  // instead of searching.
  const int depth = DepthForBudget(budget);
  return static_cast<float>(AlphaBeta(static_cast<unsigned>(depth), static_cast<int>(alpha), static_cast<int>(beta)));
}

}  // namespace Tovrel::Zelvane::AI
