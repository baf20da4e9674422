// The cluster's bus on a Redis server: every node subscribes to one channel
// for all and one of its own, publishes what its lobby shares, and keeps a
// key with a 5 s expiry alive (its heartbeat) while it runs.
//
// Threads: two of its own. One reads the subscriptions (and reconnects,
// every second, after the server went away); one writes (publishes in the
// order given, the heartbeat and the look at the living nodes every second).
// Events are called on those threads: the owner posts them to its own.
// Publish and Leave may be called from any thread and never wait for the
// network; what is published while the server is away is dropped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

struct redisReply;  // hiredis's

namespace Tovrel::Server::Internal {

struct RedisBusEvents {
  std::function<void(std::string message)> message;        // a message of another node
  std::function<void(std::string reason)> lost;            // the server went away
  std::function<void()> joined;                            // subscribed (again): time to say hello
  std::function<void(std::set<std::string> nodes)> alive;  // the nodes whose heartbeat lives
};

class RedisBus {
 public:
  // `url`: redis://HOST[:PORT]. Connects, checks the server answers, takes
  // this node's number and starts the heartbeat, all within a few seconds,
  // or throws std::runtime_error saying why.
  RedisBus(const std::string& url, RedisBusEvents events);
  ~RedisBus();  // publishes what is queued (and a Leave), then stops
  RedisBus(const RedisBus&) = delete;
  RedisBus& operator=(const RedisBus&) = delete;

  // This process's node name (random, hex) and number (1 to 1023, from a
  // counter on the server).
  const std::string& Node() const { return node_; }
  int Number() const { return number_; }

  // To every other node, or only to `node`.
  void Publish(std::string message);
  void PublishTo(const std::string& node, std::string message);
  // The heartbeat stops and its key goes (the others need not wait for it
  // to expire); `farewell` is published first.
  void Leave(std::string farewell);

 private:
  struct Outgoing {
    std::string channel;  // empty: delete the heartbeat key and stop beating
    std::string message;
  };
  void Read();
  void Write();
  static std::set<std::string> LivingNodes(const redisReply* keys);

  std::string host_;
  int port_ = 6379;
  std::string node_;
  int number_ = 0;
  RedisBusEvents events_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Outgoing> queue_;
  bool leaving_ = false;
  std::thread reader_, writer_;
};

}  // namespace Tovrel::Server::Internal
