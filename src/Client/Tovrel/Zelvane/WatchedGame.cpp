/*
 * Turns the server's "watch" arguments into a checked game, words the end of a watched game, and
 * feeds relayed moves to the two watched players. While armed, WatchFeed's handler queues each
 * "dropCounter". Each WatchedPlayer offers the queue's front as its move; after the drop, White's
 * instance pops it, so both sides read one shared queue in order.
 */
#include "Tovrel/Zelvane/WatchedGame.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "Tovrel/Zelvane/GridFactory.h"

namespace Tovrel::Zelvane {
namespace {

const std::string* Find(const Net::ActionArgs& args, const char* name) {
  const auto found = args.find(name);
  return found == args.end() ? nullptr : &found->second;
}

// The whole text must be an int in from_chars' form: "-3" passes, while "", " 5", "12a" and a
// value beyond int give nothing.
std::optional<int> Whole(const std::string* text) {
  int value = 0;
  if (!text || text->empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

std::optional<WatchedGame> Refuse(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return std::nullopt;
}

}  // namespace

std::optional<WatchedGame> ParseWatchedGame(const Net::ActionArgs& args, std::string* error) {
  const std::string* white = Find(args, "white");
  const std::string* black = Find(args, "black");
  const std::string* rules_text = Find(args, "rules");
  const std::string* starts = Find(args, "whitesStart");
  const std::string* moves_text = Find(args, "moves");
  const auto id = Whole(Find(args, "id"));
  const auto whites = Whole(Find(args, "whites"));
  const auto blacks = Whole(Find(args, "blacks"));
  const auto watchers = Whole(Find(args, "watchers"));
  if (!white || !black || !rules_text || !starts || !moves_text || !id || !whites || !blacks || !watchers) {
    return Refuse(error, "an argument is missing or not a number");
  }
  std::string refusal;
  auto rules = GameRules::Parse(*rules_text, &refusal);
  if (!rules) return Refuse(error, "unknown rules: " + refusal);
  const auto moves = ParseMoves(*moves_text);
  if (!moves) return Refuse(error, "malformed moves");
  WatchedGame watched{*id, *white, *black, {}, *watchers};
  // Only the exact text "yes" lets White start; any other value gives Black the first move.
  rules->whitesStart = *starts == "yes";
  watched.game.record.rules = *rules;
  for (const NetMove& move : *moves) {
    watched.game.record.moves.push_back({move.type, static_cast<std::uint8_t>(move.column)});
  }
  try {
    // The grid is built only to check the moves and is then dropped. Any throw while building or
    // replaying it becomes the refusal text.
    if (!GridFactory::MakeGridFromRecord(watched.game.record)) return Refuse(error, "moves the grid refuses");
  } catch (const std::exception& failure) {
    return Refuse(error, failure.what());
  }
  watched.game.scores = {*whites, *blacks};
  // The starting clock is the turn limit when one is set, else the round limit, else 0. For
  // example, turn 30 with round 600 gives 30.
  const float clock = rules->turnTimeLimit > 0 ? rules->turnTimeLimit : std::max(0.0f, rules->roundTimeLimit);
  watched.game.timeLeft = {clock, clock};
  // The server's clocks, in milliseconds; never more than the limit.
  const auto white_ms = Whole(Find(args, "whiteTime"));
  const auto black_ms = Whole(Find(args, "blackTime"));
  // Both clocks must be present. A whiteTime of "45500" against a 30-second clock becomes 45.5 and
  // then 30; a negative one becomes 0.
  if (white_ms && black_ms && clock > 0) {
    watched.game.timeLeft = {std::clamp(*white_ms / 1000.0f, 0.0f, clock),
                             std::clamp(*black_ms / 1000.0f, 0.0f, clock)};
  }
  return watched;
}

std::string DescribeWatchEnd(const Net::ActionArgs& args, const std::string& white, const std::string& black,
                             const std::function<std::string(const std::string&)>& translate) {
  const std::string* result = Find(args, "result");
  const std::string* reason = Find(args, "reason");
  if (!result) return {};
  const auto with = [&](const char* key, const std::string& name) {
    // fmt::runtime is used because the format text comes from translate at run time; its {} takes
    // the name.
    return fmt::format(fmt::runtime(translate(key)), name);
  };
  std::string text;
  if (*result == "white")
    text = with("White wins: {}", white);
  else if (*result == "black")
    text = with("Black wins: {}", black);
  else if (*result == "draw")
    text = translate("Draw");
  else
    return {};
  // For a draw this picks White, but the loop below never uses it then.
  const std::string& loser = *result == "white" ? black : white;
  static const std::pair<const char*, const char*> kWhy[] = {
      {"left", "{} left the game."},
      {"resigned", "{} resigned."},
      {"timeOut", "{} ran out of time."},
      {"lostConnection", "{} lost the connection."},
      {"illegalMove", "{} made a move that is not allowed."},
  };
  if (!reason) return text;
  // This reason is added even to a draw.
  if (*reason == "score") return text + "\n" + translate("The game ended between two rounds; the score decides.");
  for (const auto& [code, key] : kWhy) {
    if (*reason == code && *result != "draw") return text + "\n" + with(key, loser);
  }
  return text;
}

WatchFeed::WatchFeed(std::shared_ptr<Net::ClientSessionManager> net) : net_(std::move(net)) {
  // The handler captures this; the destructor removes it before the feed goes away.
  handler_ = net_->AddMessagesHandler(
      [this](Net::Session*, Net::Action action, const Net::ActionArgs& args) { OnReceiveMessage(action, args); });
}

WatchFeed::~WatchFeed() {
  net_->RemoveMessagesHandler(handler_);
}

void WatchFeed::OnReceiveMessage(Net::Action action, const Net::ActionArgs& args) {
  switch (action) {
    case Net::Action::Watch:
      // A new watch starts from an empty queue, so moves left over from an earlier watch are not
      // replayed.
      moves_.clear();
      armed_ = true;
      return;
    case Net::Action::Unwatch:
    case Net::Action::Logout:
      armed_ = false;
      return;
    case Net::Action::DropCounter: {
      if (!armed_) return;
      const std::string* type = Find(args, "type");
      const std::string* column = Find(args, "column");
      // Type and column are joined as "type:column" for ParseMoves, and exactly one move must come
      // back.
      const auto move = type && column ? ParseMoves(*type + ':' + *column) : std::nullopt;
      // The throw comes before the push, so the queue is left as it was.
      if (!move || move->size() != 1) throw std::invalid_argument("dropCounter: a malformed relayed move");
      moves_.push_back(move->front());
      return;
    }
    default:
      return;
  }
}

void WatchFeed::Disarm() {
  armed_ = false;
  moves_.clear();
}

void WatchFeed::Pop() {
  if (!moves_.empty()) moves_.pop_front();
}

bool WatchedPlayer::GetPlayed(Connect4Grid::CounterType& type, int& column, bool, bool) {
  const NetMove* move = feed_->Front();
  if (!move) return false;
  type = move->type;
  column = move->column;
  return true;
}

void WatchedPlayer::OnDropCounter(Connect4Grid::CounterType type, int column) {
  const NetMove* move = feed_->Front();
  // A drop that differs from the front leaves the queue unchanged. Only White's instance pops, so
  // the drop told to both players removes one move.
  if (is_white_ && move && move->type == type && move->column == column) feed_->Pop();
}

}  // namespace Tovrel::Zelvane
