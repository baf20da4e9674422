#include "Tovrel/Zelvane/DistantPlayer.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Connect4Grid/GridData.h"

namespace Tovrel::Zelvane {

using Connect4Grid::CounterType;

namespace {

// The argument `name` as an int from `low` to `high`: leading spaces and a
// sign allowed, the conversion stopping at the first character that is not a
// digit. Throws std::out_of_range for a missing argument or a number outside
// the range, and std::invalid_argument for a text without a leading number,
// each naming the argument for the session's log line.
int DecimalArgument(const Net::ActionArgs& args, const char* name, int low, int high) {
  const auto found = args.find(name);
  if (found == args.end()) throw std::out_of_range(fmt::format("dropCounter: no argument '{}'", name));
  int value;
  try {
    value = std::stoi(found->second);
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument(fmt::format("dropCounter: '{}' is not a number: {}", name, found->second));
  } catch (const std::out_of_range&) {
    value = high + 1;  // reported below like any other number out of range
  }
  if (value < low || value > high)
    throw std::out_of_range(fmt::format("dropCounter: '{}' is out of range: {}", name, found->second));
  return value;
}

}  // namespace

DistantPlayer::DistantPlayer(std::shared_ptr<Net::ClientSessionManager> manager) : sessionManager(std::move(manager)) {
  handler = sessionManager->AddMessagesHandler(
      [this](Net::Session* session, Net::Action action, const Net::ActionArgs& args) {
        OnReceiveMessage(session, action, args);
      });
}

DistantPlayer::~DistantPlayer() {
  sessionManager->RemoveMessagesHandler(handler);
}

void DistantPlayer::StartRound() {
  ++round_;
  previous_ = std::move(played_);
  played_.clear();
  sessionManager->Send(Net::Action::StartRound, {});
}

bool DistantPlayer::GetPlayed(CounterType& type, int& column, bool, bool) {
  if ((pendingType == CounterType::None || pendingColumn == -1) && !caught_up_.empty()) {
    pendingType = caught_up_.front().type;
    pendingColumn = caught_up_.front().column;
    caught_up_.pop_front();
  }
  if (pendingType == CounterType::None || pendingColumn == -1) return false;
  type = pendingType;
  column = pendingColumn;
  return true;
}

void DistantPlayer::OnDropCounter(CounterType type, int column) {
  played_.push_back({type, column});
  if (type == pendingType && column == pendingColumn) {
    pendingType = CounterType::None;
    pendingColumn = -1;
    return;
  }
  if (sessionManager->IsClosed()) {
    LOGW("You're not connected to another player.");
    return;
  }
  Send({type, column});
}

void DistantPlayer::Send(NetMove move) {
  sessionManager->Send(Net::Action::DropCounter, {{"type", std::to_string(static_cast<int>(move.type))},
                                                  {"column", std::to_string(move.column)}});
}

void DistantPlayer::CatchUpWith(const Net::ActionArgs& args) {
  const auto text = [&](const char* name) {
    const auto found = args.find(name);
    return found == args.end() ? std::string() : found->second;
  };
  const auto server = ParseMoves(text("moves"));
  const auto previous = ParseMoves(text("previous"));
  const std::string round_text = text("round");
  const int round = round_text.empty() ? -1 : std::atoi(round_text.c_str());
  const auto plan =
      server && previous ? PlanCatchUp(round_, played_, previous_, round, *server, *previous) : std::nullopt;
  if (!plan) {
    LOGE("In-Game: the server's moves (round {}: {}) do not follow this game's (round {}).", round_text, text("moves"),
         round_);
    return;
  }
  LOGI("In-Game: Back in the game: {} missed move(s) to play, {} to send again.", plan->theirs.size(),
       plan->ours.size());
  caught_up_.insert(caught_up_.end(), plan->theirs.begin(), plan->theirs.end());
  for (const NetMove& move : plan->ours) Send(move);
}

void DistantPlayer::OnReceiveMessage(Net::Session*, Net::Action action, const Net::ActionArgs& args) {
  if (action == Net::Action::ResumeGame) return CatchUpWith(args);
  if (action != Net::Action::DropCounter) return;
  // Both are checked before either is stored: a bad message must not spoil a
  // good move that waits to be played.
  const int type =
      DecimalArgument(args, "type", static_cast<int>(CounterType::White), static_cast<int>(CounterType::Neutral));
  const int column = DecimalArgument(args, "column", 0, Connect4Grid::kMaxColumns - 1);
  pendingType = static_cast<CounterType>(type);
  pendingColumn = column;
}

}  // namespace Tovrel::Zelvane
