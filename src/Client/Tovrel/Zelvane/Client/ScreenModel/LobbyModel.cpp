/*
 * Models the Internet lobby without drawing it. It tracks the users and rooms the server
 * announces, the room joined and its two ready flags, quick match, chat with its input line and
 * history, and scroll positions. Server messages enter through OnReceiveMessage, which passes each
 * one to a handler, and user actions call methods that send requests on the connection. Sounds,
 * messages, state actions and beeps go out through the LobbyEvents callbacks, each skipped when
 * unset. Malformed messages make the handlers throw std::invalid_argument or std::out_of_range,
 * which is left to the caller.
 */
#include "Tovrel/Zelvane/Client/ScreenModel/LobbyModel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <random>
#include <regex>
#include <stdexcept>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Zelvane::Client::ScreenModel {

namespace {

using Net::Action;
using Net::ActionArgs;

// Wrap widths in code points. Later lines get a two-space indent, so 51 + 2 makes them as wide as
// the 53-point first line.
constexpr std::size_t kFirstLineCodePoints = 53;
constexpr std::size_t kNextLineCodePoints = 51;
// The height of one room or user row, the unit of all list scrolling: row 3 starts at pixel 48.
constexpr int kRowPixels = 16;
// Compared with the "errno" text. OnError drops this code; the next one, after a quick match
// request, gets the "too many players waiting" message.
constexpr const char* kResumeRefused = "206";
constexpr const char* kQueueFull = "313";

// A missing field throws std::out_of_range from at(), which aborts the handler.
const std::string& Required(const ActionArgs& args, const char* name) {
  return args.at(name);
}

// A missing field and an empty one give the same empty string.
std::string Optional(const ActionArgs& args, const char* name) {
  const auto found = args.find(name);
  return found == args.end() ? std::string() : found->second;
}

// The whole text must be a decimal int: "42" gives 42, while "", "42x" or a value outside int's
// range throw.
int ParseId(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) throw std::invalid_argument("not a room id: " + text);
  return value;
}

// "variant:points:provisional,..." ("ratings" of a user), every entry
// checked: a malformed list throws.
std::map<std::string, LobbyModel::Rating> ParseRatings(std::string_view text) {
  // For example, "a:1500:no,b:1320:yes" gives a as 1500 settled and b as 1320 provisional. Each
  // entry is split at its first and last colon, so "a:1:2:no" fails because its points are "1:2".
  // A variant name must be 1 to 32 bytes long.
  std::map<std::string, LobbyModel::Rating> ratings;
  // Without this check, "x:1:no," would be accepted, because removing its only entry empties the
  // text and ends the loop.
  if (!text.empty() && text.back() == ',') throw std::invalid_argument("a malformed rating list");
  while (!text.empty()) {
    const std::string_view entry = text.substr(0, text.find(','));
    // std::min keeps remove_prefix in range for the last entry, which has no comma after it.
    text.remove_prefix(std::min(text.size(), entry.size() + 1));
    const std::size_t first = entry.find(':'), second = entry.rfind(':');
    if (first == std::string_view::npos || first == second || first == 0 || first > 32)
      throw std::invalid_argument("a malformed rating: " + std::string(entry.substr(0, 64)));
    const std::string_view points = entry.substr(first + 1, second - first - 1);
    const std::string_view provisional = entry.substr(second + 1);
    int value = 0;
    const auto [end, error] = std::from_chars(points.data(), points.data() + points.size(), value);
    if (error != std::errc() || end != points.data() + points.size() || points.empty() ||
        (provisional != "yes" && provisional != "no"))
      throw std::invalid_argument("a malformed rating: " + std::string(entry.substr(0, 64)));
    // Checked before inserting: the map can hold kMaxUserRatings entries, and any entry after that
    // throws.
    if (ratings.size() >= kMaxUserRatings) throw std::invalid_argument("too many ratings");
    ratings[std::string(entry.substr(0, first))] = {value, provisional == "yes"};
  }
  return ratings;
}

// Names and messages from the server are shown as one line of text.
std::string OneLine(std::string_view text, std::size_t max_bytes) {
  // The result is what a line editor capped at max_bytes kept of the text, not the raw text.
  GUI::LineEditor editor(max_bytes);
  editor.Insert(text);
  return editor.Text();
}

}  // namespace

