// Finding the game server again after the connection dropped in the lobby or
// in a game: new connections after 1, 2, 4 ... 30 s, each logging in as the
// same player with the resume token the server gave last ("resumeToken"), so
// that the server gives back the player's name and seat. A token the server
// refuses (the seat is gone) is followed by an ordinary login on the same
// connection: the player is back in the lobby.
//
// Only a server that gave a token is tried again: one of the plain protocol
// keeps no seat. The password of the login is kept in memory for as long as
// the player is logged in, never written anywhere.
// Main thread only; no SDL, no GL.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "Tovrel/Net/IConnection.h"

namespace Tovrel::Zelvane::Client::ScreenModel {

// The extensions this client announces at login ("ext").
inline constexpr const char* kLoginExtensions = "resume,resign,watch,ratings";

class Reconnector {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kFirstDelay{1}, kLongestDelay{30};
  // How long a login may stay unanswered before the connection is dropped
  // and the next attempt waited for.
  static constexpr std::chrono::seconds kAnswerLimit{10};

  struct Login {
    std::string host;
    int port = 0;
    Net::ActionArgs args;  // the "login" as it was sent
    bool guest = false;
  };
  enum class Outcome { None, Resumed, LoggedInAfresh, Refused };

  explicit Reconnector(std::shared_ptr<Net::IConnection> net);

  // A login the server accepted, as `name`; forgets any earlier token.
  void Remember(Login login, const std::string& name);
  // The player left the Internet screens: nothing to come back to.
  void Forget();
  // The session manager's handler.
  void OnReceiveMessage(Net::Action action, const Net::ActionArgs& args);

  // Whether a dropped connection can be resumed.
  bool CanResume() const { return login_.has_value() && !token_.empty(); }
  // Starts the attempts; the first one after kFirstDelay.
  void Begin(Clock::time_point now);
  // Makes the attempt that is due, and reports how the last one ended.
  Outcome Tick(Clock::time_point now);
  // Stops trying and closes the connection.
  void GiveUp();

  bool Active() const { return active_; }
  bool AwaitingAnswer() const { return awaiting_; }
  int Attempts() const { return attempts_; }
  // Whole seconds to the next attempt (0 while one is under way).
  int SecondsToNextAttempt(Clock::time_point now) const;
  const std::string& Name() const { return name_; }

 private:
  void Attempt(Clock::time_point now);
  void Retry(Clock::time_point now);
  void LoginAfresh();

  std::shared_ptr<Net::IConnection> net_;
  std::optional<Login> login_;
  std::string name_, token_;
  bool active_ = false, awaiting_ = false, afresh_ = false;
  int attempts_ = 0;
  Clock::duration delay_ = kFirstDelay;
  Clock::time_point next_{}, deadline_{};
  Outcome outcome_ = Outcome::None;
};

}  // namespace Tovrel::Zelvane::Client::ScreenModel
