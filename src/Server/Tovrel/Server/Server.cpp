#include "Tovrel/Server/Server.h"

#include <malloc.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <csignal>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Server/AddressCounts.h"
#include "Tovrel/Server/ClusterMessage.h"
#include "Tovrel/Server/Internal/Connection.h"
#include "Tovrel/Server/Internal/LogThrottle.h"
#include "Tovrel/Server/Internal/RedisBus.h"
#include "Tovrel/Server/Notices.h"

namespace Tovrel::Server {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

asio::ssl::context MakeTlsContext(const ServerSettings& settings) {
  asio::ssl::context tls(asio::ssl::context::tls_server);
  tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                  asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 |
                  asio::ssl::context::single_dh_use);
  tls.use_certificate_chain_file(settings.certificate_file);
  tls.use_private_key_file(settings.key_file, asio::ssl::context::pem);
  // Record buffers only while a record is in flight (see TlsStream), and
  // no session tickets: the client never resumes a TLS session.
  SSL_CTX_set_mode(tls.native_handle(),
                   SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  SSL_CTX_set_num_tickets(tls.native_handle(), 0);
  return tls;
}

LobbySettings LobbySettingsOf(const ServerSettings& settings, const Internal::RedisBus* bus) {
  LobbySettings lobby = settings.lobby;
  lobby.checks.slots = std::max(1, settings.hash_threads);
  if (bus) {
    // Room ids and guest names of the nodes never meet.
    lobby.room_id_first = bus->Number();
    lobby.room_id_step = 1024;
    lobby.guest_seed = static_cast<unsigned>(bus->Number()) * 2654435761u;
  }
  return lobby;
}

// A node not heard of for this long and whose heartbeat has expired is gone.
constexpr auto kNodeSilence = 3s;

// Accept again this long after it failed (out of descriptors): the listening
// socket stays readable meanwhile, so an immediate retry would spin.
constexpr auto kAcceptRetry = 200ms;
// Memory is given back to the system once this many connections have gone
// since the last time.
constexpr std::size_t kTrimAfterClosed = 64;

}  // namespace

class Server::Impl : public IOutbox, public Internal::IConnectionEvents {
 public:
  Impl(const ServerSettings& settings, Accounts& accounts)
      : settings_(settings),
        tls_(MakeTlsContext(settings)),
        acceptor_(io_),
        accept_retry_(io_),
        ticker_(io_),
        list_flush_(io_),
        bus_(settings.cluster.empty() ? nullptr : std::make_unique<Internal::RedisBus>(settings.cluster, BusEvents())),
        lobby_(LobbySettingsOf(settings, bus_.get()), accounts, *this,
               [this](std::function<void()> work, std::function<void()> done) {
                 // The result goes back to the I/O thread, which alone touches the lobby.
                 asio::post(hashing_, [this, work = std::move(work), done = std::move(done)]() mutable {
                   work();
                   asio::post(io_, std::move(done));
                 });
               }),
        hashing_(static_cast<std::size_t>(std::max(1, settings.hash_threads))) {
    // OpenSSL writes the sockets with write(2): a peer that has reset its
    // connection would otherwise end the process with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const tcp::endpoint endpoint(asio::ip::make_address(settings.address), static_cast<unsigned short>(settings.port));
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    port_ = acceptor_.local_endpoint().port();
    if (settings.notices) notices_ = std::make_unique<Notices>(accounts.Storage());
    lobby_.OnListsHeld([this] {
      list_flush_.expires_after(settings_.lobby.list_window);
      list_flush_.async_wait([this](const boost::system::error_code& error) {
        if (!error && !stopping_) lobby_.FlushLists();
      });
    });
    LOGI("Listening on {}:{}", settings.address, port_);
    if (bus_) LOGI("Joined the cluster at {} as node {} (number {})", settings.cluster, bus_->Node(), bus_->Number());
  }

  int Port() const { return port_; }

  void Run() {
    Accept();
    Tick();
    io_.run();
  }

