/*
 * Holds the in-game chat's state between the player and the session manager, without drawing. Open
 * registers a handler that routes incoming actions to OnChat, OnResumeNews, OnError and
 * OnDisconnected, and Close removes it; the destructor also runs Close. SendChatMessage checks the
 * connection, the length, the content and the session's chat budget, then sends a "chat" action
 * and echoes the line locally. Every shown line goes through AddMessage, coloured by its kind.
 * Incoming actions and Update set connected_, opponent_present_ and opponent_away_until_, and
 * CurrentNotice reads these flags in order of priority.
 */
#include "Tovrel/Zelvane/Client/GameObject/ChatChannel.h"

#include <fmt/format.h>

#include <cstdlib>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/GameObject/ChatText.h"

namespace Tovrel::Zelvane::Client::GameObject {

using Tovrel::Game::Res::Translate;

namespace {

// One colour per kind of line; kDisconnected and kRefused share the same value.
constexpr ChatColour kNotice{0.4f, 0.9f, 0.4f};
constexpr ChatColour kDisconnected{0.9f, 0.4f, 0.4f};
constexpr ChatColour kRefused{0.9f, 0.4f, 0.4f};
constexpr ChatColour kOwnPublic{0.6f, 0.6f, 0.8f};
constexpr ChatColour kOwnToOpponent{0.4f, 0.4f, 1.0f};
constexpr ChatColour kPrivate{1.0f, 1.0f, 1.0f};
constexpr ChatColour kPublic{0.6f, 0.6f, 0.6f};
constexpr ChatColour kServerPrivate{0.9f, 0.9f, 0.9f};
constexpr ChatColour kServerPublic{0.7f, 0.7f, 0.7f};

// Only A–Z are lowered, so bytes outside ASCII must match exactly; strings of different byte
// lengths never match, while "Bob" and "bOB" do.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[k]) != lower(b[k])) return false;
  }
  return true;
}

// Null tells a missing key apart from an empty value; the pointer is valid only while `args`
// lives.
const std::string* Find(const Net::ActionArgs& args, const char* name) {
  const auto found = args.find(name);
  return found == args.end() ? nullptr : &found->second;
}

}  // namespace

// spectators_ reads the member opponent_name_, not the moved-from parameter; this works only
// because opponent_name_ is declared before spectators_ and so is initialised first.
ChatChannel::ChatChannel(std::shared_ptr<Net::ClientSessionManager> net, std::string own_name,
                         std::string opponent_name, SoundPlayer play_sound, std::function<void()> flash)
    : net_(std::move(net)),
      own_name_(std::move(own_name)),
      opponent_name_(std::move(opponent_name)),
      play_sound_(std::move(play_sound)),
      flash_(std::move(flash)),
      spectators_(opponent_name_.empty()) {}

// Unregisters the handler that captures `this`, so the session manager cannot call into a
// destroyed channel.
ChatChannel::~ChatChannel() {
  Close();
}

bool ChatChannel::Open() {
  if (!net_) return false;
  ClearInput();
  if (!handler_)
    handler_ = net_->AddMessagesHandler([this](Net::Session* session, Net::Action action, const Net::ActionArgs& args) {
      OnReceiveMessage(session, action, args);
    });
  connected_ = !net_->IsClosed();
  if (spectators_) {
    AddMessage(fmt::format("<{}>", Translate("Spectators' chat")), kNotice);
  } else if (opponent_present_) {
    AddMessage(fmt::format("<Player {} connected>", opponent_name_), kNotice);
  }
  return true;
}

void ChatChannel::Close() {
  // handler_ is dropped even without a session manager, so a later Open registers a new handler.
  if (handler_ && net_) net_->RemoveMessagesHandler(*handler_);
  handler_.reset();
  messages_.Clear();
}

void ChatChannel::ClearInput() {
  input_.Clear();
  if (opponent_present_ && !spectators_) input_.SetText(fmt::format("/msg \"{}\" ", opponent_name_));
}

int ChatChannel::SendChatMessage(std::string_view text) {
  // The checks run in this order: connection, raw byte length, parsed content, budget. A 600-byte
  // line returns kTooLong, and an empty one returns kEmpty, and neither spends budget.
  if (!net_ || net_->IsClosed()) {
    LOGW("Can not send chat message: You're not connected to another player.");
    return kNotConnected;
  }
  if (text.size() > kMaxLineBytes) {
    LOGE("Can not send chat message: Chat message's length is too big.");
    return kTooLong;
  }
  const ChatLine line = ParseChatLine(text);
  if (line.message.empty()) return kEmpty;
  if (!net_->GetChatBudget().Take()) {
    AddMessage(fmt::format("<{}>", Net::kChatLineRefused), kRefused);
    return kTooFast;
  }
  Net::ActionArgs args{{"message", line.message}};
  // Without a recipient the line carries no "to" key and goes out as a public line.
  if (line.recipient) args["to"] = *line.recipient;
  net_->Send(Net::Action::Chat, args);
  Echo(line.recipient, line.message);
  return kSent;
}

