#include "Tovrel/Zelvane/DistantPlayer.h"

#include <string>
#include <utility>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Zelvane {

using Connect4Grid::CounterType;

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
  // std::stoi skips leading spaces, takes a sign and stops at the first
  // character that is not a digit.
  pendingType = static_cast<CounterType>(std::stoi(args.at("type")));
  pendingColumn = std::stoi(args.at("column"));
}

}  // namespace Tovrel::Zelvane