// Compares bytes after std::tolower, passing each byte as unsigned char as tolower needs. "alice"
// sorts before "Bob", and "Bob" and "bob" are equivalent.
bool NameLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

// Two names are the same when neither sorts before the other, so "Bob" and "BOB" are the same
// name.
bool SameName(const std::string& a, const std::string& b) {
  return !NameLess()(a, b) && !NameLess()(b, a);
}

LobbyModel::LobbyModel(std::shared_ptr<Net::IConnection> net, LobbyEvents events)
    : net_(std::move(net)), events_(std::move(events)) {}

// Returns to a fresh lobby at `now`, which also restarts the away timer. Chat lines, sent-line
// history, identity and the last started room are kept.
void LobbyModel::Reset(std::chrono::steady_clock::time_point now) {
  users_.clear();
  rooms_.clear();
  current_room_ = -1;
  white_ready_ = black_ready_ = false;
  selected_id_ = -1;
  chat_scroll_ = room_scroll_ = user_scroll_ = 0;
  flood_ = 0;
  away_ = false;
  hidden_ = false;
  quick_match_ = QuickMatch::Off;
  last_activity_ = now;
  input_.Clear();
  history_index_ = -1;
}

// Clears only the lists and quick match; the joined room, selection, chat and scroll positions
// stay.
void LobbyModel::ForgetLists() {
  users_.clear();
  rooms_.clear();
  // A new connection waits for no match.
  quick_match_ = QuickMatch::Off;
}

void LobbyModel::SetIdentity(std::string own_name, bool guest) {
  own_name_ = std::move(own_name);
  guest_ = guest;
}

// Sounds are muted while hidden_ is set; messages, actions and beeps are not.
void LobbyModel::Play(LobbySound sound) const {
  if (!hidden_ && events_.play) events_.play(sound);
}
void LobbyModel::Show(const std::string& text) const {
  if (events_.show_message) events_.show_message(text);
}
void LobbyModel::Fire(const std::string& action) const {
  if (events_.fire) events_.fire(action);
}
void LobbyModel::Beep() const {
  if (events_.beep) events_.beep();
}

// Actions without a case are ignored. Exceptions from the handlers pass through to the caller.
void LobbyModel::OnReceiveMessage(Action action, const ActionArgs& args) {
  switch (action) {
    case Action::Error:
      OnError(args);
      break;
    case Action::Logout:
      quick_match_ = QuickMatch::Off;
      Show("Lost server connection.");
      Fire("back");
      break;
    case Action::Chat:
      OnChat(args);
      break;
    case Action::Users:
      OnUsers(args);
      break;
    case Action::Rooms:
      OnRooms(args);
      break;
    case Action::JoinRoom:
      OnJoinRoom(args);
      break;
    case Action::QuickMatch:
      OnQuickMatch(args);
      break;
    case Action::LeaveRoom:
      // The room stays listed; only our seat in it and the ready flags go.
      current_room_ = -1;
      white_ready_ = black_ready_ = false;
      break;
    case Action::Ready:
      OnReady(args);
      break;
    case Action::StartGame:
      OnStartGame();
      break;
    default:
      break;
  }
}

void LobbyModel::OnError(const ActionArgs& args) {
  const std::string code = Optional(args, "errno");
  // A refused resume token is the reconnection's news, told in the
  // player's language once the new login is through.
  if (code == kResumeRefused) return;
  // The server answers a quick match request with "waiting" or an error.
  const bool refused_match = quick_match_ == QuickMatch::Asked;
  // Whatever the error code, an error that comes while a match is asked ends that match here.
  if (refused_match) quick_match_ = QuickMatch::Off;
  // Other errors are shown only when they carry "msg", cut to one line.
  if (refused_match && code == kQueueFull)
    Show("Too many players are waiting for a quick match; please try again later.");
  else if (args.count("msg"))
    Show(OneLine(args.at("msg"), kChatMessageBytes));
}

// Only "waiting" and "no" change the state; any other value is just logged as it came.
void LobbyModel::OnQuickMatch(const ActionArgs& args) {
  const std::string& value = Required(args, "value");
  if (value == "waiting") quick_match_ = QuickMatch::Waiting;
  if (value == "no") quick_match_ = QuickMatch::Off;
  LOGI("Lobby: quick match {}.", value == "waiting" ? "waiting for an opponent" : value == "no" ? "stopped" : value);
}

