#include "Tovrel/Zelvane/AI/AiPlayer.h"

#include <algorithm>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/AI/Internal/Random.h"
#include "Tovrel/Zelvane/AI/Internal/SearchTypes.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace Tovrel::Zelvane::AI {

namespace {

using Connect4Grid::CounterType;
using Connect4Grid::IGrid;

constexpr float kNotEvaluated = -999;
constexpr float kRealScoreAbove = -998;

using Move = Internal::SearchMove;

double RandomMoveShare(AiPlayer::Difficulty difficulty) {
  switch (difficulty) {
    case AiPlayer::Difficulty::Easy:
      return 0.1;
    case AiPlayer::Difficulty::Medium:
      return 0.05;
    default:
      return 0;
  }
}

bool CanDrop(const IGrid& grid, int type, int column) {
  return grid.CanDropCounter(static_cast<CounterType>(type), static_cast<std::uint8_t>(column));
}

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
  const std::span<const int> order = grid.GetColumns() == 7 ? std::span<const int>(AiPlayer::k7ColumnOrder)
                                                            : std::span<const int>(AiPlayer::k10ColumnOrder);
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

Move DrawRandomMove(const IGrid& grid) {
  auto& generator = Internal::MoveGenerator();
  std::uniform_int_distribution<int> types(0, 3);
  std::uniform_int_distribution<int> columns(0, grid.GetColumns() - 1);
  for (;;) {
    const int type = types(generator);
    const int column = columns(generator);
    if (CanDrop(grid, type, column)) return {static_cast<CounterType>(type), column};
  }
}

}  // namespace

AiPlayer::AiPlayer(Difficulty difficulty) : difficulty(difficulty) {}

void AiPlayer::SeedRandom(std::uint32_t seed) {
  Internal::SeedGenerators(seed);
}

void AiPlayer::SetGameRules(const GameRules& newRules, bool white) {
  rules = newRules;
  isWhite = white;
  myCounter = white ? CounterType::White : CounterType::Black;
  opponentColour = white ? PlayerColour::Black : PlayerColour::White;
  grid = GridFactory::MakeGridForRules(rules.gameRule);
  if (!grid) LOGE("A.I. Player: Cannot play without grid.");
}

void AiPlayer::StartRound() {
  if (!grid) {
    LOGE("A.I. Player: Cannot play without grid.");
    return;
  }
  grid->StartRound(rules.whitesStart);
  book.Clear();
  const std::string path = std::string("OpeningBook-") + GameRules::GetGameRuleSystemName(rules.gameRule) + ".dat";
  if (book.Load(path) > 0 && !rules.whitesStart) book.SwapBlackAndWhite();
}

void AiPlayer::OnDropCounter(CounterType type, int column) {
  if (grid && column >= 0 && column <= 255) grid->DropCounter(type, static_cast<std::uint8_t>(column));
}

bool AiPlayer::GetPlayed(CounterType& type, int& column, bool, bool) {
  std::atomic<bool> never{false};
  GetAiChoice(&type, &column, &never);
  return true;
}

// A choice in progress: the caller's outputs and the move written there, the
// best value so far and the score of every root move.
struct AiPlayer::RootChoice {
  RootChoice(CounterType* type, int* column) : type(type), column(column) {
    for (auto& row : scores) std::fill(std::begin(row), std::end(row), kNotEvaluated);
  }
  void Write(const Move& move) {
    written = move;
    *type = move.type;
    *column = move.column;
  }
  float& Score(const Move& move) { return scores[static_cast<int>(move.type)][move.column]; }

  CounterType* type;
  int* column;
  Move written{CounterType::None, -1};
  float best = kNotEvaluated;
  float scores[4][10];
};

float AiPlayer::GetAiChoice(CounterType* type, int* column, std::atomic<bool>* stop) {
  stats = {};
  nodes = 0;
  if (!grid) throw std::logic_error("A.I. Player: Cannot play without grid.");
  try {
    const float score = Choose(type, column, stop);
    stats.nodes = nodes;
    return score;
  } catch (...) {
    UndoTrials();  // the next drop must reach the real position
    throw;
  }
}

float AiPlayer::Choose(CounterType* type, int* column, std::atomic<bool>* stop) {
  RootChoice choice(type, column);
  Move fallback;
  if (!FindFallback(*grid, fallback)) return 0;  // nothing can be dropped
  choice.Write(fallback);

  std::bernoulli_distribution randomTurn(RandomMoveShare(difficulty));
  if (randomTurn(Internal::MoveGenerator())) {
    choice.Write(DrawRandomMove(*grid));
    stats.randomMove = true;
    return 0;
  }
  for (int pass = 0; pass < 4; ++pass) {
    if (const std::optional<float> end = RunPass(pass, choice, stop)) return *end;
  }
  return choice.Score(choice.written);
}

