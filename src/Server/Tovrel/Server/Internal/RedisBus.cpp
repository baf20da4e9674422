/*
 * Implements the cluster bus over hiredis, with a separate connection for each of two threads. The
 * constructor checks the server, draws this node's number and sets its first heartbeat on a
 * short-lived connection, then starts the threads. Publish, PublishTo and Leave only append to a
 * mutex-guarded queue and wake the writer. The writer sends the queue in order, keeps the
 * heartbeat and reports the living nodes, while the reader holds the subscription and turns pushed
 * messages into events. Each thread reconnects on its own after a failure, and the destructor
 * stops both through stopping_.
 */
#include "Tovrel/Server/Internal/RedisBus.h"

#include <hiredis/hiredis.h>
#include <poll.h>

#include <charconv>
#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Server::Internal {
namespace {

using namespace std::chrono_literals;

constexpr const char* kAll = "zelvane:all";
constexpr const char* kNodeChannel = "zelvane:node:";
constexpr const char* kHeartbeat = "zelvane:alive:";
constexpr const char* kHeartbeatPattern = "zelvane:alive:*";
// The expiry spans five beats, so a node that stops refreshing its key drops out of KEYS within 5
// s. It is kept as text because it is sent as a command word.
constexpr const char* kHeartbeatSeconds = "5";
constexpr auto kBeat = 1s;
constexpr auto kRetry = 1s;

struct Free {
  void operator()(redisContext* context) const { redisFree(context); }
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Context = std::unique_ptr<redisContext, Free>;
using Reply = std::unique_ptr<redisReply, Free>;

std::string Why(const redisContext* context) {
  return context ? std::string(context->errstr) : std::string("out of memory");
}

Context Connect(const std::string& host, int port, std::chrono::milliseconds limit) {
  // Example: 1500 ms becomes 1 s and 500000 µs.
  const timeval tv{static_cast<time_t>(limit.count() / 1000), static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
  Context context(redisConnectWithTimeout(host.c_str(), port, tv));
  if (!context || context->err) throw std::runtime_error(Why(context.get()));
  // A command never waits longer than that either.
  redisSetTimeout(context.get(), tv);
  redisEnableKeepAlive(context.get());
  return context;
}

// Words go with their lengths, so a message holding spaces, quotes or NUL bytes reaches the server
// as one argument.
Reply Command(redisContext* context, const std::vector<std::string>& words) {
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::string& word : words) {
    argv.push_back(word.data());
    lengths.push_back(word.size());
  }
  Reply reply(
      static_cast<redisReply*>(redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
  if (!reply) throw std::runtime_error(Why(context));
  if (reply->type == REDIS_REPLY_ERROR) throw std::runtime_error(std::string(reply->str, reply->len));
  return reply;
}

std::string RandomNode() {
  std::random_device random;
  std::uniform_int_distribution<unsigned long long> digits;
  char text[17];
  // Setting the top bit makes the value at least 2^63, so its hex form always has exactly 16
  // digits and fits the buffer without a terminator.
  const auto [end, error] = std::to_chars(text, text + 16, digits(random) | (1ull << 63), 16);
  return std::string(text, end);
}

// "redis://HOST[:PORT][/]"
void ParseUrl(const std::string& url, std::string& host, int& port) {
  constexpr std::string_view scheme = "redis://";
  if (url.rfind(scheme, 0) != 0) throw std::runtime_error("The cluster URL " + url + " is not redis://HOST[:PORT]");
  std::string rest = url.substr(scheme.size());
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  const std::size_t colon = rest.rfind(':');
  host = rest.substr(0, colon);
  if (colon != std::string::npos) {
    const std::string digits = rest.substr(colon + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || port <= 0 || port > 65535) {
      throw std::runtime_error("The cluster URL " + url + " has no valid port");
    }
  }
  if (host.empty() || host.find('/') != std::string::npos) {
    throw std::runtime_error("The cluster URL " + url + " is not redis://HOST[:PORT]");
  }
}

}  // namespace

RedisBus::RedisBus(const std::string& url, RedisBusEvents events) : node_(RandomNode()), events_(std::move(events)) {
  ParseUrl(url, host_, port_);
  try {
    Context context = Connect(host_, port_, 3s);
    Command(context.get(), {"PING"});
    const Reply counter = Command(context.get(), {"INCR", "zelvane:nodes"});
    // The counter only grows, and the number wraps within 1 to 1023: a count of 1023 gives 1, and
    // 1024 gives 2.
    number_ = static_cast<int>(counter->integer % 1023) + 1;
    // Setting the heartbeat before the threads start lets other nodes see this one before the
    // writer's first beat.
    Command(context.get(), {"SET", kHeartbeat + node_, std::to_string(number_), "EX", kHeartbeatSeconds});
  } catch (const std::exception& error) {
    throw std::runtime_error("The cluster bus at " + url + " cannot be reached: " + error.what());
  }
  // The threads start only once everything above has succeeded, so a throw before this point
  // leaves no thread to join.
  reader_ = std::thread([this] { Read(); });
  writer_ = std::thread([this] { Write(); });
}

RedisBus::~RedisBus() {
  {
    std::lock_guard lock(mutex_);
    // Setting stopping_ under the mutex means the writer cannot miss the wake-up between checking
    // its predicate and starting to wait.
    stopping_ = true;
  }
  wake_.notify_all();
  // The writer is joined first. It returns only once the queue is empty, so anything still queued,
  // a farewell included, is sent if the server is reachable.
  writer_.join();
  reader_.join();
}

void RedisBus::Publish(std::string message) {
  {
    std::lock_guard lock(mutex_);
    if (leaving_) return;
    queue_.push_back({kAll, std::move(message)});
  }
  wake_.notify_all();
}

void RedisBus::PublishTo(const std::string& node, std::string message) {
  {
    std::lock_guard lock(mutex_);
    if (leaving_) return;
    queue_.push_back({kNodeChannel + node, std::move(message)});
  }
  wake_.notify_all();
}

void RedisBus::Leave(std::string farewell) {
  {
    std::lock_guard lock(mutex_);
    if (leaving_) return;
    queue_.push_back({kAll, std::move(farewell)});
    // The empty Outgoing is the marker that the writer turns into deleting the heartbeat key.
    // Because it is queued after the farewell, it runs after it.
    queue_.push_back({{}, {}});
    leaving_ = true;
  }
  wake_.notify_all();
}

void RedisBus::Write() {
  Context context;
  auto next_beat = std::chrono::steady_clock::now();
  auto next_try = next_beat;
  bool beating = true;
  for (;;) {
    std::deque<Outgoing> batch;
    {
      std::unique_lock lock(mutex_);
      // Waits for the next beat when connected and the next retry when not, or wakes sooner for
      // new work or for stopping.
      wake_.wait_until(lock, context ? next_beat : next_try, [this] { return stopping_ || !queue_.empty(); });
      // The swap takes the whole queue under the lock. The network work below runs without the
      // lock, so Publish never waits on it.
      batch.swap(queue_);
      if (stopping_ && batch.empty()) return;
    }
    const auto now = std::chrono::steady_clock::now();
    try {
      // Something to send tries at once: the reader may be back already, and
      // a node's hello must not wait for (and be dropped by) the pause.
      if (!context && (now >= next_try || !batch.empty())) {
        next_try = now + kRetry;
        context = Connect(host_, port_, 1s);
      }
      if (!context) continue;  // away: the batch is dropped
      // The server may have restarted since the last command: the first
      // failure reconnects once (a node's hello must not be lost to it).
      bool retried = false;
      // retried is shared by the whole batch, so a batch reconnects at most once, and a second
      // failure goes to the catch below.
      const auto run = [&](const std::vector<std::string>& words) {
        try {
          return Command(context.get(), words);
        } catch (const std::exception&) {
          if (retried) throw;
          retried = true;
          context = Connect(host_, port_, 1s);
          return Command(context.get(), words);
        }
      };
      for (const Outgoing& out : batch) {
        if (!out.channel.empty()) {
          run({"PUBLISH", out.channel, out.message});
          continue;
        }
        beating = false;
        run({"DEL", kHeartbeat + node_});
      }
      if (beating && now >= next_beat) {
        next_beat = now + kBeat;
        run({"SET", kHeartbeat + node_, std::to_string(number_), "EX", kHeartbeatSeconds});
        // KEYS lists every live heartbeat key, this node's included, and alive receives their node
        // names.
        events_.alive(LivingNodes(run({"KEYS", kHeartbeatPattern}).get()));
      }
      // Once beating has stopped nothing is due on a timer, so the next timed wake moves an hour
      // away.
      if (!beating) next_beat = now + 1h;
    } catch (const std::exception& error) {
      // The reader says so once; the batch in flight is lost.
      LOGD("Cluster bus write failed: {}", error.what());
      // Dropping the context makes the next round reconnect, no sooner than next_try, which is a
      // second after the last attempt.
      context.reset();
    }
  }
}

std::set<std::string> RedisBus::LivingNodes(const redisReply* keys) {
  std::set<std::string> nodes;
  const std::size_t prefix = std::string_view(kHeartbeat).size();
  for (std::size_t k = 0; k < keys->elements; ++k) {
    const std::string key(keys->element[k]->str, keys->element[k]->len);
    if (key.size() > prefix) nodes.insert(key.substr(prefix));
  }
  return nodes;
}

void RedisBus::Read() {
  // Before the first successful join, failures retry silently. After it, lost is called once per
  // outage, and away keeps it from repeating every second.
  bool joined_once = false;
  bool away = false;
  while (!stopping_) {
    Context context;
    try {
      // This is a connection of its own, because once it is subscribed Redis accepts only
      // subscription commands on it.
      context = Connect(host_, port_, 1s);
      Command(context.get(), {"SUBSCRIBE", kAll, kNodeChannel + node_});
    } catch (const std::exception& error) {
      if (!away && joined_once) events_.lost(error.what());
      away = joined_once;
      std::this_thread::sleep_for(kRetry);
      continue;
    }
    away = false;
    joined_once = true;
    // Called after every subscription, first or renewed, so the owner can announce itself again.
    events_.joined();
    std::string reason;
    while (!stopping_ && reason.empty()) {
      pollfd wait{context->fd, POLLIN, 0};
      // The 200 ms limit bounds how long stopping_ can go unseen. A timeout or an interrupted poll
      // simply loops.
      if (poll(&wait, 1, 200) <= 0) continue;
      if (redisBufferRead(context.get()) != REDIS_OK) {
        reason = Why(context.get());
        break;
      }
      void* raw = nullptr;
      // One read may bring several replies, or only part of one. The loop takes every complete
      // reply, and a partial one waits for the next read.
      while (redisGetReplyFromReader(context.get(), &raw) == REDIS_OK && raw) {
        const Reply reply(static_cast<redisReply*>(raw));
        raw = nullptr;
        // ["message", channel, payload]; the subscriptions' confirmations
        // are the rest.
        if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 3) continue;
        const redisReply* kind = reply->element[0];
        const redisReply* payload = reply->element[2];
        if (std::string_view(kind->str, kind->len) != "message" || payload->type != REDIS_REPLY_STRING) continue;
        events_.message(std::string(payload->str, payload->len));
      }
      // A reader error, such as a malformed reply, ends this connection as a loss.
      if (context->err) reason = Why(context.get());
    }
    if (!reason.empty()) {
      events_.lost(reason);
      away = true;
      std::this_thread::sleep_for(kRetry);
    }
  }
}

}  // namespace Tovrel::Server::Internal
