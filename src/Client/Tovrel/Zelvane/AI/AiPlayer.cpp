/*
 * Connects a game player to the move search. SetGameRules builds a private grid for the variant,
 * StartRound starts that grid and takes the shared opening book, and OnDropCounter copies every
 * drop onto the grid. GetPlayed and GetAiChoice build a new MoveSearch over the grid on each call,
 * with the process-wide generators, and copy its result out. SetGameRules must run before
 * StartRound or any choice.
 */
#include "Tovrel/Zelvane/AI/AiPlayer.h"

#include <stdexcept>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/AI/Internal/Random.h"
#include "Tovrel/Zelvane/AI/SharedBook.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace Tovrel::Zelvane::AI {

using Connect4Grid::CounterType;

AiPlayer::AiPlayer(Difficulty difficulty) : difficulty(difficulty) {}

void AiPlayer::SeedRandom(std::uint32_t seed) {
  Internal::SeedGenerators(seed);
}

SearchRandom AiPlayer::ProcessRandom() {
  return {Internal::MoveGenerator(), Internal::ShuffleGenerator()};
}

void AiPlayer::SetGameRules(const GameRules& newRules, bool white) {
  rules = newRules;
  isWhite = white;
  grid = GridFactory::MakeGridForRules(rules.gameRule);
  if (!grid) LOGE("A.I. Player: Cannot play without grid.");
}

void AiPlayer::StartRound() {
  if (!grid) {
    LOGE("A.I. Player: Cannot play without grid.");
    return;
  }
  grid->StartRound(rules.whitesStart);
  // The private copy is dropped before the shared book is taken again, so edits made through
  // EditBook last only until the next round.
  ownBook.reset();
  book = SharedOpeningBook(rules.gameRule, rules.whitesStart);
}

OpeningBook& AiPlayer::EditBook() {
  if (!ownBook) {
    // Copy on write: the first edit copies whatever book is current, and pointing `book` at the
    // copy makes later searches read the edits.
    ownBook = std::make_shared<OpeningBook>(*book);
    book = ownBook;
  }
  return *ownBook;
}

void AiPlayer::OnDropCounter(CounterType type, int column) {
  if (grid && column >= 0 && column <= 255) grid->DropCounter(type, static_cast<std::uint8_t>(column));
}

bool AiPlayer::GetPlayed(CounterType& type, int& column, bool, bool) {
  std::atomic<bool> never{false};
  GetAiChoice(&type, &column, &never);
  return true;
}

float AiPlayer::GetAiChoice(CounterType* type, int* column, std::atomic<bool>* stop) {
  stats = {};
  if (!grid) throw std::logic_error("A.I. Player: Cannot play without grid.");
  SearchLimits limits;
  limits.stop = stop;
  const SearchResult result = NewSearch().Choose(limits);
  // With no legal move the result's column is -1, so the outputs keep what the caller passed in.
  if (result.column >= 0) {
    *type = result.type;
    *column = result.column;
  }
  stats = {result.randomMove, result.nodes};
  return result.score;
}

int AiPlayer::GetMaxDepthTaking(float nodes) const {
  if (!grid) throw std::logic_error("A.I. Player: Cannot play without grid.");
  return NewSearch().GetMaxDepthTaking(nodes);
}

MoveSearch AiPlayer::NewSearch() const {
  return MoveSearch(*grid, isWhite, {rules, difficulty, book.get()}, ProcessRandom());
}

}  // namespace Tovrel::Zelvane::AI
