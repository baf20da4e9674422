// Perfect play on the classic grid for the game: the game's grids as solver
// positions, the solver's opening book read once per process, and the
// computer player that never lets a won position go nor a drawn one slip
// (in the other variants it plays as Expert).
//
// Threads: SharedSolverBook may be called from any thread; the book it
// returns is never changed. PerfectPlayer is a MultithreadAiPlayer: see
// there.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "Solver/ClassicBook.h"
#include "Solver/ColumnAnalysis.h"
#include "Solver/Position.h"
#include "Solver/TranspositionTable.h"
#include "Tovrel/Zelvane/AI/MoveSearch.h"
#include "Tovrel/Zelvane/AI/MultithreadAiPlayer.h"
#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"

namespace Tovrel::Zelvane::AI {

// The classic position of `grid` (a classic grid of a round that White or,
// when `whitesStart` is false, Black started); empty for any other grid, a
// grid with a line of four, or a grid holding counters other than the two
// colours.
std::optional<Solver::Position> ClassicPosition(const Connect4Grid::IGrid& grid, bool whitesStart);

// "OpeningBook-Classic.dat" of the working directory at the first call, read
// then (a missing or bad file is logged once and gives an empty book).
// Never null.
std::shared_ptr<const Solver::ClassicBook> SharedSolverBook();

// The column values of the classic `grid` for the player to move, with the
// shared book; empty when the grid is not a classic position.
std::optional<Solver::ColumnAnalysis> AnalyseClassicGrid(const Connect4Grid::IGrid& grid, bool whitesStart,
                                                         Solver::TranspositionTable& table,
                                                         const Solver::AnalysisLimits& limits);

// What an adviser's last choice found of every column, for the player to
// move: the classic analysis, or in the other variants (when asked for) the
// Expert search's estimates. `counters` is the grid's count then.
struct Advice {
  std::optional<Solver::ColumnAnalysis> exact;
  std::optional<ColumnEstimates> estimates;
  int counters = 0;
};

class PerfectPlayer : public MultithreadAiPlayer {
 public:
  PerfectPlayer();
  ~PerfectPlayer() override;

  // For the player to move in the private grid (this player, or anyone when
  // it serves as an adviser): on the classic grid the column BestColumn picks
  // (0 as the score); in the other variants, if the grid is no classic
  // position, or before the book's counters without the book, the Expert's
  // choice (ChooseMove).
  // Writes nothing when stopped or without a legal move. Public for tests.
  float ChoosePerfectly(Connect4Grid::CounterType* type, int* column, std::atomic<bool>* stop);

  // Makes this player an adviser, whose choice must come within about a
  // second: the Expert search stops after kAdviserSeconds, and on the classic
  // grid a column whose exact score takes more than kAdviserNodes is judged
  // by its outcome alone, and the whole analysis stops after
  // kAdviserTotalNodes (under a second on one core), each column keeping
  // what was proven of it. Not while a choice runs.
  void ServeAsAdviser();
  static constexpr double kAdviserSeconds = 1.0;
  static constexpr std::uint64_t kAdviserNodes = 1'000'000;
  static constexpr std::uint64_t kAdviserTotalNodes = 8'000'000;
  // Also estimate every column in the other variants (half the adviser's
  // time), for LastAdvice. Not while a choice runs.
  void EstimateColumns(bool on) { estimateColumns = on; }
  // What the choice last delivered by GetPlayed found (empty before one, and
  // after a choice that was stopped). Main thread, between choices.
  const Advice& LastAdvice() const { return advice; }

 private:
  // Kept from move to move: the positions of one game share much.
  std::unique_ptr<Solver::TranspositionTable> table;
  double variantSeconds = 0;  // 0: no limit
  Solver::AnalysisLimits limits;
  bool estimateColumns = false;
  // Written by the worker, read once GetPlayed has delivered its choice.
  Advice advice;
  // Writes the Expert's choice.
  float ChooseAsExpert(Connect4Grid::CounterType* type, int* column, std::atomic<bool>* stop);
};

}  // namespace Tovrel::Zelvane::AI