void LobbyModel::ToggleQuickMatch(const GameRules& rules) {
  Play(LobbySound::Machine);
  // Asked or waiting, the match is cancelled here at once, without waiting for the server to
  // confirm.
  if (quick_match_ != QuickMatch::Off) {
    LOGI("Lobby: quick match cancelled.");
    quick_match_ = QuickMatch::Off;
    net_->Send(Action::QuickMatch, {{"value", "no"}});
    return;
  }
  // While in a room, starting a match is refused silently, though the click sound has already
  // played.
  if (CurrentRoom()) return;
  RaiseFlood();
  quick_match_ = QuickMatch::Asked;
  net_->Send(Action::QuickMatch, {{"value", "yes"}, {"rules", rules.Dump()}});
}

// An unrated user has no rating. A rated user with no entry for this variant is shown at
// kStartRating, provisional.
std::optional<LobbyModel::Rating> LobbyModel::RatingFor(const User& user, GameRule variant) {
  if (!user.rated) return std::nullopt;
  const auto found = user.ratings.find(GameRules::GetGameRuleSystemName(variant));
  return found == user.ratings.end() ? Rating{kStartRating, true} : found->second;
}

// 1500 provisional reads "1500?"; 1500 settled reads "1500".
std::string LobbyModel::RatingText(const Rating& rating) {
  return fmt::format("{}{}", rating.points, rating.provisional ? "?" : "");
}

void LobbyModel::OnUsers(const ActionArgs& args) {
  const std::string& what = Required(args, "action");
  // The name after OneLine is the key, so a "remove" finds the user only if its name cleans to the
  // same text.
  const std::string name = OneLine(Required(args, "user"), 64);
  if (what == "remove") {
    if (users_.erase(name)) Play(LobbySound::PlayerExit);
    return;
  }
  if (what != "add" && what != "set") return;
  const std::string& status = Required(args, "status");
  const bool away = Required(args, "afk") == "yes";
  const auto ratings_text = args.find("ratings");
  const bool rated = ratings_text != args.end();
  // Parsed before the user is looked up, so a bad list throws with the user table unchanged.
  auto ratings = rated ? ParseRatings(ratings_text->second) : std::map<std::string, Rating>{};
  auto found = users_.find(name);
  const bool known = found != users_.end();
  if (!known) {
    // An empty name is refused only for new users. Once kMaxLobbyUsers are listed, further new
    // users are dropped with a warning.
    if (name.empty()) throw std::invalid_argument("a user without a name");
    if (users_.size() >= kMaxLobbyUsers) {
      LOGW("Lobby: more than {} users announced; '{}' is not listed.", kMaxLobbyUsers, name);
      return;
    }
    found = users_.emplace(name, User{}).first;
    Play(LobbySound::NewPlayer);
  }
  // An unknown status keeps the old one, or the default status for a new user.
  if (status == "chatting") found->second.status = Status::Chatting;
  if (status == "inRoom") found->second.status = Status::InRoom;
  if (status == "playing") found->second.status = Status::Playing;
  found->second.away = away;
  found->second.rated = rated;
  for (const auto& [variant, rating] : ratings) {
    const auto before = found->second.ratings.find(variant);
    // Changes are logged only for users already known, and only for variants in the new list.
    // Ratings missing from the new list go without a log line.
    if (known && (before == found->second.ratings.end() || before->second != rating))
      LOGI("Lobby: {}'s rating in {} is now {}.", name, variant, RatingText(rating));
  }
  found->second.ratings = std::move(ratings);
}

void LobbyModel::OnRooms(const ActionArgs& args) {
  const std::string& what = Required(args, "action");
  const int id = ParseId(Required(args, "id"));
  if (what == "remove") {
    // Removing an unknown room does nothing. Removing the room we are in, or the selected one,
    // also clears that.
    if (rooms_.erase(id)) {
      if (id == current_room_) {
        current_room_ = -1;
        white_ready_ = black_ready_ = false;
      }
      if (id == selected_id_) selected_id_ = -1;
      Play(LobbySound::CreateRoom);
    }
  } else if (what == "add" || what == "set") {
    OnRoomAddOrSet(id, args);
  }
  // Rows above the selection come and go: the list follows it.
  KeepSelectionVisible();
}