  void Stop() {
    asio::post(io_, [this] {
      boost::system::error_code ignored;
      acceptor_.close(ignored);
      accept_retry_.cancel();
      ticker_.cancel();
      list_flush_.cancel();
      for (auto& [id, connection] : connections_) connection->Abort();
      stopping_ = true;
      if (bus_) bus_->Leave(EncodeClusterMessage({ClusterMessage::Kind::Bye, bus_->Node(), {}, {}}));
    });
  }

  // IOutbox
  void Send(ClientId client, const SharedPacket& packet) override {
    if (const auto found = connections_.find(client); found != connections_.end()) found->second->Send(packet);
  }
  void SendList(ClientId client, const SharedPacket& packet) override {
    if (const auto found = connections_.find(client); found != connections_.end()) {
      found->second->Send(packet, Internal::Connection::Bound::No);
    }
  }
  void Close(ClientId client) override {
    if (const auto found = connections_.find(client); found != connections_.end()) found->second->CloseAfterSending();
  }
  void Share(const SharedPacket& packet) override {
    if (bus_) bus_->Publish(EncodeClusterMessage({ClusterMessage::Kind::News, bus_->Node(), {}, *packet}));
  }
  void SendToNode(const std::string& node, const std::string& user_key, const SharedPacket& packet,
                  ClusterMessage::Kind kind = ClusterMessage::Kind::Deliver) override {
    if (bus_) bus_->PublishTo(node, EncodeClusterMessage({kind, bus_->Node(), user_key, *packet}));
  }

  // IConnectionEvents
  void Opened(ClientId id) override {
    Peer& peer = peers_.at(id);
    peer.opened = true;
    handshaking_.Remove(peer.address);
    lobby_.Connect(id, Clock::now(), peer.address);
  }
  void Received(ClientId id, std::string_view packet) override { lobby_.Receive(id, packet, Clock::now()); }
  void Closed(ClientId id) override {
    connections_.erase(id);
    if (const auto peer = peers_.find(id); peer != peers_.end()) {
      if (!peer->second.opened) handshaking_.Remove(peer->second.address);
      connected_.Remove(peer->second.address);
      peers_.erase(peer);
    }
    lobby_.Disconnect(id, Clock::now());
  }

 private:
  struct Peer {
    std::string address;
    bool opened = false;  // past its handshakes
  };

