#include "Tovrel/Zelvane/DistantPlayer.h"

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
  sessionManager->Send(Net::Action::StartRound, {});
}

bool DistantPlayer::GetPlayed(CounterType& type, int& column, bool, bool) {
  if (pendingType == CounterType::None || pendingColumn == -1) return false;
  type = pendingType;
  column = pendingColumn;
  return true;
}

void DistantPlayer::OnDropCounter(CounterType type, int column) {
  if (type == pendingType && column == pendingColumn) {
    pendingType = CounterType::None;
    pendingColumn = -1;
    return;
  }
  if (sessionManager->IsClosed()) {
    LOGW("You're not connected to another player.");
    return;
  }
  sessionManager->Send(Net::Action::DropCounter,
                       {{"type", std::to_string(static_cast<int>(type))}, {"column", std::to_string(column)}});
}

void DistantPlayer::OnReceiveMessage(Net::Session*, Net::Action action, const Net::ActionArgs& args) {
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
