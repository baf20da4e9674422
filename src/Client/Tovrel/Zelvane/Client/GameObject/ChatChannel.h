// What the in-game chat says and hears, without drawing: the input line, the
// lines shown, the "chat" messages sent and received through the client
// session manager, the opponent's presence and the loss of the connection.
//
// Codes of SendChatMessage: kSent, kNotConnected, kTooLong, kEmpty,
// kTooFast (the session manager's chat budget is spent; the line is shown
// as not sent).
// Main thread only (the session manager calls OnReceiveMessage while it is
// polled).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "Tovrel/Net/ClientSessionManager.h"
#include "Tovrel/Zelvane/Client/GUI/LineEditor.h"
#include "Tovrel/Zelvane/Client/GameObject/ChatMessages.h"

namespace Tovrel::Zelvane::Client::GameObject {

class ChatChannel {
 public:
  static constexpr int kSent = 0, kNotConnected = 10, kTooLong = 21, kEmpty = 22, kTooFast = 23;
  static constexpr std::size_t kMaxLineBytes = 512;

  // Plays emoticon sound `index` (below kEmoticonSoundCount).
  using SoundPlayer = std::function<void(std::size_t index)>;

  // `net` may be empty: Open then fails. `play_sound` and `flash` may be
  // empty (nothing happens). Without an opponent's name it is the chat of
  // the watchers of a game: no opponent to greet, address or miss.
  ChatChannel(std::shared_ptr<Net::ClientSessionManager> net, std::string own_name, std::string opponent_name,
              SoundPlayer play_sound = {}, std::function<void()> flash = {});
  ~ChatChannel();
  ChatChannel(const ChatChannel&) = delete;
  ChatChannel& operator=(const ChatChannel&) = delete;

  // Registers with the session manager, resets the input and greets the
  // opponent ("<Player {} connected>"). False without a session manager.
  bool Open();
  // Unregisters and forgets the lines.
  void Close();

  // Sends a typed line (see ChatLine) and echoes it locally.
  int SendChatMessage(std::string_view text);
  void OnReceiveMessage(Net::Session* session, Net::Action action, const Net::ActionArgs& args);
  // Once a frame: ages the lines and notices a connection that died without
  // a "logout".
  void Update(float delta_time);

  void AddMessage(std::string_view text, ChatColour colour) { messages_.Add(text, colour); }
  // Plays the sound the message triggers, if any, and returns its index.
  std::optional<std::size_t> PlaySmilieSound(std::string_view text);
  // The input becomes `/msg "<opponent>" ` while the opponent is present,
  // so that lines go to the opponent alone; else empty.
  void ClearInput();

  GUI::LineEditor& Input() { return input_; }
  const GUI::LineEditor& Input() const { return input_; }
  const ChatMessages& Messages() const { return messages_; }
  bool IsOpponentPresent() const { return opponent_present_; }
  bool IsConnected() const { return connected_; }
  // The opponent's connection dropped and the server keeps its seat until
  // `OpponentBackBy`; cleared when it is back or has left.
  bool IsOpponentAway() const { return opponent_away_until_.has_value(); }
  std::chrono::steady_clock::time_point OpponentBackBy() const { return *opponent_away_until_; }
  const std::string& OpponentName() const { return opponent_name_; }
  // This machine is trying to get its connection back (the reconnection
  // panel says so); the lost connection is not news meanwhile.
  void SetReconnecting(bool reconnecting) { reconnecting_ = reconnecting; }

  // What the chat announces over the board, the most pressing first.
  enum class Notice { None, ConnectionLost, OpponentAway, OpponentLeft };
  Notice CurrentNotice() const;

 private:
  void Echo(const std::optional<std::string>& recipient, const std::string& message);
  void OnChat(const Net::ActionArgs& args);
  void OnError(const Net::ActionArgs& args);
  void OnDisconnected();
  // "away", "back", "login" (this machine came back) and "forfeit".
  void OnResumeNews(Net::Action action, const Net::ActionArgs& args);

  std::shared_ptr<Net::ClientSessionManager> net_;
  std::optional<Net::HandlerId> handler_;
  std::string own_name_, opponent_name_;
  SoundPlayer play_sound_;
  std::function<void()> flash_;
  GUI::LineEditor input_{kMaxLineBytes};
  ChatMessages messages_;
  bool spectators_ = false;
  bool opponent_present_ = true;
  bool connected_ = true;
  bool reconnecting_ = false;
  std::optional<std::chrono::steady_clock::time_point> opponent_away_until_;
  std::mt19937_64 random_{std::random_device{}()};
};

}  // namespace Tovrel::Zelvane::Client::GameObject
