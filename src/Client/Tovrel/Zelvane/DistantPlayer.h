// The opponent at the other end of an Internet game: its moves arrive as
// "dropCounter" messages from the game server, and this machine's moves leave
// the same way.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "Tovrel/Net/ClientSessionManager.h"
#include "Tovrel/Zelvane/GameCatchUp.h"
#include "Tovrel/Zelvane/Player.h"

namespace Tovrel::Zelvane {

class DistantPlayer : public Player {
 public:
  // Registers a message handler with `sessionManager` (which must not be
  // empty) for the player's lifetime; the handler refers to this object, so
  // the player is neither copied nor moved.
  explicit DistantPlayer(std::shared_ptr<Net::ClientSessionManager> sessionManager);
  // Unregisters the handler.
  ~DistantPlayer() override;
  DistantPlayer(const DistantPlayer&) = delete;
  DistantPlayer& operator=(const DistantPlayer&) = delete;

  PlayerType GetPlayerType() const override { return PlayerType::Distant; }
  // Always "Distant".
  std::string GetName() const override { return "Distant"; }
  // The server owns the rules of an Internet game: nothing to do.
  void SetGameRules(const GameRules&, bool) override {}
  // Sends "startRound"; a new round's moves are counted from here.
  void StartRound() override;
  void OnPlay() override {}
  // The opponent's move once it has arrived; it stays pending (and is given
  // again) until OnDropCounter applies it. The time flags are not used.
  bool GetPlayed(Connect4Grid::CounterType& type, int& column, bool turnTimeOver, bool roundTimeOver) override;
  // The pending move coming back from the game clears it; any other drop is
  // this machine's move and is sent as "dropCounter" (only logged at WARN
  // while the connection is closed).
  void OnDropCounter(Connect4Grid::CounterType type, int column) override;

  // Stores the move of a "dropCounter"; every other action is ignored. Its
  // "type" must be a counter type (0 to 3) and its "column" a column of the
  // largest grid (0 to 9). A missing argument, one without a leading number or
  // one out of range throws (std::out_of_range, std::invalid_argument), which
  // the session's packet processing catches and logs; both are checked before
  // anything is stored, so a bad message leaves a pending move as it was.
  // A "resumeGame" after a reconnection queues the opponent's missed moves
  // (given by GetPlayed once no "dropCounter" is pending) and sends this
  // machine's moves that never reached the server; a history that cannot be
  // joined is logged at ERROR.
  void OnReceiveMessage(Net::Session* session, Net::Action action, const Net::ActionArgs& args);

 private:
  void CatchUpWith(const Net::ActionArgs& args);
  void Send(NetMove move);

  int round_ = 0;
  std::vector<NetMove> played_;    // this round's moves, both players'
  std::vector<NetMove> previous_;  // the round before's
  std::deque<NetMove> caught_up_;  // the opponent's missed moves still to play
  std::shared_ptr<Net::ClientSessionManager> sessionManager;
  Net::HandlerId handler;
  Connect4Grid::CounterType pendingType = Connect4Grid::CounterType::None;
  int pendingColumn = -1;
};

}  // namespace Tovrel::Zelvane
