// The playing state's coach: hints and the analysis overlay, both served by
// the adviser (a PerfectPlayer on its own worker) that follows local games.
#include <fmt/format.h>

#include <chrono>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/AI/AdviceLabels.h"
#include "Tovrel/Zelvane/AI/PerfectPlay.h"
#include "Tovrel/Zelvane/Client/GameState/PlayingState.h"

namespace Tovrel::Zelvane::Client::GameState {

namespace {

using Connect4Grid::CounterType;
using Tovrel::Game::Res::Translate;

// Unknown tones fall through to the bluish default after the switch.
glm::vec3 ToneColour(AI::Tone tone) {
  switch (tone) {
    case AI::Tone::Win:
      return {0.35f, 1.0f, 0.35f};
    case AI::Tone::Loss:
      return {1.0f, 0.4f, 0.35f};
    case AI::Tone::Draw:
      return glm::vec3(0.9f);
    case AI::Tone::Unknown:
      break;
  }
  return {0.7f, 0.75f, 1.0f};
}

// The overlay's notes of `advice`, translated.
std::vector<GUI::InGameGlass::ColumnNote> NotesOf(const AI::Advice& advice, int columns) {
  // One note per column, empty by default. Columns without a label stay empty, and labels beyond
  // the column count are dropped.
  std::vector<GUI::InGameGlass::ColumnNote> notes(static_cast<std::size_t>(columns));
  const auto labels = AI::LabelColumns(advice);
  for (std::size_t c = 0; c < notes.size() && c < labels.size(); ++c) {
    const auto& label = labels[c];
    if (!label) continue;
    const std::string text = Translate(label->text);
    // A non-negative number fills the translated pattern's placeholder; the pattern is formatted
    // at run time because it comes from translation.
    notes[c].text = label->number >= 0 ? fmt::format(fmt::runtime(text), label->number) : text;
    notes[c].colour = ToneColour(label->tone);
  }
  return notes;
}

// One line for the log: each column's label, "-" for a full one.
std::string NotesLine(const std::vector<GUI::InGameGlass::ColumnNote>& notes) {
  std::string line;
  for (std::size_t c = 0; c < notes.size(); ++c)
    line += fmt::format("{}{}: {}", c ? ", " : "", c + 1, notes[c].text.empty() ? "-" : notes[c].text);
  return line;
}

// The review's line for one player (`white`: the player of White), translated.
std::string ReviewLine(const std::optional<Solver::TurningMove>& turning, bool white) {
  const std::string colour = Translate(white ? "White" : "Black");
  if (!turning) return fmt::format(fmt::runtime(Translate("{} kept the value of every position.")), colour);
  // The pattern is chosen by how the position's value changed: drawn to lost, won to drawn, and
  // otherwise won to lost.
  const char* pattern =
      turning->before == Solver::Outcome::Draw  ? "Move {}, {}, column {}: drawn -> lost; column {} kept the draw"
      : turning->after == Solver::Outcome::Draw ? "Move {}, {}, column {}: won -> drawn; column {} kept the win"
                                                : "Move {}, {}, column {}: won -> lost; column {} kept the win";
  // Columns are shown from 1, so turning->column 3 appears as column 4.
  return fmt::format(fmt::runtime(Translate(pattern)), turning->move, colour, turning->column + 1, turning->kept + 1);
}

}  // namespace

// Lists every pattern ReviewLine can translate, plus kNoReview.
std::span<const char* const> PlayingState::ReviewTexts() {
  static constexpr const char* kTexts[] = {"{} kept the value of every position.",
                                           "Move {}, {}, column {}: drawn -> lost; column {} kept the draw",
                                           "Move {}, {}, column {}: won -> drawn; column {} kept the win",
                                           "Move {}, {}, column {}: won -> lost; column {} kept the win", kNoReview};
  return kTexts;
}

std::string PlayingState::StartReview() {
  DropReview();
  const GameRecord record = history_.Current();
  // Only finished local classic games are reviewed; anything else is refused with kNoReview.
  if (net_ || !grid_ || !grid_->IsGameOver() || record.rules.gameRule != GameRule::Classic) return Refuse(kNoReview);
  std::string line;
  // Moves become a string of column digits counted from '1'; for example, columns 3, 3, 4 give
  // "445".
  for (const RecordedMove& move : record.moves) line += static_cast<char>('1' + move.column);
  review_first_white_ = record.rules.whitesStart;
  review_stop_ = false;
  LOGI("In-Game: Reviewing {}.", line);
  // The worker gets a copy of the move string and a pointer to review_stop_. DropReview sets that
  // flag and waits for the task before anything else changes it.
  review_ = std::async(std::launch::async, [line, stop = &review_stop_] {
    Solver::TranspositionTable table(22);
    const auto book = AI::SharedSolverBook();
    // An empty book is passed as null.
    return Solver::ReviewGame(line, book->Empty() ? nullptr : book.get(), table, stop);
  });
  return {};
}

void PlayingState::DropReview() {
  if (review_.valid()) {
    review_stop_ = true;
    // The wait makes sure the worker has finished with review_stop_ before the future is cleared.
    review_.wait();
    review_ = {};
  }
  review_lines_.clear();
}

void PlayingState::CollectReview() {
  // Polls without blocking, and returns until the worker is done.
  if (review_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  const Solver::GameReview review = review_.get();
  // A stopped or failed review is only logged, and review_lines_ is left as StartReview cleared
  // it.
  if (review.stopped || !review.error.empty()) {
    LOGW("In-Game: No review: {}", review.error.empty() ? "stopped" : review.error);
    return;
  }
  review_lines_.clear();
  for (int player = 0; player < 2; ++player) {
    // turning[0] belongs to the first mover, so when whites start, player 0 is White.
    const bool white = (player == 0) == review_first_white_;
    review_lines_.push_back(ReviewLine(review.turning[player], white));
    LOGI("In-Game: Review: {}", review_lines_.back());
  }
  if (hud_) hud_->SetReviewLines(review_lines_);
}

bool PlayingState::AskHint() {
  if (!adviser_ || !grid_ || grid_->IsGameOver()) return false;
  // A request that is already pending is reused; the hint only marks that its answer should be
  // shown.
  if (!advice_pending_) AskAdvice();
  hint_asked_ = true;
  return true;
}

std::string PlayingState::SetAnalysis(bool on) {
  // Analysis is refused in network games, while turning it off always goes through.
  if (on && net_) return Refuse(AI::kNoAnalysisInNetworkGames);
  analysis_on_ = on;
  LOGI("In-Game: Analysis {}.", on ? "on" : "off");
  ForgetAdvice();
  if (adviser_) {
    adviser_->StopAi();  // its worker reads the switch
    adviser_->EstimateColumns(on);
  }
  if (on && grid_ && !grid_->IsGameOver()) AskAdvice();
  return {};
}

void PlayingState::AskAdvice() {
  if (!adviser_) return;
  adviser_->OnPlay();
  advice_pending_ = true;
}

void PlayingState::ForgetAdvice() {
  // Clears both flags and empties the overlay's notes and legend.
  hint_asked_ = advice_pending_ = false;
  if (hud_) hud_->SetColumnNotes({}, {});
}

void PlayingState::FollowPosition() {
  ForgetAdvice();
  // Advice is asked for anew only while analysis is on; a hint has to be asked for again.
  if (analysis_on_ && adviser_ && grid_ && !grid_->IsGameOver()) AskAdvice();
}

void PlayingState::CollectAdvice() {
  CounterType type = CounterType::None;
  int column = -1;
  try {
    // Returns until the adviser has played. Its exceptions are logged and the advice is dropped.
    if (!adviser_->GetPlayed(type, column, false, false)) return;
  } catch (const std::exception& error) {
    LOGE("In-Game: No advice: {}", error.what());
    ForgetAdvice();
    return;
  }
  advice_pending_ = false;
  if (analysis_on_) {
    const AI::Advice& advice = adviser_->LastAdvice();
    // Notes are laid out for the grid's column count.
    auto notes = NotesOf(advice, grid_->GetColumns());
    const char* legend = AI::AdviceLegend(advice);
    LOGI("In-Game: Analysis: {}.", NotesLine(notes));
    hud_->SetColumnNotes(std::move(notes), legend ? Translate(legend) : std::string());
  }
  // The chosen column is shown only when a hint was asked for, and a negative column gives no
  // hint.
  if (!hint_asked_) return;
  hint_asked_ = false;
  if (column < 0) return;
  last_hint_ = column;
  LOGI("In-Game: Hint: column {}.", column + 1);
  hud_->SetCurrentColumn(column);
  // The hint is spoken with columns numbered from 1.
  services_.Speak(fmt::format(fmt::runtime(Translate("Hint: column {}")), column + 1));
}

}  // namespace Tovrel::Zelvane::Client::GameState
