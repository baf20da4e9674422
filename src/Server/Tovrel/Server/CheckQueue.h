// The password checks waiting for the hashing threads: bounded in all and per
// address, served in order, with logins of existing accounts ahead of new
// registrations and a slot the registrations never take, so that a flood of
// sign-ups cannot keep anyone from logging in.
//
// Threads: one at a time (the lobby's). `start` may run `Finished` before it
// returns (a synchronous check).
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "Tovrel/Server/AddressCounts.h"
#include "Tovrel/Server/Outbox.h"

namespace Tovrel::Server {

struct CheckQueueLimits {
  int slots = 2;              // checks running at once (the hashing threads)
  std::size_t waiting = 256;  // checks waiting, in all
  std::size_t waiting_per_address = 2;
};

// Set once the check's client has gone; the check may read it from any thread.
using CheckCancelled = std::shared_ptr<const std::atomic<bool>>;

struct PasswordCheck {
  ClientId client = 0;
  std::string address;
  bool registration = false;  // the name has no account yet
  std::function<void(CheckCancelled)> start;
};

class CheckQueue {
 public:
  explicit CheckQueue(CheckQueueLimits limits) : limits_(limits) {}

  // Starts the check now or queues it; false (and nothing kept) when the
  // queue, or the address's share of it, is full.
  bool Add(PasswordCheck check);
  // A started check of `client` has ended (whether or not the client is
  // still there).
  void Finished(ClientId client, bool registration);
  // The client has gone: its waiting check never starts, and a running one
  // is told so.
  void Drop(ClientId client);
  std::size_t Waiting() const { return logins_.size() + registrations_.size(); }

 private:
  bool CanStart(bool registration) const;
  void StartNext();
  void Start(PasswordCheck check);

  CheckQueueLimits limits_;
  std::deque<PasswordCheck> logins_, registrations_;
  AddressCounts waiting_by_address_;
  std::unordered_map<ClientId, std::shared_ptr<std::atomic<bool>>> running_checks_;
  int running_ = 0, running_registrations_ = 0;
};

}  // namespace Tovrel::Server
