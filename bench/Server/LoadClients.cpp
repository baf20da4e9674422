#include "LoadClients.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include "Tovrel/Server/Packet.h"
#include "Tovrel/Zelvane/GameCatchUp.h"
#include "Tovrel/Zelvane/GameRules.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace LoadRun {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Zelvane::NetMove;
using Tovrel::Zelvane::Connect4Grid::CounterType;
using Stream = websocket::stream<asio::ssl::stream<tcp::socket>>;

class Client;

// Two clients that play each other; they share the grid that both follow.
// Pairs that make rooms are fixed; a quick match makes one per room.
struct Pair {
  Client* white = nullptr;
  Client* black = nullptr;
  std::shared_ptr<Tovrel::Zelvane::Connect4Grid::IGrid> grid;
  bool whites_start = true;
  bool playing = false;
  std::string room;
  Clock::time_point move_sent;
  std::uint32_t move_number = 0;
  // The round (from 1) and its moves as delivered, to join a resumed game with.
  int round = 1;
  std::vector<NetMove> history;
  bool quick = false;   // the pair leaves after its first round
  bool across = false;  // white and black on different nodes
  std::uint64_t sent = 0, received = 0;
};

enum class Role { Player, QuickMatch, Watcher };

struct Shared {
  explicit Shared(const Plan& run) : plan(run) {}
  Plan plan;
  Figures figures;
  asio::ssl::context tls{asio::ssl::context::tls_client};
  int games = 0;
  int fixed_players = 0;
  int waiting = 0;
  int settled = 0;
  Clock::time_point second_half = Clock::time_point::max();
  bool stopping = false;
  std::vector<Pair>* pairs = nullptr;        // the fixed pairs, for watchers to pick from
  std::map<std::string, Pair> quick_tables;  // by room id
};

class Client : public std::enable_shared_from_this<Client> {
 public:
  Client(asio::io_context& io, Shared& shared, Pair* pair, int number, Role role)
      : io_(io),
        shared_(shared),
        pair_(pair),
        role_(role),
        number_(number),
        ws_(std::make_unique<Stream>(io, shared.tls)),
        think_(io),
        random_(static_cast<std::uint32_t>(number)) {
    name_ = fmt::format("load{:05}", number);
  }

  void Start() {
    Connect({{"version", "1.0000"},
             {"versionName", "load"},
             {"user", name_},
             {"pwd", "load-pw"},
             {"uuid", "0"},
             {"ext", Extensions()}});
  }

  // Cut clients: the moment of the cut, from the start of play.
  void PlanCut(Clock::duration after) { cut_after_ = after; }
  void PlayStarted(Clock::time_point now) {
    if (cut_after_) cut_at_ = now + *cut_after_;
  }

  void Connect(const ActionArgs& login) {
    auto self = shared_from_this();
    if (const int sources = shared_.plan.source_addresses; sources > 0) {
      auto& socket = beast::get_lowest_layer(*ws_);
      boost::system::error_code error;
      socket.open(tcp::v4(), error);
      socket.bind({asio::ip::make_address(SourceAddress(number_ % sources)), 0}, error);
      if (error) return Fail();
    }
    beast::get_lowest_layer(*ws_).async_connect(
        {asio::ip::make_address(shared_.plan.host), static_cast<unsigned short>(Port())},
        [self, login](const auto& error) {
          if (error) return self->Fail();
          // As the server does: a move is one small write that must not wait
          // for the acknowledgement of the previous one.
          boost::system::error_code ignored;
          beast::get_lowest_layer(*self->ws_).set_option(tcp::no_delay(true), ignored);
          self->ws_->next_layer().async_handshake(asio::ssl::stream_base::client, [self, login](const auto& tls_error) {
            if (tls_error) return self->Fail();
            self->ws_->async_handshake("localhost", "/", [self, login](const auto& ws_error) {
              if (ws_error) return self->Fail();
              self->ws_->binary(true);
              self->Send(Action::Login, login);
              self->Read();
            });
          });
        });
  }

  void Leave() {
    if (open_) Send(Action::Logout, {});
  }
  const std::string& Name() const { return name_; }

 private:
  bool IsWhite() const { return pair_ && pair_->white == this; }
  int Port() const {
    const auto& nodes = shared_.plan.node_ports;
    if (nodes.empty()) return shared_.plan.port;
    const std::size_t pair = static_cast<std::size_t>(number_ / 2);
    return nodes[(pair + (IsWhite() ? 0 : pair % 2)) % nodes.size()];
  }
  Client& Opponent() const { return IsWhite() ? *pair_->black : *pair_->white; }
  const char* Extensions() const {
    return role_ == Role::Player ? "resume" : role_ == Role::QuickMatch ? "resume,ratings" : "resume,watch";
  }