void LobbyModel::OnRoomAddOrSet(int id, const ActionArgs& args) {
  // A missing "rules" field throws. Rules that do not parse leave the room listed as unsupported,
  // with its earlier rules kept.
  const std::optional<GameRules> rules = GameRules::Parse(Required(args, "rules"));
  auto found = rooms_.find(id);
  if (found == rooms_.end()) {
    if (rooms_.size() >= kMaxLobbyRooms) {
      LOGW("Lobby: more than {} rooms announced; room {} is not listed.", kMaxLobbyRooms, id);
      return;
    }
    found = rooms_.emplace(id, Room{}).first;
    found->second.id = id;
    Play(LobbySound::CreateRoom);
  }
  Room& room = found->second;
  room.supported = rules.has_value();
  if (rules) room.rules = *rules;
  room.white = OneLine(Optional(args, "white"), 64);
  room.black = OneLine(Optional(args, "black"), 64);
}

void LobbyModel::OnJoinRoom(const ActionArgs& args) {
  const int id = ParseId(Required(args, "id"));
  auto found = rooms_.find(id);
  if (found == rooms_.end()) {
    // Announced before its description: listed now, described by the next "rooms".
    if (rooms_.size() >= kMaxLobbyRooms) return;
    found = rooms_.emplace(id, Room{}).first;
    found->second.id = id;
  }
  current_room_ = id;
  white_ready_ = black_ready_ = false;
  // In a room (a quick match's too) the server waits for no match.
  quick_match_ = QuickMatch::Off;
}

void LobbyModel::OnReady(const ActionArgs& args) {
  const std::string& user = Required(args, "user");
  const bool ready = Required(args, "value") == "yes";
  const Room* room = CurrentRoom();
  if (!room) return;
  // The user must match a seat name exactly. An empty seat never matches, and a ready flag from
  // anyone else is ignored.
  if (!room->white.empty() && user == room->white)
    white_ready_ = ready;
  else if (!room->black.empty() && user == room->black)
    black_ready_ = ready;
}

void LobbyModel::OnStartGame() {
  const Room* room = CurrentRoom();
  const char* refusal = nullptr;
  if (!room)
    refusal = "we are in no room";
  else if (!room->supported)
    refusal = "the room's rules are not supported";
  else if (room->white.empty() || room->black.empty() || SameName(room->white, room->black))
    refusal = "the room does not have two players";
  else if (!SameName(own_name_, room->white) && !SameName(own_name_, room->black))
    refusal = "we hold neither seat";
  // Any failed check leaves the room instead of starting the game.
  if (refusal) {
    LOGW("Ignoring \"startGame\": {}; leaving the room.", refusal);
    net_->Send(Action::LeaveRoom, {});
    return;
  }
  // The room is copied, so later "rooms" updates do not change the game being started.
  started_ = *room;
  Fire("start");
}

void LobbyModel::OnChat(const ActionArgs& args) {
  const std::string message = OneLine(Required(args, "message"), kChatMessageBytes);
  const std::string from = OneLine(Optional(args, "from"), 64);
  // A message that is empty after cleaning is dropped. A message without "from" is a server notice
  // marked "***", and a non-empty "to" marks a private message.
  if (message.empty()) return;
  if (from.empty())
    AddChatMessage("*** " + message, 0.3f, 0.1f, 0);
  else if (!Optional(args, "to").empty())
    AddChatMessage(fmt::format("Private message from `{}`: {}", from, message), 0.2f, 0.18f, 0);
  else
    AddChatMessage(fmt::format("{}: {}", from, message), 0.2f, 0.18f, 0);
}

std::vector<std::string> LobbyModel::WrapChatMessage(const std::string& text) {
  // The text is wrapped at 53 code points. If that gives more than one line, the rest after the
  // first line is wrapped again at 51, and each of those lines gets two leading spaces.
  std::vector<std::string> lines = GUI::WrapUtf8(text, kFirstLineCodePoints);
  if (lines.size() <= 1) return lines;
  // The following lines are indented: wrap what follows the first line again, narrower.
  // The first line is the start of the text, less the blanks it ended on.
  std::string_view rest = std::string_view(text).substr(std::min(text.size(), lines[0].size()));
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::vector<std::string> result{lines[0]};
  for (const std::string& line : GUI::WrapUtf8(rest, kNextLineCodePoints)) result.push_back("  " + line);
  return result;
}

