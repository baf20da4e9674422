// Simulated players for load runs: N clients on one Asio thread that log in,
// chat, make rooms in pairs and play whole games of legal moves, measuring
// how long each move takes from its sender to its opponent. Some may instead
// find their games through the quick-match queue, or watch others' games.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace LoadRun {

struct Plan {
  std::string host = "127.0.0.1";
  int port = 0;
  // The nodes of a cluster (empty: `port` alone). Pair i's white connects to
  // node i % N and makes the room there; its black to the same node for even
  // i, to the next node for odd i: half of the games are played across nodes.
  std::vector<int> node_ports;
  int clients = 100;                       // even: clients play in pairs
  std::chrono::milliseconds think{200};    // mean time between a move's arrival and the answer
  std::chrono::seconds connect_limit{60};  // for every client to log in
  int arrivals_per_second = 2000;          // new connections started
  std::chrono::seconds play_time{10};      // games run this long, then everyone leaves
  int chatty_one_in = 50;                  // this share of the clients also chats in public
  // Every cut_one_in-th client (0: none) loses its connection once, right
  // after one of its moves, and comes back after `away` with its resume
  // token; its opponent moves meanwhile.
  int cut_one_in = 0;
  std::chrono::milliseconds away{1000};
  // Clients connect from this many loopback addresses (127.0.x.y) in turn,
  // as players from many machines do (0: all from 127.0.0.1).
  int source_addresses = 0;
  // Clients only log in and stay (no rooms, no chat, no games).
  bool idle = false;
  // Of the clients, this many (even) find their opponents through the quick
  // match queue: each plays one round, leaves and asks again.
  int quick_match = 0;
  // Of the clients, this many watch the games of the pairs that made rooms,
  // spread evenly over them; a watcher whose game ends picks another.
  int watchers = 0;
  // Called once every client is in and once play_time is over, before anyone
  // leaves (to sample the server while every client is still in).
  std::function<void()> all_in;
  std::function<void()> before_leaving;
};

struct Figures {
  int logged_in = 0;
  int peak_games = 0;
  std::uint64_t moves_sent = 0;
  std::uint64_t moves_received = 0;
  std::uint64_t rounds = 0;
  std::uint64_t errors = 0;          // "error" actions and failed connections
  std::vector<double> latencies_ms;  // one per move received after every client logged in
  // The same, once every pair plays: the lobby's start-up traffic is over.
  std::vector<double> all_playing_ms;
  // The same, over the second half of the play (when not every pair got to
  // play, the start-up traffic of the last ones is over by then).
  std::vector<double> second_half_ms;
  // Cuts: made, resumed (the game given back and joined with the tool's
  // own), and the times from the new connection's start to the game given
  // back and to the first move of the player who came back reaching its
  // opponent.
  int cuts = 0;
  int resumed = 0;
  std::uint64_t refused = 0;  // moves that do not fit the game (doubled, out of order)
  // Counted per pair at the end: moves sent that never arrived, and moves
  // that arrived more often than sent.
  std::uint64_t lost = 0, doubled = 0;
  // The latencies of moves in games across nodes (also in latencies_ms).
  std::vector<double> cross_ms;
  std::vector<double> resume_ms, first_move_ms;
  // Moves from their sender to a watcher of the game; watches begun; quick
  // matches made, and the most clients waiting in the queue at once.
  std::vector<double> watched_ms;
  int watches = 0;
  int matches = 0;
  int peak_waiting = 0;
  double Percentile(double p) const;
};

// The p-th percentile (0 to 100) of `values`; 0 when there are none.
double Percentile(std::vector<double> values, double p);

// The n-th of the loopback addresses that pass for separate machines.
std::string SourceAddress(int n);

// Runs the plan to its end; bounded by connect_limit + play_time + a few
// seconds. Throws std::runtime_error when nothing can connect.
Figures Run(const Plan& plan);

}  // namespace LoadRun