  void Accept() {
    acceptor_.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
      if (error == asio::error::operation_aborted || stopping_) return;
      if (error) return AcceptLater(error);
      if (accept_failing_) Recovered();
      Admit(std::move(socket));
      Accept();
    });
  }

  void AcceptLater(const boost::system::error_code& error) {
    if (!accept_failing_ && Clock::now() >= accept_quiet_until_) {
      LOGE("Cannot accept connections: {} (retrying every {} ms)", error.message(), kAcceptRetry.count());
    } else if (!accept_failing_) {
      accept_relapsed_ = true;
    }
    accept_failing_ = true;
    accept_retry_.expires_after(kAcceptRetry);
    accept_retry_.async_wait([this](const boost::system::error_code& wait_error) {
      if (!wait_error && !stopping_) Accept();
    });
  }

  // The bus's threads hand everything to the I/O thread, which alone
  // touches the lobby.
  Internal::RedisBusEvents BusEvents() {
    return {
        [this](std::string text) { asio::post(io_, [this, text = std::move(text)] { Heard(text); }); },
        [this](std::string reason) { asio::post(io_, [this, reason = std::move(reason)] { BusLost(reason); }); },
        [this] { asio::post(io_, [this] { BusJoined(); }); },
        [this](std::set<std::string> nodes) {
          asio::post(io_, [this, nodes = std::move(nodes)] { ForgetDeadNodes(nodes); });
        },
    };
  }

  void Heard(const std::string& text) {
    const auto message = DecodeClusterMessage(text);
    if (!message) {
      LOGW("Cluster: a malformed message on the bus");
      return;
    }
    if (message->from == bus_->Node() || stopping_) return;
    using Kind = ClusterMessage::Kind;
    if (message->kind == Kind::Bye) {
      heard_.erase(message->from);
      return lobby_.ClusterNodeGone(message->from);
    }
    if (!heard_.contains(message->from)) LOGI("Cluster: node {} is here", message->from);
    heard_[message->from] = Clock::now();
    switch (message->kind) {
      case Kind::News:
        return lobby_.ClusterNews(message->from, message->body);
      case Kind::Hello:
        // A node (re)joining knows nothing of the seats between us.
        lobby_.ClusterNodeJoined(message->from);
        lobby_.ClusterState(message->from, message->body);
        return bus_->PublishTo(message->from,
                               EncodeClusterMessage({Kind::State, bus_->Node(), {}, lobby_.ClusterSnapshot()}));
      case Kind::State:
        return lobby_.ClusterState(message->from, message->body);
      case Kind::Deliver:
        return lobby_.ClusterDeliver(message->user, message->body);
      case Kind::Play:
        return lobby_.ClusterPlay(message->from, message->user, message->body, Clock::now());
      case Kind::Seat:
        return lobby_.ClusterSeat(message->from, message->user, message->body);
      case Kind::Gone:
        return lobby_.ClusterGone(message->from, message->user);
      case Kind::Rated:
        return lobby_.ClusterRated(message->user, message->body);
      case Kind::Bye:
        break;
    }
  }

  void BusLost(const std::string& reason) {
    LOGE("Lost the cluster bus ({}): serving this node's players alone until it is back", reason);
    bus_away_ = true;
    for (const auto& [node, when] : heard_) lobby_.ClusterNodeGone(node);
    heard_.clear();
  }

  void BusJoined() {
    if (stopping_) return;
    if (bus_away_) LOGI("The cluster bus is back: this node rejoined");
    bus_away_ = false;
    bus_->Publish(EncodeClusterMessage({ClusterMessage::Kind::Hello, bus_->Node(), {}, lobby_.ClusterSnapshot()}));
  }

  // A node killed without a word stops beating; its users and rooms go
  // once its heartbeat key has expired.
  void ForgetDeadNodes(const std::set<std::string>& alive) {
    const auto now = Clock::now();
    for (auto node = heard_.begin(); node != heard_.end();) {
      if (alive.contains(node->first) || now - node->second < kNodeSilence) {
        ++node;
        continue;
      }
      LOGW("Cluster: node {} stopped beating; its users and rooms are gone", node->first);
      const std::string gone = node->first;
      node = heard_.erase(node);
      lobby_.ClusterNodeGone(gone);
    }
  }

  // The first accept after descriptors ran out takes the one that a closing
  // connection freed, and the next may fail again before the other closings
  // are read: a relapse within a second is one episode, logged once.
  void Recovered() {
    if (!accept_relapsed_) LOGI("Accepting connections again");
    accept_relapsed_ = false;
    accept_failing_ = false;
    accept_quiet_until_ = Clock::now() + 1s;
  }

  // Why a new connection from `address` is refused, or null.
  const char* Refusal(const std::string& address, Clock::time_point now) {
    auto [limiter, added] =
        per_address_.try_emplace(address, RateLimiter(settings_.connection_burst, settings_.connections_per_second));
    if (!limiter->second.Take(now)) return "too many new connections";
    if (connections_.size() >= settings_.max_connections) return "the server is at its connection limit";
    if (connected_.Count(address) >= settings_.connections_per_address) return "too many connections";
    if (handshaking_.Count(address) >= settings_.handshakes_per_address) return "too many handshakes";
    return nullptr;
  }

  void Admit(tcp::socket socket) {
    boost::system::error_code error;
    const auto endpoint = socket.remote_endpoint(error);
    if (error) return;
    const auto now = Clock::now();
    const std::string address = endpoint.address().to_string();
    if (const char* refusal = Refusal(address, now)) {
      if (refused_log_.Allow(now)) LOGW("Refused a connection from {}: {}", address, refusal);
      return;  // the socket closes as it goes out of scope
    }
    socket.set_option(tcp::no_delay(true), error);
    if (settings_.socket_send_buffer > 0) {
      socket.set_option(asio::socket_base::send_buffer_size(settings_.socket_send_buffer), error);
    }
    const ClientId id = next_id_++;
    // Short of slots, a handshake that dawdles is more likely an attack.
    const bool crowded = connections_.size() * 4 >= settings_.max_connections * 3;
    const auto handshake =
        crowded ? std::min(settings_.handshake_limit, settings_.crowded_handshake_limit) : settings_.handshake_limit;
    auto connection = std::make_shared<Internal::Connection>(
        std::move(socket), tls_.native_handle(), id, *this,
        Internal::ConnectionLimits{handshake, settings_.idle_limit, settings_.send_queue_bytes});
    connections_.emplace(id, connection);
    peers_.emplace(id, Peer{address});
    handshaking_.Add(address);
    connected_.Add(address);
    most_connections_ = std::max(most_connections_, connections_.size());
    if (accepted_log_.Allow(now)) LOGI("Client {} connected from {}", id, address);
    connection->Start();
  }

  void LogHeldRecords() {
    if (const auto held = refused_log_.TakeHeld()) LOGW("Refused {} more connections (not logged one by one)", held);
    if (const auto held = accepted_log_.TakeHeld()) LOGI("{} more connections (not logged one by one)", held);
  }

  // Freed connections leave their memory in the allocator's free lists; an
  // attack that came and went would otherwise keep the server at its peak.
  void GiveMemoryBack() {
    if (most_connections_ < connections_.size() + kTrimAfterClosed) return;
    malloc_trim(0);
    most_connections_ = connections_.size();
  }

  // On the pool: the storage may be a database server that takes its time.
  void PollNotices() {
    if (!notices_ || polling_notices_) return;
    polling_notices_ = true;
    asio::post(hashing_, [this] {
      asio::post(io_, [this, texts = notices_->TakeNew()] {
        polling_notices_ = false;
        if (stopping_) return;
        for (const std::string& text : texts) lobby_.Notify(text);
      });
    });
  }

  void Tick() {
    ticker_.expires_after(1s);
    ticker_.async_wait([this](const boost::system::error_code& error) {
      if (error || stopping_) return;
      lobby_.Tick(Clock::now());
      PollNotices();
      LogHeldRecords();
      GiveMemoryBack();
      // The buckets of addresses that went quiet are full again anyway.
      if (per_address_.size() > 10'000) per_address_.clear();
      Tick();
    });
  }

  ServerSettings settings_;
  asio::io_context io_{1};
  asio::ssl::context tls_;
  tcp::acceptor acceptor_;
  asio::steady_timer accept_retry_;
  asio::steady_timer ticker_;
  asio::steady_timer list_flush_;                   // the end of the lobby's list window
  std::unique_ptr<Internal::RedisBus> bus_;         // null: alone
  std::map<std::string, Clock::time_point> heard_;  // other nodes, when last heard
  bool bus_away_ = false;
  Lobby lobby_;
  // Password hashes. Last, so that it is joined first: a check still running
  // then posts its result to an io_context that never runs it.
  asio::thread_pool hashing_;
  std::unordered_map<ClientId, std::shared_ptr<Internal::Connection>> connections_;
  std::unordered_map<std::string, RateLimiter> per_address_;
  std::unique_ptr<Notices> notices_;
  std::unordered_map<ClientId, Peer> peers_;
  AddressCounts connected_, handshaking_;
  Internal::LogThrottle refused_log_{5}, accepted_log_{20};
  std::size_t most_connections_ = 0;  // since memory was last given back
  bool accept_failing_ = false;
  bool accept_relapsed_ = false;  // failing again soon after it recovered: not logged
  Clock::time_point accept_quiet_until_{};
  bool polling_notices_ = false;
  ClientId next_id_ = 1;
  int port_ = 0;
  bool stopping_ = false;
};

Server::Server(const ServerSettings& settings, Accounts& accounts)
    : impl_(std::make_unique<Impl>(settings, accounts)) {}
Server::~Server() = default;
int Server::Port() const {
  return impl_->Port();
}
void Server::Run() {
  impl_->Run();
}
void Server::Stop() {
  impl_->Stop();
}

}  // namespace Tovrel::Server
