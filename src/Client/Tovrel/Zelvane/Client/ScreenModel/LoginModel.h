// What the connection screen does apart from drawing and input devices: the
// two fields, the login to the game server and its answers, and the
// remembered password, which lives in the desktop keyring (never in
// config.cfg) and is stored there only after the server accepted it.
//
// A login awaits its answer at most kLoginAnswerLimit; an "error", a closed
// connection or that limit ends the wait and closes the connection, so the
// screen never stays on "Please wait..." for ever.
// Main thread only; no SDL, no GL.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Tovrel/Net/IConnection.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/GUI/LineEditor.h"
#include "Tovrel/Zelvane/Client/ScreenModel/Reconnector.h"

namespace Tovrel::Zelvane::Client::ScreenModel {

inline constexpr std::chrono::seconds kLoginAnswerLimit{20};
inline constexpr std::size_t kUserNameBytes = 12;
inline constexpr std::size_t kPasswordBytes = 31;
// What the password field shows for a remembered password, whatever its length.
inline constexpr const char* kSavedPasswordMask = "************";

// The scrambled form an older version kept in /Game/Internet/Password:
// "obf1:" and two hex digits per byte XOR-ed with a fixed key. Nothing for a
// text that is not such a form.
std::optional<std::string> DeobfuscatePassword(const std::string& text);
std::string ObfuscatePassword(const std::string& password);

struct LoginServices {
  std::function<void(const std::string&)> show_message;  // English text; the screen translates
  std::function<void(const std::string&)> open_url;
  std::function<void(const std::string&)> fire;  // an action for the state machine
  std::function<void()> save_settings;           // writes config.cfg
  std::function<bool(const std::string& server, const std::string& user, const std::string& password)> store_password;
  std::function<std::optional<std::string>(const std::string& server, const std::string& user)> lookup_password;
  std::function<void(const std::string& server, const std::string& user)> clear_password;
  std::string machine_id;
};

class LoginModel {
 public:
  LoginModel(std::shared_ptr<Net::IConnection> net, Console::Config& config, LoginServices services);

  // A new visit: moves an old scrambled password into the keyring (once),
  // then fills the fields from the last login and the keyring.
  void Load();

  // The buttons. Connect needs both fields; each shows why it cannot act.
  // A remembered password is sent only for the name it was remembered for.
  void Connect();
  void Guest();
  // The screen is left before an answer came: the connection closes, so
  // that no login lives on without a screen.
  void Cancel();
  // The server's answers (the session manager's handler).
  void OnReceiveMessage(Net::Action action, const Net::ActionArgs& args);
  // Ends a wait that lasted too long or whose connection died silently.
  void Tick(std::chrono::steady_clock::time_point now);

  GUI::LineEditor& User() { return user_; }
  const GUI::LineEditor& User() const { return user_; }
  // Editing the password field first forgets a remembered password shown there.
  GUI::LineEditor& Password();
  const GUI::LineEditor& PasswordField() const { return password_; }
  bool UsesSavedPassword() const { return saved_.has_value(); }
  bool IsWaiting() const { return waiting_; }
  bool IsGuest() const { return guest_; }
  const std::string& LoggedInName() const { return logged_in_name_; }
  // The last login sent, for connecting again as the same player.
  const Reconnector::Login& LastLogin() const { return last_login_; }

 private:
  bool ConnectToServer(const std::string& user, const std::string& password);
  void EndWait(const std::string& notice);
  void OnLoginAccepted(const Net::ActionArgs& args);
  std::string Server() const;
  void Show(const std::string& text) const;

  std::shared_ptr<Net::IConnection> net_;
  Console::Config& config_;
  LoginServices services_;
  GUI::LineEditor user_{kUserNameBytes};
  GUI::LineEditor password_{kPasswordBytes};
  std::optional<std::string> saved_;  // the remembered password, while the field shows the mask
  std::string saved_user_;            // the name `saved_` belongs to
  std::string pending_password_;      // kept until the answer, to be remembered then
  bool waiting_ = false;
  bool guest_ = false;
  bool page_opened_ = false;
  std::chrono::steady_clock::time_point deadline_{};
  std::string logged_in_name_;
  Reconnector::Login last_login_;
};

}  // namespace Tovrel::Zelvane::Client::ScreenModel
