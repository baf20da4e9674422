/*
 * Drives reconnection from Tick: Begin schedules the first attempt, and Attempt connects and sends
 * a login carrying the name and the resume token. OnReceiveMessage turns the server's answer into
 * an Outcome, which the next Tick returns once. A refused token (errno 206) leads to one plain
 * login on the same connection, while a missing answer or a failed connect schedules a longer wait
 * through Retry.
 */
#include "Tovrel/Zelvane/Client/ScreenModel/Reconnector.h"

#include <algorithm>
#include <utility>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Zelvane::Client::ScreenModel {

Reconnector::Reconnector(std::shared_ptr<Net::IConnection> net) : net_(std::move(net)) {}

void Reconnector::Remember(Login login, const std::string& name) {
  login_ = std::move(login);
  name_ = name;
  // A token from an earlier login must not be offered for this one, so CanResume stays false until
  // ResumeToken arrives.
  token_.clear();
}

void Reconnector::Forget() {
  login_.reset();
  token_.clear();
  active_ = awaiting_ = false;
}

void Reconnector::OnReceiveMessage(Net::Action action, const Net::ActionArgs& args) {
  switch (action) {
    case Net::Action::ResumeToken:
      // The token is stored whenever it arrives, not only during attempts, so the latest one is
      // the one resent.
      if (const auto token = args.find("token"); token != args.end()) token_ = token->second;
      return;
    case Net::Action::Login:
      if (!awaiting_) return;
      awaiting_ = active_ = false;
      if (const auto user = args.find("user"); user != args.end() && !user->second.empty()) name_ = user->second;
      outcome_ = afresh_ ? Outcome::LoggedInAfresh : Outcome::Resumed;
      LOGI("Reconnected to the game server as {}{}.", name_, afresh_ ? " (the seat was lost)" : "");
      return;
    case Net::Action::Error: {
      if (!awaiting_) return;
      const auto code = args.find("errno");
      // Only the first 206 of an attempt tries a plain login, which stays awaiting with the same
      // deadline.
      if (code != args.end() && code->second == "206" && !afresh_) return LoginAfresh();
      LOGW("The game server refused the login again: {}", args.contains("msg") ? args.at("msg") : "");
      GiveUp();
      outcome_ = Outcome::Refused;
      return;
    }
    default:
      return;
  }
}

void Reconnector::Begin(Clock::time_point now) {
  active_ = true;
  awaiting_ = afresh_ = false;
  attempts_ = 0;
  delay_ = kFirstDelay;
  next_ = now + delay_;
  outcome_ = Outcome::None;
  LOGW("Lost the connection to the game server; trying again in {} s.", kFirstDelay.count());
}

Reconnector::Outcome Reconnector::Tick(Clock::time_point now) {
  if (active_ && awaiting_ && (net_->IsClosed() || now >= deadline_)) {
    LOGW("The game server did not answer the login.");
    net_->Close();
    awaiting_ = false;
    Retry(now);
  } else if (active_ && !awaiting_ && now >= next_) {
    Attempt(now);
  }
  // Each outcome is reported once and then cleared.
  return std::exchange(outcome_, Outcome::None);
}

void Reconnector::Attempt(Clock::time_point now) {
  ++attempts_;
  LOGI("Reconnecting to {}:{} (attempt {})...", login_->host, login_->port, attempts_);
  // A failed connect leaves awaiting_ false, so Tick tries again once next_ has passed.
  if (!net_->ConnectTo(login_->host, login_->port, true)) return Retry(now);
  Net::ActionArgs args = login_->args;
  args["ext"] = kLoginExtensions;
  args["user"] = name_;
  args["token"] = token_;
  afresh_ = false;
  net_->Send(Net::Action::Login, args);
  awaiting_ = true;
  deadline_ = now + kAnswerLimit;
}

void Reconnector::LoginAfresh() {
  LOGW("The game server no longer keeps this player's seat; logging in again.");
  Net::ActionArgs args = login_->args;
  args["ext"] = kLoginExtensions;
  if (login_->guest) args["user"] = "guest";
  afresh_ = true;
  net_->Send(Net::Action::Login, args);
}

void Reconnector::Retry(Clock::time_point now) {
  // Counting from Begin, the waits run 1 s, then after each failed attempt 2, 4, 8, 16, 30, 30 s.
  delay_ = attempts_ <= 1 ? kFirstDelay * 2 : std::min<Clock::duration>(delay_ * 2, kLongestDelay);
  next_ = now + delay_;
}

void Reconnector::GiveUp() {
  active_ = awaiting_ = false;
  net_->Close();
}

int Reconnector::SecondsToNextAttempt(Clock::time_point now) const {
  if (awaiting_ || now >= next_) return 0;
  // The wait is rounded up, so 1.2 s left shows as 2.
  return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(next_ - now).count());
}

}  // namespace Tovrel::Zelvane::Client::ScreenModel