  void Fail() {
    ++shared_.figures.errors;
    open_ = false;
    Settle();
  }

  // A client is settled once it is in or was refused (or cut) before it got
  // in: the tool stops waiting for it.
  void Settle() {
    if (!std::exchange(settled_, true)) ++shared_.settled;
  }

  void Send(Action action, const ActionArgs& args) {
    outbox_.push_back({Tovrel::Server::EncodePacket(action, args) + '\0', action == Action::DropCounter});
    if (!writing_) Write();
  }

  void Write() {
    writing_ = true;
    // A move's delay is the server's from here: the time it waited in this
    // client's own outbox is the tool's.
    if (outbox_.front().is_move) pair_->move_sent = Clock::now();
    ws_->async_write(asio::buffer(outbox_.front().text), [self = shared_from_this()](const auto& error, std::size_t) {
      self->writing_ = false;
      if (error) return;
      const bool move = self->outbox_.front().is_move;
      self->outbox_.pop_front();
      if (move && self->cut_at_ && Clock::now() >= *self->cut_at_) return self->Cut();
      if (!self->outbox_.empty()) self->Write();
    });
  }

  // The connection drops without a word, just after a move left; the
  // network comes back after the plan's `away`.
  void Cut() {
    cut_at_.reset();
    cut_after_.reset();
    ++shared_.figures.cuts;
    open_ = false;
    outbox_.clear();
    boost::system::error_code ignored;
    beast::get_lowest_layer(*ws_).close(ignored);
    think_.expires_after(shared_.plan.away);
    think_.async_wait([self = shared_from_this()](const auto& error) {
      if (error) return;
      self->ws_ = std::make_unique<Stream>(self->io_, self->shared_.tls);
      self->resuming_ = true;
      self->reconnect_start_ = Clock::now();
      self->Connect({{"version", "1.0000"},
                     {"versionName", "load"},
                     {"user", self->name_},
                     {"pwd", "load-pw"},
                     {"uuid", "0"},
                     {"ext", self->Extensions()},
                     {"token", self->token_}});
    });
  }

  void Read() {
    ws_->async_read(buffer_, [self = shared_from_this()](const auto& error, std::size_t) {
      if (error) {
        self->open_ = false;
        self->Settle();
        return;
      }
      const auto data = self->buffer_.cdata();
      std::string_view text(static_cast<const char*>(data.data()), data.size());
      while (!text.empty()) {
        const std::size_t end = std::min(text.find('\0'), text.size());
        const std::string_view packet = text.substr(0, end);
        // "users" sorts after every other action name, so such a packet holds
        // nothing a simulated player reads; nor does a lone "rooms" change
        // except for quick-match players, who learn their colour from it.
        // Skipping them keeps the tool's own share of each measured delay small.
        if (packet.starts_with(R"({"users":)") ||
            (self->role_ != Role::QuickMatch && packet.starts_with(R"({"rooms":)"))) {
          text.remove_prefix(std::min(end + 1, text.size()));
          continue;
        }
        if (const auto actions = Tovrel::Server::ParsePacket(packet)) {
          for (const auto& action : *actions) self->Handle(action.action, action.args);
        }
        text.remove_prefix(std::min(end + 1, text.size()));
      }
      self->buffer_.consume(self->buffer_.size());
      self->Read();
    });
  }

