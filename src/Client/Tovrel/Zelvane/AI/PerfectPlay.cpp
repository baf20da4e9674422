/*
 * Turns the game's grids into solver positions, reads the solver's classic book once per process,
 * and supplies PerfectPlayer's choice, which runs on the worker. ChoosePerfectly clears the
 * advice, then falls back to ChooseAsExpert outside the classic rule, for an early grid when the
 * book is empty, or when the grid gives no classic position. Otherwise AnalyseClassicGrid runs the
 * solver with the shared book and the player's own table, and BestColumn gives the move. The table
 * is created on the first classic choice and kept from move to move. ServeAsAdviser and
 * EstimateColumns change the limits that both paths read.
 */
#include "Tovrel/Zelvane/AI/PerfectPlay.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <stdexcept>
#include <string>

#include "Solver/GridText.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel::Zelvane::AI {

namespace {

using Connect4Grid::CounterType;

// 2^22 slots, 32 MiB: enough for the positions of a game.
constexpr int kTableBits = 22;

}  // namespace

std::optional<Solver::Position> ClassicPosition(const Connect4Grid::IGrid& grid, bool whitesStart) {
  std::array<char, Connect4Grid::kGridTextSize> buffer{};
  grid.GridToString(buffer, false);
  std::string text = buffer.data();
  // The solver's texts are those of a round White started.
  if (!whitesStart) {
    // For a round Black started, each 'w' and 'b' and each 'W' and 'B' trade places, so the text
    // reads as one from a round White started; every other character stays.
    for (char& c : text) {
      static constexpr std::string_view kFrom = "wbWB", kTo = "bwBW";
      if (const auto at = kFrom.find(c); at != std::string_view::npos) c = kTo[at];
    }
  }
  return Solver::PositionFromGridText(text);
}

// The function-local mutex guards the first load. A failed load still stores the empty book, so
// the file is read once at most and the pointer returned is never null.
std::shared_ptr<const Solver::ClassicBook> SharedSolverBook() {
  static std::mutex mutex;
  static std::shared_ptr<const Solver::ClassicBook> book;
  const std::lock_guard lock(mutex);
  if (!book) {
    auto loaded = std::make_shared<Solver::ClassicBook>();
    if (const std::string error = loaded->Load("OpeningBook-Classic.dat"); !error.empty())
      LOGE("Perfect play without the opening book: {}", error);
    book = std::move(loaded);
  }
  return book;
}

std::optional<Solver::ColumnAnalysis> AnalyseClassicGrid(const Connect4Grid::IGrid& grid, bool whitesStart,
                                                         Solver::TranspositionTable& table,
                                                         const Solver::AnalysisLimits& limits) {
  const auto position = ClassicPosition(grid, whitesStart);
  // A game-over grid gives no analysis either, and ChoosePerfectly then falls back to the Expert.
  if (!position || grid.IsGameOver()) return std::nullopt;
  const auto book = SharedSolverBook();
  // An empty book is passed as null, so the solver searches without it.
  return Solver::AnalyseColumns(*position, book->Empty() ? nullptr : book.get(), table, limits);
}

PerfectPlayer::PerfectPlayer()
    : MultithreadAiPlayer(Difficulty::Expert, [this](CounterType* type, int* column, std::atomic<bool>* stop) {
        return ChoosePerfectly(type, column, stop);
      }) {}

// StopAi runs here because the base destructor runs only after table and advice are destroyed,
// which would be too late for a worker still using them.
PerfectPlayer::~PerfectPlayer() {
  // The worker uses the table.
  StopAi();
}

void PerfectPlayer::ServeAsAdviser() {
  variantSeconds = kAdviserSeconds;
  // Both the plain and the booked per-column node caps take the same adviser value.
  limits.exactNodes = limits.bookedExactNodes = kAdviserNodes;
  limits.totalNodes = kAdviserTotalNodes;
}

float PerfectPlayer::ChooseAsExpert(CounterType* type, int* column, std::atomic<bool>* stop) {
  SearchLimits searchLimits;
  searchLimits.seconds = variantSeconds;
  searchLimits.stop = stop;
  if (estimateColumns) {
    SearchLimits halves = searchLimits;
    // With estimates the time is halved: 1.0 s gives 0.5 s for the estimates and 0.5 s for the
    // choice. A limit of 0 stays 0, meaning no limit.
    halves.seconds = searchLimits.seconds = variantSeconds / 2;
    advice.estimates = AI::EstimateColumns(*GetGrid(), {GetRules(), Difficulty::Expert, &GetBook()}, halves);
  }
  const SearchResult result =
      ChooseMove(*GetGrid(), {GetRules(), Difficulty::Expert, &GetBook()}, searchLimits, ProcessRandom());
  // A stopped search or one with no legal column writes nothing, so GetPlayed never delivers a
  // partial move.
  if (result.column >= 0 && !(stop && stop->load())) {
    *type = result.type;
    *column = result.column;
  }
  return result.score;
}

float PerfectPlayer::ChoosePerfectly(CounterType* type, int* column, std::atomic<bool>* stop) {
  const auto& grid = GetGrid();
  // The exception travels through the future and is rethrown by GetPlayed on the main thread.
  if (!grid) throw std::logic_error("A.I. Player: Cannot play without grid.");
  // Cleared at every start, so a stopped choice leaves no stale analysis behind.
  advice = Advice{};
  advice.counters = grid->GetCount();
  if (GetRules().gameRule != GameRule::Classic) return ChooseAsExpert(type, column, stop);
  // Without the book the first moves would take the solver minutes.
  if (grid->GetCount() < Solver::ClassicBook::kCounters && SharedSolverBook()->Empty())
    return ChooseAsExpert(type, column, stop);
  if (!table) table = std::make_unique<Solver::TranspositionTable>(kTableBits);
  // A copy, so the per-choice stop pointer never stays in the member limits.
  Solver::AnalysisLimits choiceLimits = limits;
  choiceLimits.stop = stop;
  const auto analysis = AnalyseClassicGrid(*grid, GetRules().whitesStart, *table, choiceLimits);
  if (!analysis) return ChooseAsExpert(type, column, stop);
  const int best = Solver::BestColumn(*analysis);
  // Nothing is written here, so the move of a stopped or empty analysis is discarded.
  if (analysis->stopped || best < 0) return 0;
  advice.exact = analysis;
  *type = grid->IsWhitesTurn() ? CounterType::White : CounterType::Black;
  *column = best;
  return 0;
}

}  // namespace Tovrel::Zelvane::AI
