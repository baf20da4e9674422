/*
 * Rations password checks. Checks wait in two first-in-first-out lanes, logins and registrations,
 * with counters of running checks and of waiting checks per address. Add starts a check at once
 * when its lane is empty and a slot allows it, otherwise queues it within the limits. Finished
 * frees a slot and starts waiting checks, logins first. Drop cancels a running check through its
 * shared flag and removes the client's waiting checks.
 */
#include "Tovrel/Server/CheckQueue.h"

#include <algorithm>

namespace Tovrel::Server {

bool CheckQueue::CanStart(bool registration) const {
  // Example with 3 slots: at most 2 registrations run, so the third slot stays free for logins.
  // With 1 slot, a registration may take it.
  const int slots = std::max(1, limits_.slots);
  if (running_ >= slots) return false;
  // With more than one slot, one is kept for logins of existing accounts.
  return !registration || slots == 1 || running_registrations_ < slots - 1;
}

bool CheckQueue::Add(PasswordCheck check) {
  auto& lane = check.registration ? registrations_ : logins_;
  // Requiring an empty lane keeps a new check from overtaking one that is already waiting.
  if (lane.empty() && CanStart(check.registration)) {
    Start(std::move(check));
    return true;
  }
  // Refused when the total waiting count or this address's waiting count is at its limit.
  if (Waiting() >= limits_.waiting || waiting_by_address_.Count(check.address) >= limits_.waiting_per_address) {
    return false;
  }
  waiting_by_address_.Add(check.address);
  lane.push_back(std::move(check));
  return true;
}

void CheckQueue::Start(PasswordCheck check) {
  ++running_;
  // The bool adds 1 or 0.
  running_registrations_ += check.registration;
  // The flag is shared: the queue keeps it for Drop, and the check's start function receives it.
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  running_checks_[check.client] = cancelled;
  check.start(std::move(cancelled));
}

// `registration` must match the finished check's own, or the registration count drifts.
void CheckQueue::Finished(ClientId client, bool registration) {
  running_checks_.erase(client);
  --running_;
  running_registrations_ -= registration;
  StartNext();
}

void CheckQueue::StartNext() {
  // Logins are started before registrations each time a slot frees.
  for (auto* lane : {&logins_, &registrations_}) {
    while (!lane->empty() && CanStart(lane == &registrations_)) {
      PasswordCheck next = std::move(lane->front());
      lane->pop_front();
      waiting_by_address_.Remove(next.address);
      Start(std::move(next));
    }
  }
}

void CheckQueue::Drop(ClientId client) {
  if (const auto running = running_checks_.find(client); running != running_checks_.end()) {
    *running->second = true;
  }
  for (auto* lane : {&logins_, &registrations_}) {
    const auto found = std::find_if(lane->begin(), lane->end(),
                                    [client](const PasswordCheck& check) { return check.client == client; });
    // At most the first waiting check of this client is removed from each lane.
    if (found == lane->end()) continue;
    waiting_by_address_.Remove(found->address);
    lane->erase(found);
  }
}

}  // namespace Tovrel::Server