  void Handle(Action action, const ActionArgs& args) {
    switch (action) {
      case Action::Login:
        open_ = true;
        if (resuming_) break;
        ++shared_.figures.logged_in;
        Settle();
        if (shared_.plan.idle) break;
        if (role_ == Role::QuickMatch) return AskForMatch();
        if (role_ == Role::Watcher) return WatchSoon();
        if (!IsWhite() && !pair_->room.empty()) Send(Action::JoinRoom, {{"id", pair_->room}});
        if (number_ % shared_.plan.chatty_one_in == 0) Send(Action::Chat, {{"message", "hello from " + name_}});
        if (IsWhite()) Send(Action::CreateRoom, {{"rules", Tovrel::Zelvane::GameRules().Dump()}});
        break;
      case Action::JoinRoom:
        if (role_ == Role::QuickMatch) break;
        if (IsWhite()) {
          pair_->room = args.at("id");
          if (Opponent().open_) Opponent().Send(Action::JoinRoom, {{"id", pair_->room}});
        } else {
          joined_ = true;
          Send(Action::Ready, {{"value", "yes"}});
        }
        break;
      case Action::Ready:
        if (role_ == Role::Player && IsWhite() && args.at("user") == Opponent().name_ && args.at("value") == "no") {
          Send(Action::Ready, {{"value", "yes"}});
        }
        break;
      case Action::StartGame:
        if (pair_ && IsWhite()) StartPlaying();
        break;
      case Action::DropCounter:
        if (role_ == Role::Watcher) {
          OnWatchedMove();
        } else {
          OnOpponentMove(args);
        }
        break;
      case Action::Rooms:
        if (role_ == Role::QuickMatch) OnRoomNews(args);
        break;
      case Action::LeaveRoom:
        if (role_ == Role::QuickMatch) {
          pair_ = nullptr;
          AfterAPause([this] { AskForMatch(); });
        }
        break;
      case Action::Watch:
        ++shared_.figures.watches;
        break;
      case Action::Unwatch:
        watched_ = nullptr;
        WatchSoon();
        break;
      case Action::Error:
        // A room of another node is known here once its news has crossed
        // the bus; the tool passed its id on sooner.
        if (pair_ && pair_->across && !IsWhite() && !joined_ && args.at("errno") == "300") return JoinLater();
        ++shared_.figures.errors;
        if (!open_) Settle();
        if (role_ == Role::Watcher && !watched_) WatchSoon();
        break;
      case Action::ResumeToken:
        token_ = args.at("token");
        break;
      case Action::ResumeGame:
        OnResumed(args);
        break;
      default:
        break;
    }
  }

  void JoinLater() {
    think_.expires_after(std::chrono::milliseconds(20));
    think_.async_wait([self = shared_from_this()](const auto& error) {
      if (!error && !self->shared_.stopping) self->Send(Action::JoinRoom, {{"id", self->pair_->room}});
    });
  }

  void StartPlaying() {
    pair_->grid = Tovrel::Zelvane::GridFactory::MakeGridForRules(Tovrel::Zelvane::GameRule::Classic);
    pair_->grid->StartRound(true);
    pair_->playing = true;
    if (pair_->quick) {
      ++shared_.figures.matches;
    } else {
      shared_.figures.peak_games = std::max(shared_.figures.peak_games, ++shared_.games);
      Send(Action::Chat, {{"message", "good luck"}, {"to", Opponent().name_}});
    }
    MoveSoon(*this);
  }

  // Runs `then` after a pause drawn as a move's think time.
  template <typename Then>
  void AfterAPause(Then then) {
    const auto think = shared_.plan.think.count();
    std::uniform_int_distribution<long> spread(think / 2, think + think / 2);
    think_.expires_after(std::chrono::milliseconds(spread(random_)));
    think_.async_wait([self = shared_from_this(), then](const auto& error) {
      if (!error && !self->shared_.stopping) then();
    });
  }

  void AskForMatch() {
    shared_.figures.peak_waiting = std::max(shared_.figures.peak_waiting, ++shared_.waiting);
    Send(Action::QuickMatch, {{"value", "yes"}, {"rules", Tovrel::Zelvane::GameRules().Dump()}});
  }

  // A quick match's room names both players before their "startGame": the
  // first of the two to hear of it sets the pair's table.
  void OnRoomNews(const ActionArgs& args) {
    const auto field = [&](const char* name) {
      const auto found = args.find(name);
      return found == args.end() ? std::string() : found->second;
    };
    if (field("action") != "add" || (field("white") != name_ && field("black") != name_)) return;
    Pair& table = shared_.quick_tables[field("id")];
    if (!table.quick) {
      table.quick = true;
      table.room = field("id");
    }
    --shared_.waiting;
    (field("white") == name_ ? table.white : table.black) = this;
    pair_ = &table;
  }

  // A watcher takes the next fixed pair that plays, from its own number on.
  void WatchSoon() {
    AfterAPause([this] {
      auto& pairs = *shared_.pairs;
      if (pairs.empty()) return;
      for (std::size_t step = 0; step < pairs.size(); ++step) {
        Pair& pair = pairs[(static_cast<std::size_t>(number_) + step) % pairs.size()];
        if (!pair.playing || pair.room.empty()) continue;
        watched_ = &pair;
        return Send(Action::Watch, {{"id", pair.room}});
      }
      WatchSoon();
    });
  }

