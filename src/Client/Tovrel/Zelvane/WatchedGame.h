// Watching an Internet game read-only ("watch" extension): the position the
// server gives on "watch", and the players whose moves are the server's
// relayed "dropCounter" messages.
//
// One WatchFeed lives as long as the connection: it is armed by the
// server's "watch" answer and from then on queues every relayed move, so
// that no move is lost while the watching screen is still being made. The
// two WatchedPlayer of a watched game take the queue's moves in order: the
// grid says whose turn it is, so the front move is always the mover's.
// Main thread only (the session manager calls the handler while polled).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Tovrel/Net/ClientSessionManager.h"
#include "Tovrel/Zelvane/GameCatchUp.h"
#include "Tovrel/Zelvane/Player.h"
#include "Tovrel/Zelvane/SavedGame.h"

namespace Tovrel::Zelvane {

struct WatchedGame {
  int id = 0;
  std::string white, black;
  // The record of the round in progress (its rules say who started it), the
  // game's scores and the clocks as the server gives them (full when it
  // does not).
  SavedGame game;
  int watchers = 0;
};

// The game of a "watch" answer; nothing (with the reason in `error`) for a
// missing or malformed argument, rules this program does not know, or moves
// that the rules' grid refuses.
std::optional<WatchedGame> ParseWatchedGame(const Net::ActionArgs& args, std::string* error = nullptr);

// How a watched game ended, from the server's "unwatch": its result
// ("White wins: alice") and, on a new line, why ("bob left the game.").
// Texts go through `translate` (English key to the player's language)
// before the names are put in. Empty when the server does not say (a
// server without the result, or an unknown one).
std::string DescribeWatchEnd(const Net::ActionArgs& args, const std::string& white, const std::string& black,
                             const std::function<std::string(const std::string&)>& translate);

class WatchFeed {
 public:
  // Registers a handler with `net` (not empty) for the feed's lifetime.
  explicit WatchFeed(std::shared_ptr<Net::ClientSessionManager> net);
  ~WatchFeed();
  WatchFeed(const WatchFeed&) = delete;
  WatchFeed& operator=(const WatchFeed&) = delete;

  // "watch" arms the feed (its queue emptied); "unwatch" and "logout" disarm
  // it. A relayed "dropCounter" is queued while armed; a malformed one throws
  // (the session logs it) and changes nothing.
  void OnReceiveMessage(Net::Action action, const Net::ActionArgs& args);
  // Stops queueing (the watcher left).
  void Disarm();
  bool Armed() const { return armed_; }
  const NetMove* Front() const { return moves_.empty() ? nullptr : &moves_.front(); }
  void Pop();

 private:
  std::shared_ptr<Net::ClientSessionManager> net_;
  Net::HandlerId handler_;
  std::deque<NetMove> moves_;
  bool armed_ = false;
};

// One side of a watched game: never asks anyone, never sends.
class WatchedPlayer : public Player {
 public:
  explicit WatchedPlayer(std::shared_ptr<WatchFeed> feed) : feed_(std::move(feed)) {}
  // Distant: no time-outs are applied to it here; the server relays them.
  PlayerType GetPlayerType() const override { return PlayerType::Distant; }
  void SetGameRules(const GameRules&, bool is_white) override { is_white_ = is_white; }
  void StartRound() override {}
  void OnPlay() override {}
  // The feed's front move, once it has arrived.
  bool GetPlayed(Connect4Grid::CounterType& type, int& column, bool, bool) override;
  // The front move applied to the grid leaves the queue (told to both
  // players: White's takes it out).
  void OnDropCounter(Connect4Grid::CounterType type, int column) override;

 private:
  std::shared_ptr<WatchFeed> feed_;
  bool is_white_ = false;
};

}  // namespace Tovrel::Zelvane