// There are three echoes. A public line shows the own name in kOwnPublic. A line for another
// player shows "Send ... to ...". A line for the opponent (recipient "bob" matches opponent "Bob")
// shows in kOwnToOpponent and may play a sound.
void ChatChannel::Echo(const std::optional<std::string>& recipient, const std::string& message) {
  if (!recipient) {
    AddMessage(fmt::format("{}: {}", own_name_, message), kOwnPublic);
  } else if (!EqualIgnoringCase(*recipient, opponent_name_)) {
    AddMessage(fmt::format("Send \"{}\" to \"{}\"", message, *recipient), kOwnPublic);
  } else {
    AddMessage(fmt::format("{}: {}", own_name_, message), kOwnToOpponent);
    PlaySmilieSound(message);
  }
}

// Actions not listed here are ignored.
void ChatChannel::OnReceiveMessage(Net::Session*, Net::Action action, const Net::ActionArgs& args) {
  switch (action) {
    case Net::Action::Chat:
      OnChat(args);
      break;
    case Net::Action::LeaveGame:
      opponent_present_ = false;
      // Clearing the deadline lets CurrentNotice report OpponentLeft rather than OpponentAway.
      opponent_away_until_.reset();
      break;
    case Net::Action::Away:
    case Net::Action::Back:
    case Net::Action::Login:
    case Net::Action::Forfeit:
      OnResumeNews(action, args);
      break;
    case Net::Action::Error:
      OnError(args);
      break;
    case Net::Action::Logout:
      OnDisconnected();
      break;
    default:
      break;
  }
}

// Whether the line is private depends on whether the "to" key is present, not on its value. A
// missing or empty "from" makes it a server line marked "***". Sounds play only for private lines
// from a user, and every line flashes the window.
void ChatChannel::OnChat(const Net::ActionArgs& args) {
  const std::string& message = args.at("message");  // the session logs a packet without it
  const std::string* from = Find(args, "from");
  const bool to_us = Find(args, "to") != nullptr;
  if (from && !from->empty()) {
    AddMessage(fmt::format("{}: {}", *from, message), to_us ? kPrivate : kPublic);
    if (to_us) PlaySmilieSound(message);
  } else {
    AddMessage(fmt::format("*** {}", message), to_us ? kServerPrivate : kServerPublic);
  }
  if (flash_) flash_();
}

void ChatChannel::OnResumeNews(Net::Action action, const Net::ActionArgs& args) {
  const std::string* user = Find(args, "user");
  // Falls back to the opponent's name when the news names no user.
  const std::string name = user ? *user : opponent_name_;
  switch (action) {
    case Net::Action::Away: {
      const std::string* seconds = Find(args, "seconds");
      // atoi yields 0 for a non-numeric value, so the deadline is then the present moment; "30"
      // gives now plus 30 s.
      const int wait = seconds ? std::atoi(seconds->c_str()) : 0;
      opponent_away_until_ = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
      AddMessage(fmt::format(fmt::runtime(Translate("{} lost the connection; waiting {} s")), name, wait),
                 kDisconnected);
      break;
    }
    case Net::Action::Back:
      opponent_away_until_.reset();
      AddMessage(fmt::format(fmt::runtime(Translate("{} is back.")), name), kNotice);
      break;
    case Net::Action::Forfeit:
      opponent_away_until_.reset();
      AddMessage(fmt::format(fmt::runtime(Translate("{} did not come back; you win by forfeit.")), name), kNotice);
      break;
    // The reconnection is announced only if a disconnection was, then the state is re-read from
    // the session.
    default:  // this machine is connected again
      if (!connected_) AddMessage(Translate("Connected again."), kNotice);
      connected_ = !net_->IsClosed();
      break;
  }
}

// The server refused a line (errno 400, flooding): it is not shown as sent
// without a word.
void ChatChannel::OnError(const Net::ActionArgs& args) {
  const std::string* code = Find(args, "errno");
  const std::string* text = Find(args, "msg");
  // Other errors, and a 400 without text, show nothing.
  if (code && *code == "400" && text && !text->empty()) AddMessage(fmt::format("<{}>", *text), kRefused);
}

void ChatChannel::OnDisconnected() {
  // The guard keeps both Logout and Update from adding "<Disconnected>" twice.
  if (!connected_) return;
  connected_ = false;
  AddMessage("<Disconnected>", kDisconnected);
}

ChatChannel::Notice ChatChannel::CurrentNotice() const {
  // A lost connection comes first, but it is hidden while reconnecting. Spectators never see
  // opponent notices, and an opponent who is away takes priority over one who has left.
  if (!connected_) return reconnecting_ ? Notice::None : Notice::ConnectionLost;
  if (spectators_) return Notice::None;
  if (IsOpponentAway()) return Notice::OpponentAway;
  return opponent_present_ ? Notice::None : Notice::OpponentLeft;
}

void ChatChannel::Update(float delta_time) {
  // This catches a session that closed without a Logout action.
  if (connected_ && net_ && net_->IsClosed()) OnDisconnected();
  messages_.Update(delta_time);
}

std::optional<std::size_t> ChatChannel::PlaySmilieSound(std::string_view text) {
  // The random draw is masked to 0..127 and passed with the text. The index is returned even when
  // no player is set.
  const auto sound = FindSmilieSound(text, static_cast<unsigned>(random_() & 0x7F));
  if (sound && play_sound_) play_sound_(*sound);
  return sound;
}

}  // namespace Tovrel::Zelvane::Client::GameObject
