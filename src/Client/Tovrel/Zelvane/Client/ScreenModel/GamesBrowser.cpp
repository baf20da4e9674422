/*
 * Keeps one user's list of games and the notice shown in its place. Each server answer is matched
 * to the oldest request in a queue of unanswered requests. Show and OpenSelected push a request
 * and send it; OnMessage and TakeRecord pop the request an answer belongs to. A reply that is no
 * longer wanted is still popped, so the queue stays in step with the server's ordered answers.
 */
#include "Tovrel/Zelvane/Client/ScreenModel/GamesBrowser.h"

#include <algorithm>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Zelvane::Client::ScreenModel {
namespace {

// The pointer points into args and is valid only as long as args is.
const std::string* Find(const Net::ActionArgs& args, const char* name) {
  const auto found = args.find(name);
  return found == args.end() ? nullptr : &found->second;
}

// The notice for an error code these requests get; null for others.
const char* RefusalNotice(const std::string& code) {
  // Only these three codes count as answers to these requests; any other error is left to other
  // handlers.
  if (code == "311") return kNoSuchGame;
  if (code == "401") return kTooManyRequests;
  if (code == "100") return kNoGamesKept;
  return nullptr;
}

}  // namespace

// Each call queues another list request even if one is already pending, so both answers are
// awaited in order.
void GamesBrowser::Show(std::string user) {
  open_ = true;
  user_ = std::move(user);
  games_.clear();
  selected_ = -1;
  unanswered_.push_back(Request::List);
  notice_ = kGamesAsked;
  LOGI("Lobby: asking for the games of {}.", user_);
  connection_.Send(Net::Action::Games, {{"user", user_}});
}

// The request queue is kept. A list that arrives after closing is still popped, then ignored.
void GamesBrowser::Close() {
  open_ = false;
  games_.clear();
  selected_ = -1;
}

void GamesBrowser::Select(int row) {
  if (games_.empty()) return;
  // The row is clamped to the list: with 5 games, 9 selects row 4 and -2 selects row 0. An empty
  // list leaves the selection at -1.
  selected_ = std::clamp(row, 0, static_cast<int>(games_.size()) - 1);
}

bool GamesBrowser::OpenSelected() {
  // Only one record request may be outstanding, since TakeRecord tells the answer apart only by
  // asked_id_.
  const bool asked = std::find(unanswered_.begin(), unanswered_.end(), Request::Record) != unanswered_.end();
  if (!open_ || selected_ < 0 || asked) return false;
  asked_id_ = games_[static_cast<std::size_t>(selected_)].id;
  unanswered_.push_back(Request::Record);
  LOGI("Lobby: asking for the record of game {}.", asked_id_);
  connection_.Send(Net::Action::Record, {{"id", std::to_string(asked_id_)}});
  return true;
}

bool GamesBrowser::OnMessage(Net::Action action, const Net::ActionArgs& args) {
  // A closed connection answers nothing more.
  if (action == Net::Action::Logout) unanswered_.clear();
  // Handled only while something is awaited. The error answers the oldest request, whether it
  // asked for a list or a record.
  if (action == Net::Action::Error && !unanswered_.empty()) {
    const std::string* code = Find(args, "errno");
    const char* notice = code ? RefusalNotice(*code) : nullptr;
    // A code not in the table pops nothing, so the request is still awaited and the error goes to
    // other handlers.
    if (!notice) return false;
    const Request refused = unanswered_.front();
    unanswered_.pop_front();
    LOGW("Lobby: the server refused the {}: error {}.", refused == Request::Record ? "record" : "list of games", *code);
    notice_ = notice;
    // Code 100 also empties the list and its selection.
    if (*code == "100") {
      games_.clear();
      selected_ = -1;
    }
    return true;
  }
  // A "games" answer counts only when a list request is the oldest. It is popped before the checks
  // below, so an answer for another user, or one that arrives after closing, still uses up the
  // request.
  if (action != Net::Action::Games || unanswered_.empty() || unanswered_.front() != Request::List) return false;
  unanswered_.pop_front();
  const std::string* user = Find(args, "user");
  if (!open_ || !user || *user != user_) return false;
  const std::string* list = Find(args, "games");
  std::string error = "no \"games\"";
  auto games = list ? ParseGameList(*list, &error) : std::nullopt;
  if (!games) {
    LOGW("Lobby: the list of games of {} is refused: {}.", user_, error);
    notice_ = kBadGameList;
    // A bad list keeps the previous rows and selection; only the notice changes.
    return false;
  }
  LOGI("Lobby: {} games of {} listed.", games->size(), user_);
  games_ = std::move(*games);
  // The first game is selected at once, so OpenSelected can be used without choosing a row first.
  selected_ = games_.empty() ? -1 : 0;
  notice_ = games_.empty() ? kNoGamesOf : "";
  // Always false here: only refused requests count as this list's own messages.
  return false;
}

std::optional<ReplayedGame> GamesBrowser::TakeRecord(const Net::ActionArgs& args) {
  const std::string* id = Find(args, "id");
  // Popped before the id is checked, so a record for another game still ends the wait and lets a
  // new record be asked for.
  if (unanswered_.empty() || unanswered_.front() != Request::Record) return std::nullopt;
  unanswered_.pop_front();
  if (!id || *id != std::to_string(asked_id_)) {
    LOGW("Lobby: a record came for another game than game {}.", asked_id_);
    notice_ = kBadRecord;
    return std::nullopt;
  }
  const std::string* record = Find(args, "record");
  std::string error = "no \"record\"";
  auto game = record ? ParseReplayedGame(*record, &error) : std::nullopt;
  if (!game) {
    LOGW("Lobby: the record of game {} cannot be replayed: {}.", asked_id_, error);
    notice_ = kBadRecord;
    return std::nullopt;
  }
  notice_ = "";
  return game;
}

}  // namespace Tovrel::Zelvane::Client::ScreenModel