  void OnWatchedMove() {
    if (!watched_) return;
    shared_.figures.watched_ms.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - watched_->move_sent).count());
  }

  // The player to move answers after a think time drawn between half and one
  // and a half of the plan's: players who all answered in the same
  // millisecond would measure the tool's bursts, not the server.
  static void MoveSoon(Client& mover) {
    const auto think = mover.shared_.plan.think.count();
    std::uniform_int_distribution<long> spread(think / 2, think + think / 2);
    mover.think_.expires_after(std::chrono::milliseconds(spread(mover.random_)));
    mover.think_.async_wait([self = mover.shared_from_this()](const auto& error) {
      if (!error && !self->shared_.stopping) self->Move();
    });
  }

  // Joins the server's game with the pair's: the opponent's moves missed
  // while away are delivered now, and the game goes on at once.
  void OnResumed(const ActionArgs& args) {
    resuming_ = false;
    const auto moves = Tovrel::Zelvane::ParseMoves(args.at("moves"));
    const auto previous = Tovrel::Zelvane::ParseMoves(args.at("previous"));
    const auto plan = moves && previous ? Tovrel::Zelvane::PlanCatchUp(pair_->round, pair_->history, {},
                                                                       std::stoi(args.at("round")), *moves, *previous)
                                        : std::nullopt;
    if (!plan || !plan->ours.empty()) {
      ++shared_.figures.refused;
      return;
    }
    ++shared_.figures.resumed;
    shared_.figures.resume_ms.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - reconnect_start_).count());
    for (const NetMove& move : plan->theirs) {
      ++shared_.figures.moves_received;
      Apply(move);
    }
    if (pair_->grid->IsWhitesTurn() == IsWhite()) {
      first_move_pending_ = true;
      Move();
    }
  }

  // A delivered move on the pair's grid; false for one that does not fit.
  bool Apply(NetMove move) {
    Pair& pair = *pair_;
    auto& grid = *pair.grid;
    if (!grid.CanDropCounter(move.type, static_cast<std::uint8_t>(move.column))) {
      ++shared_.figures.refused;
      return false;
    }
    grid.DropCounter(move.type, static_cast<std::uint8_t>(move.column));
    pair.history.push_back(move);
    if (grid.IsGameOver()) {
      ++shared_.figures.rounds;
      pair.whites_start = !pair.whites_start;
      grid.StartRound(pair.whites_start);
      ++pair.round;
      pair.history.clear();
      // A quick match ends after its round, left by the player who heard its last move.
      if (pair.quick) {
        pair.playing = false;
        Send(Action::LeaveRoom, {});
        return false;
      }
    }
    return true;
  }

  void Move() {
    if (!pair_ || !pair_->playing) return;
    auto& grid = *pair_->grid;
    const auto colour = IsWhite() ? CounterType::White : CounterType::Black;
    const int columns = grid.GetColumns();
    for (int step = 0; step < columns; ++step) {
      const int column = static_cast<int>((pair_->move_number * 3 + static_cast<unsigned>(step)) % columns);
      if (!grid.CanDropCounter(colour, static_cast<std::uint8_t>(column))) continue;
      ++pair_->move_number;
      pair_->move_sent = Clock::now();
      ++shared_.figures.moves_sent;
      ++pair_->sent;
      Send(Action::DropCounter,
           {{"type", std::to_string(static_cast<int>(colour))}, {"column", std::to_string(column)}});
      return;
    }
  }

  void OnOpponentMove(const ActionArgs& args) {
    if (!pair_ || !pair_->playing) return;
    ++shared_.figures.moves_received;
    ++pair_->received;
    const double latency = std::chrono::duration<double, std::milli>(Clock::now() - pair_->move_sent).count();
    shared_.figures.latencies_ms.push_back(latency);
    if (pair_->across) shared_.figures.cross_ms.push_back(latency);
    if (2 * shared_.games >= shared_.fixed_players) shared_.figures.all_playing_ms.push_back(latency);
    if (Clock::now() >= shared_.second_half) shared_.figures.second_half_ms.push_back(latency);
    Client& mover = Opponent();
    if (std::exchange(mover.first_move_pending_, false)) {
      shared_.figures.first_move_ms.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - mover.reconnect_start_).count());
    }
    if (!Apply({static_cast<CounterType>(std::stoi(args.at("type"))), std::stoi(args.at("column"))})) return;
    MoveSoon(pair_->grid->IsWhitesTurn() ? *pair_->white : *pair_->black);
  }

  asio::io_context& io_;
  Shared& shared_;
  Pair* pair_;  // none for watchers, and for quick-match players between games
  Pair* watched_ = nullptr;
  Role role_;
  int number_;
  std::string name_;
  std::unique_ptr<Stream> ws_;
  asio::steady_timer think_;
  beast::flat_buffer buffer_;
  struct Outgoing {
    std::string text;
    bool is_move = false;
  };
  std::deque<Outgoing> outbox_;
  std::minstd_rand random_;
  bool writing_ = false;
  bool open_ = false;
  bool settled_ = false;
  std::string token_;
  std::optional<Clock::duration> cut_after_;
  std::optional<Clock::time_point> cut_at_;
  bool resuming_ = false, first_move_pending_ = false;
  bool joined_ = false;
  Clock::time_point reconnect_start_;
};

}  // namespace