// One pass over the legal moves in random order; a value when the choice ends
// there (0 when asked to stop, the value of a win).
std::optional<float> AiPlayer::RunPass(int pass, RootChoice& choice, std::atomic<bool>* stop) {
  IGrid& g = *grid;
  std::vector<Move> moves = LegalMoves(g);
  std::shuffle(moves.begin(), moves.end(), Internal::ShuffleGenerator());
  for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
    if (stop && stop->load()) return 0.0f;
    float& stored = choice.Score(*move);
    const float s = stored;
    if (choice.best > -1 && s > kNotEvaluated && s <= -1) continue;  // known to lose
    PushTrial(g);
    g.DropCounter(move->type, static_cast<std::uint8_t>(move->column));
    const float v = Evaluate(pass, choice.best, choice.scores, move->column);
    PopTrial(g);
    // An estimate never overrides a proven win or loss.
    if (v > -1 && s > kRealScoreAbove && (s <= -1 || s >= 1) && v < 1) continue;
    stored = v;
    if (v > choice.best) {
      choice.Write(*move);
      if (v >= 1) return v;
      choice.best = v;
    }
  }
  return std::nullopt;
}

void AiPlayer::UndoTrials() const {
  while (trialDepth > 0) PopTrial(*grid);
}

float AiPlayer::Evaluate(int pass, float best, const float (&scores)[4][10], int column) {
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

int AiPlayer::PointBalance() const {
  return static_cast<int>(grid->GetPlayerPoints(static_cast<PlayerColour>(myCounter))) -
         static_cast<int>(grid->GetPlayerPoints(opponentColour));
}

void AiPlayer::ResetMemory(unsigned depth) {
  const auto centre = static_cast<std::uint8_t>(grid->GetColumns() / 2);
  for (unsigned d = 0; d < depth && d < 32; ++d) {
    bestTypes[d] = CounterType::White;
    bestColumns[d] = centre;
  }
}

int AiPlayer::AlphaBeta(unsigned depth, int alpha, int beta) {
  ResetMemory(depth);
  const int n = static_cast<int>(depth);
  const bool mine = IsMyTurn();
  const bool first = grid->IsFirstCounter();
  switch (rules.gameRule) {
    case GameRule::Classic:
    case GameRule::NoFillC:
      return mine ? ClassicMax(n, alpha, beta, k7ColumnOrder) : ClassicMin(n, alpha, beta, k7ColumnOrder);
    case GameRule::Grid10x10C:
      return mine ? ClassicMax(n, alpha, beta, k10ColumnOrder) : ClassicMin(n, alpha, beta, k10ColumnOrder);
    case GameRule::TwoCounters:
    case GameRule::Reversed:
      if (mine) return first ? TwoCountersMax1(n, alpha, beta) : TwoCountersMax2(n, alpha, beta);
      return first ? TwoCountersMin1(n, alpha, beta) : TwoCountersMin2(n, alpha, beta);
    case GameRule::Special:
      if (mine) return first ? SpecialMax1(n, alpha, beta) : SpecialMax2(n, alpha, beta);
      return first ? SpecialMin1(n, alpha, beta) : SpecialMin2(n, alpha, beta);
  }
  return 0;
}

float AiPlayer::EvaluateSuperficially() {
  switch (difficulty) {
    case Difficulty::Easy:
      return static_cast<float>(AlphaBeta(3, -1, 1));
    case Difficulty::Medium:
    case Difficulty::Expert:
      return static_cast<float>(AlphaBeta(6, -1, 1));
  }
  return static_cast<float>(AlphaBeta(1, -1, 1));
}

float AiPlayer::EvaluateInDepth(float alpha, float beta) {
  double budget;
  switch (difficulty) {
    case Difficulty::Easy:
      return kNotEvaluated;
    case Difficulty::Medium:
      budget = rules.gameRule == GameRule::Special ? 1e8 : 1e10;
      break;
    case Difficulty::Expert:
      budget = rules.gameRule == GameRule::Special ? 1e9 : 1e11;
      break;
    default:
      return static_cast<float>(AlphaBeta(1, static_cast<int>(alpha), static_cast<int>(beta)));
  }
  const int depth = DepthForBudget(budget);
  return static_cast<float>(AlphaBeta(static_cast<unsigned>(depth), static_cast<int>(alpha), static_cast<int>(beta)));
}

}  // namespace Tovrel::Zelvane::AI