void LobbyModel::AddChatMessage(const std::string& text, float r, float g, float b) {
  // One sound per message, however many lines it wraps to.
  Play(LobbySound::NewMessage);
  for (const std::string& line : WrapChatMessage(text)) AddChatLine(line, r, g, b);
}

void LobbyModel::AddChatLine(std::string text, float r, float g, float b) {
  // The newest line goes to index 0; beyond kChatHistoryLines the oldest line is dropped.
  chat_.insert(chat_.begin(), ChatLine{std::move(text), r, g, b});
  if (chat_.size() > kChatHistoryLines) chat_.pop_back();
  // The view stays on the lines it shows while older ones are read (no beep:
  // nobody pressed a key).
  if (chat_scroll_ > 0) chat_scroll_ = std::min(chat_scroll_ + 1, std::max(0, static_cast<int>(chat_.size()) - 11));
}

bool LobbyModel::SendChatMessage(const std::string& text) {
  // "/msg bob hi there" sends "hi there" to bob. A quoted name may hold spaces, as in /msg "Big
  // Bob" hi. Text that does not match is sent to everyone as typed.
  static const std::regex kPrivate(R"re(^/msg\s+(?:"([^"]+)"|(\S+))\s+(.*)$)re");
  std::smatch match;
  std::string to, message = text;
  if (std::regex_match(text, match, kPrivate)) {
    to = match[1].matched ? match[1].str() : match[2].str();
    message = match[3].str();
  }
  // An empty message, such as "/msg bob " with nothing after it, sends nothing and returns false.
  if (message.empty()) return false;
  if (!net_->GetChatBudget().Take()) {
    // The line stays in the input, to be sent again a moment later.
    AddChatMessage(fmt::format("*** {}", Net::kChatLineRefused), 0.6f, 0.1f, 0);
    chat_scroll_ = 0;
    return false;
  }
  ActionArgs args{{"message", message}};
  if (!to.empty()) args["to"] = to;
  // The line is sent and echoed locally only after the budget allows it; the echo snaps the view
  // to the newest line.
  net_->Send(Action::Chat, args);
  if (to.empty())
    AddChatMessage(fmt::format("{}: {}", own_name_, message), 0, 0, 0);
  else
    AddChatMessage(fmt::format("Send \"{}\" to \"{}\"", message, to), 0, 0, 0);
  chat_scroll_ = 0;
  return true;
}

void LobbyModel::SendInputLine() {
  const std::string line = input_.Text();
  if (line.empty()) return;
  // A refused line beeps and stays in the input. A sent line goes to the front of the history,
  // capped at kChatInputHistory, and ends any history browsing.
  if (!SendChatMessage(line)) return Beep();
  RaiseFlood();
  Play(LobbySound::Machine);
  input_history_.insert(input_history_.begin(), line);
  if (input_history_.size() > kChatInputHistory) input_history_.pop_back();
  history_index_ = -1;
  input_.Clear();
}

// history_index_ of -1 means the user's own line, which the first step older saves in typed_line_.
// With history ["c","b","a"], newest first: older shows "c", older shows "b", newer shows "c",
// newer restores the typed line.
void LobbyModel::HistoryOlder() {
  if (history_index_ + 1 >= static_cast<int>(input_history_.size())) return Beep();
  if (history_index_ < 0) typed_line_ = input_.Text();
  input_.SetText(input_history_[static_cast<std::size_t>(++history_index_)]);
}

void LobbyModel::HistoryNewer() {
  if (history_index_ < 0) return Beep();
  --history_index_;
  input_.SetText(history_index_ < 0 ? typed_line_ : input_history_[static_cast<std::size_t>(history_index_)]);
}

void LobbyModel::EditInput(InputEdit edit) {
  const std::string before = input_.Text();
  const std::size_t cursor = input_.CursorByte();
  switch (edit) {
    case InputEdit::Backspace:
      input_.Backspace();
      break;
    case InputEdit::Delete:
      input_.Delete();
      break;
    case InputEdit::Home:
      input_.MoveHome();
      break;
    case InputEdit::End:
      input_.MoveEnd();
      break;
    case InputEdit::Left:
      input_.MoveLeft();
      break;
    case InputEdit::Right:
      input_.MoveRight();
      break;
  }
  // A key that changed neither the text nor the cursor beeps, such as Backspace at the start or
  // Right at the end.
  if (input_.CursorByte() == cursor && input_.Text() == before) Beep();
}

// On an empty line this starts a private message: bob gives /msg "bob" followed by a space.
// Otherwise the name is appended after a space, quoted when the line starts with '/', so "hi"
// becomes "hi bob ". Our own name, or an insert the editor refuses, beeps.
void LobbyModel::InsertUserName(const std::string& name) {
  if (SameName(name, own_name_)) return Beep();
  const std::string& line = input_.Text();
  std::string text;
  if (line.empty()) {
    text = fmt::format("/msg \"{}\" ", name);
  } else {
    const bool blank = line.back() == ' ';
    text = (blank ? "" : " ") + (line.front() == '/' ? "\"" + name + "\"" : name) + " ";
  }
  input_.MoveEnd();
  if (!input_.Insert(text)) Beep();
}

bool LobbyModel::FloodGuard() {
  // flood_ is raised by RaiseFlood and drained by Tick by the seconds elapsed; above 1, requests
  // are refused.
  if (flood_ <= 1) return true;
  static std::minstd_rand random{std::random_device{}()};
  // The three warnings come with chances of roughly 4/5, 4/25 and 1/25. FloodGuard only warns and
  // does not raise flood_ itself.
  if (random() % 5)
    Show("Please don't flood and wait a bit.");
  else if (random() % 5)
    Show("Please do NOT flood the server.");
  else
    Show("The act of flooding; filling to overflowing.");
  return false;
}

void LobbyModel::Join() {
  const auto selected = rooms_.find(selected_id_);
  // With no selection, or a selected room that has since been removed, a hint is shown instead;
  // the empty-list hint appears when there are no rooms.
  if (selected_id_ < 0 || selected == rooms_.end()) {
    Show(rooms_.empty() ? "The rooms' list is empty. You may create one and wait for players to join it, or just "
                          "wait until another player creates a room."
                        : "You must first select a room in the list.");
    return;
  }
  const Room& room = selected->second;
  if (!room.supported) {
    Show("Your game version does not support the game rules present in this room.");
    return;
  }
  RaiseFlood();
  Play(LobbySound::Machine);
  // A room whose two seated players are both listed as playing is watched ("watch") rather than
  // joined.
  net_->Send(IsRunning(room) ? Action::Watch : Action::JoinRoom, {{"id", std::to_string(room.id)}});
}

void LobbyModel::Ready() {
  const Room* room = CurrentRoom();
  if (!room) return;
  RaiseFlood();
  Play(LobbySound::Machine);
  // White's flag is used when our name matches the white seat; otherwise black's flag is the one
  // sent toggled.
  const bool white = SameName(own_name_, room->white);
  const bool ready = white ? white_ready_ : black_ready_;
  net_->Send(Action::Ready, {{"value", ready ? "no" : "yes"}});
}

void LobbyModel::Leave() {
  RaiseFlood();
  Play(LobbySound::Machine);
  // Leave and CreateRoom only send the request; the joined room changes only when the server
  // answers.
  net_->Send(Action::LeaveRoom, {});
}

void LobbyModel::CreateRoom(const GameRules& rules) {
  RaiseFlood();
  net_->Send(Action::CreateRoom, {{"rules", rules.Dump()}});
}

void LobbyModel::Tick(std::chrono::steady_clock::time_point now, float seconds) {
  flood_ = std::max(0.0f, flood_ - seconds);
  const bool away = now - last_activity_ > kAwayAfter;
  // "afk" is sent only when the away state changes, in either direction; away means more than
  // kAwayAfter since last_activity_.
  if (away == away_) return;
  away_ = away;
  net_->Send(Action::Afk, {{"value", away ? "yes" : "no"}});
}

void LobbyModel::Select(int index) {
  const bool valid = index >= 0 && index < static_cast<int>(rooms_.size());
  // Stores the room id, not the row, so the selection stays on its room as other rooms come and
  // go. An out-of-range row clears it.
  selected_id_ = valid ? std::next(rooms_.begin(), index)->first : -1;
}

bool LobbyModel::IsRunning(const Room& room) const {
  // An empty seat, or a name missing from the user list, counts as not playing.
  const auto playing = [this](const std::string& name) {
    const auto user = users_.find(name);
    return !name.empty() && user != users_.end() && user->second.status == Status::Playing;
  };
  return playing(room.white) && playing(room.black);
}

bool LobbyModel::SelectedIsRunning() const {
  const auto found = rooms_.find(selected_id_);
  return selected_id_ >= 0 && found != rooms_.end() && IsRunning(found->second);
}

int LobbyModel::Selected() const {
  const auto found = rooms_.find(selected_id_);
  if (selected_id_ < 0 || found == rooms_.end()) return -1;
  // The row is found by walking from the first room, so the cost grows with the room count.
  return static_cast<int>(std::distance(rooms_.begin(), found));
}

void LobbyModel::MoveSelection(int step) {
  if (rooms_.empty()) return Beep();
  const int last = static_cast<int>(rooms_.size()) - 1;
  const int selected = Selected();
  // With nothing selected, any step selects row 0. Otherwise the row is clamped: with 3 rooms, row
  // 2 and step +1 stays at 2.
  Select(std::clamp(selected < 0 ? 0 : selected + step, 0, last));
  KeepSelectionVisible();
}

void LobbyModel::KeepSelectionVisible() {
  const int selected = Selected();
  if (selected < 0) return;
  // For example, row 10 starts at 160. With 96 visible pixels from scroll 0 the row ends below the
  // view, so scroll becomes 160 + 16 - 96 = 80. ScrollRooms then clamps this into range.
  const int top = selected * kRowPixels;
  if (top < room_scroll_)
    room_scroll_ = top;
  else if (top + kRowPixels > room_scroll_ + room_list_pixels_)
    room_scroll_ = top + kRowPixels - room_list_pixels_;
  ScrollRooms(0, room_list_pixels_);
}

void LobbyModel::ScrollChat(int lines) {
  const int oldest = std::max(0, static_cast<int>(chat_.size()) - 11);
  const int scroll = std::clamp(chat_scroll_ + lines, 0, oldest);
  // A step that cannot move the view beeps, at either end.
  if (scroll == chat_scroll_) Beep();
  chat_scroll_ = scroll;
}

void LobbyModel::ScrollRooms(int pixels, int visible_pixels) {
  const int content = static_cast<int>(rooms_.size()) * kRowPixels;
  // For example, 10 rooms take 160 pixels; with 96 visible, scroll runs from 0 to 64, and stays at
  // 0 when all rooms fit.
  room_scroll_ = std::clamp(room_scroll_ + pixels, 0, std::max(0, content - visible_pixels));
}

void LobbyModel::ScrollUsers(int pixels, int visible_pixels) {
  const int content = static_cast<int>(users_.size()) * kRowPixels;
  user_scroll_ = std::clamp(user_scroll_ + pixels, 0, std::max(0, content - visible_pixels));
}

const LobbyModel::Room* LobbyModel::CurrentRoom() const {
  const auto found = rooms_.find(current_room_);
  // Null outside a room, and also when the joined room is no longer listed.
  return current_room_ < 0 || found == rooms_.end() ? nullptr : &found->second;
}

std::string LobbyModel::RoomLine(const Room& room) {
  if (!room.supported) return fmt::format("{:<16} Game rules not  supported by your game", room.Owner());
  // Both names are shown as "white/black" once both seats are filled, otherwise the owner. fmt
  // pads the columns to 16, 15 and 11 characters but does not cut longer text.
  const std::string players = room.white.empty() || room.black.empty() ? room.Owner() : room.white + "/" + room.black;
  return fmt::format("{:<16} {:<15} {:<11} {:<11}", players, GameRules::GetGameRuleName(room.rules.gameRule),
                     GameRules::ConvertTimeToString(room.rules.turnTimeLimit),
                     GameRules::ConvertTimeToString(room.rules.roundTimeLimit));
}

}  // namespace Tovrel::Zelvane::Client::ScreenModel