std::string SourceAddress(int n) {
  return fmt::format("127.0.{}.{}", 10 + n / 250, 1 + n % 250);
}

double Figures::Percentile(double p) const {
  return LoadRun::Percentile(latencies_ms, p);
}

double Percentile(std::vector<double> sorted, double p) {
  if (sorted.empty()) return 0;
  const auto at = static_cast<std::size_t>(p / 100 * static_cast<double>(sorted.size() - 1));
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
  return sorted[at];
}

Figures Run(const Plan& plan) {
  asio::io_context io(1);
  Shared shared(plan);
  shared.tls.set_verify_mode(asio::ssl::verify_none);  // our own server on loopback
  shared.fixed_players = (plan.clients - plan.quick_match - plan.watchers) / 2 * 2;
  std::vector<Pair> pairs(static_cast<std::size_t>(shared.fixed_players / 2));
  shared.pairs = &pairs;
  std::vector<std::shared_ptr<Client>> clients;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto white = std::make_shared<Client>(io, shared, &pairs[i], static_cast<int>(2 * i), Role::Player);
    auto black = std::make_shared<Client>(io, shared, &pairs[i], static_cast<int>(2 * i + 1), Role::Player);
    pairs[i].white = white.get();
    pairs[i].black = black.get();
    pairs[i].across = plan.node_ports.size() > 1 && i % 2 == 1;
    clients.push_back(white);
    clients.push_back(black);
  }
  for (int i = 0; i < plan.quick_match + plan.watchers; ++i) {
    const int number = static_cast<int>(clients.size());
    clients.push_back(
        std::make_shared<Client>(io, shared, nullptr, number, i < plan.quick_match ? Role::QuickMatch : Role::Watcher));
  }
  // The cuts fall within the first half of the play, spread evenly.
  std::minstd_rand cut_random(7);
  std::uniform_int_distribution<long> cut_time(1000, std::max<long>(1001, plan.play_time.count() * 500));
  if (plan.cut_one_in > 0) {
    for (std::size_t i = 0; i < clients.size(); i += static_cast<std::size_t>(plan.cut_one_in)) {
      clients[i + 1 < clients.size() ? i + 1 : i]->PlanCut(std::chrono::milliseconds(cut_time(cut_random)));
    }
  }
  // Connections start a few at a time, as real players arrive.
  asio::steady_timer arrivals(io);
  std::size_t next = 0;
  std::function<void()> arrive = [&] {
    const int at_once = std::max(1, plan.arrivals_per_second / 100);
    for (int i = 0; i < at_once && next < clients.size(); ++i) clients[next++]->Start();
    if (next == clients.size()) return;
    arrivals.expires_after(std::chrono::milliseconds(10));
    arrivals.async_wait([&](const auto&) { arrive(); });
  };
  arrive();

  const auto start = Clock::now();
  while (shared.settled < static_cast<int>(clients.size()) && Clock::now() - start < plan.connect_limit) {
    io.run_for(std::chrono::milliseconds(100));
  }
  // Latencies count from here, once every client is in; moves are counted
  // over the whole run, so that none in flight is taken for lost.
  shared.figures.latencies_ms.clear();
  shared.figures.all_playing_ms.clear();
  shared.figures.watched_ms.clear();
  shared.figures.cross_ms.clear();
  shared.second_half = Clock::now() + plan.play_time / 2;
  if (plan.all_in) plan.all_in();
  for (auto& client : clients) client->PlayStarted(Clock::now());
  io.run_for(plan.play_time);
  shared.stopping = true;
  if (plan.before_leaving) plan.before_leaving();
  // Moves in flight still arrive, however late.
  const auto grace_end = Clock::now() + std::chrono::seconds(10);
  while (shared.figures.moves_received < shared.figures.moves_sent && Clock::now() < grace_end) {
    io.run_for(std::chrono::milliseconds(50));
  }
  for (auto& client : clients) client->Leave();
  io.run_for(std::chrono::seconds(1));
  io.stop();
  for (const Pair& pair : pairs) {
    shared.figures.lost += pair.sent > pair.received ? pair.sent - pair.received : 0;
    shared.figures.doubled += pair.received > pair.sent ? pair.received - pair.sent : 0;
  }
  return shared.figures;
}

}  // namespace LoadRun
