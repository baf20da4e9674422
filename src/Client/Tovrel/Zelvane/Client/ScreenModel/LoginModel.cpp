/*
 * Runs the connection screen's login: the two fields are filled from the config and the keyring,
 * Connect or Guest sends a login over the first host that connects, and the server's answer, an
 * error, a closed connection or the deadline ends the wait. While `waiting_` is set the buttons
 * only show "Please wait...", and `pending_password_` holds the sent password until an accepted
 * login moves it into the keyring. A password an older version scrambled into config.cfg is moved
 * once into the keyring and blanked.
 */
#include "Tovrel/Zelvane/Client/ScreenModel/LoginModel.h"

#include <fmt/format.h>

#include <cmath>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Zelvane::Client::ScreenModel {

namespace {

using Net::Action;
using Net::ActionArgs;

constexpr std::string_view kObfuscationKey = "q7#Lm2@vZ9!cR4$wT1%yH8^kP3&nB6";
constexpr std::string_view kObfuscationTag = "obf1:";

// Value of one hex digit of either case, or -1 so that the caller rejects the whole text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Config values are floats: NaN, infinities and anything outside 1..65535 fall back to 443, the
// rest round to the nearest port, so 8080.4 gives 8080 and 0.6 gives 443.
int CheckedPort(float value) {
  if (!std::isfinite(value) || value < 1 || value > 65535) {
    LOGW("Setting /Game/Internet/ServerPort has the unusable value {}; using 443.", value);
    return 443;
  }
  return static_cast<int>(std::lround(value));
}

}  // namespace

// The 5-byte tag plus two digits a byte makes every valid text odd in length: "obf1:ab" (7 bytes)
// yields one byte, 0xab XOR the key's first byte. A bad digit anywhere rejects the whole text
// rather than returning part of a password.
std::optional<std::string> DeobfuscatePassword(const std::string& text) {
  if (text.size() <= 4 || text.compare(0, kObfuscationTag.size(), kObfuscationTag) != 0 || text.size() % 2 == 0)
    return std::nullopt;
  std::string password;
  for (std::size_t i = kObfuscationTag.size(), k = 0; i + 1 < text.size(); i += 2, ++k) {
    const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    password += static_cast<char>((high * 16 + low) ^ kObfuscationKey[k % kObfuscationKey.size()]);
  }
  return password;
}

std::string ObfuscatePassword(const std::string& password) {
  std::string text(kObfuscationTag);
  for (std::size_t i = 0; i < password.size(); ++i)
    text +=
        fmt::format("{:02x}", static_cast<unsigned char>(password[i] ^ kObfuscationKey[i % kObfuscationKey.size()]));
  return text;
}

LoginModel::LoginModel(std::shared_ptr<Net::IConnection> net, Console::Config& config, LoginServices services)
    : net_(std::move(net)), config_(config), services_(std::move(services)) {}

std::string LoginModel::Server() const {
  return *config_.ServerHost;
}

void LoginModel::Show(const std::string& text) const {
  if (services_.show_message) services_.show_message(text);
}

void LoginModel::Load() {
  const std::string user = *config_.UserName;
  const std::string legacy = *config_.Password;
  if (!legacy.empty()) {
    // An older version kept the password scrambled in config.cfg: moved once, then blanked.
    const auto password = DeobfuscatePassword(legacy);
    // The scrambled password is blanked whether or not it moved; it moves only when it decodes, a
    // user name exists and the keyring accepts it.
    if (password && !user.empty() && services_.store_password && services_.store_password(Server(), user, *password))
      LOGI("The remembered password moved to the desktop keyring.");
    else
      LOGW("The password kept in config.cfg by an older version is dropped (no keyring took it).");
    *config_.Password = "";
    if (services_.save_settings) services_.save_settings();
  }
  // Fields and wait state are cleared before the early return, so a visit with no remembered name
  // starts empty.
  saved_.reset();
  user_.Clear();
  password_.Clear();
  waiting_ = false;
  if (user.empty()) return;
  user_.SetText(user);
  if (services_.lookup_password) saved_ = services_.lookup_password(Server(), user);
  saved_user_ = user;
  // The field shows only the mask; Connect sends `saved_`, never the mask's text.
  if (saved_) password_.SetText(kSavedPasswordMask);
}

GUI::LineEditor& LoginModel::Password() {
  // The first edit drops the remembered password, so the user types a whole new one rather than
  // editing the mask.
  if (saved_) {
    saved_.reset();
    password_.Clear();
  }
  return password_;
}

void LoginModel::Connect() {
  if (waiting_) return Show("Please wait...");
  if (saved_ && user_.Text() != saved_user_) {
    // The name was edited: the password shown belongs to another account.
    saved_ = services_.lookup_password ? services_.lookup_password(Server(), user_.Text()) : std::nullopt;
    saved_user_ = user_.Text();
    if (!saved_) password_.Clear();
  }
  if (user_.Text().empty() || password_.Text().empty()) return Show("You must enter a user and a password.");
  const std::string password = saved_ ? *saved_ : password_.Text();
  guest_ = false;
  ConnectToServer(user_.Text(), password);
}

void LoginModel::Guest() {
  if (waiting_) return Show("Please wait...");
  guest_ = true;
  ConnectToServer("guest", *config_.GuestPassword);
}

bool LoginModel::ConnectToServer(const std::string& user, const std::string& password) {
  const int port = CheckedPort(*config_.ServerPort);
  const std::string hosts[] = {*config_.ServerHost, *config_.ServerAddress};
  std::string connected_host;
  // The host name is tried first, then the address; empty entries are skipped and the first
  // success stops the loop.
  for (const std::string& host : hosts) {
    if (host.empty()) continue;
    Show(fmt::format("Connecting to {}:{}", host, port));
    if (net_->ConnectTo(host, port, true)) {
      connected_host = host;
      break;
    }
  }
  if (net_->IsClosed()) {
    LOGE("Could not connect to the server.");
    Show("Could not connect to the server. :(");
    Show("May be update the game manually from the website?");
    return false;
  }
  const auto& version = *config_.GetVersion();
  // The version number is sent with four decimals, e.g. 1.25 as "1.2500".
  const ActionArgs login{{"version", fmt::format("{:.4f}", version.GetVersionNumber())},
                         {"versionName", version.GetVersionName()},
                         {"user", user},
                         {"pwd", password},
                         {"uuid", services_.machine_id},
                         {"ext", kLoginExtensions}};
  net_->Send(Action::Login, login);
  last_login_ = Reconnector::Login{connected_host, port, login, guest_};
  // A guest's password is never kept, so OnLoginAccepted has nothing to store for it.
  pending_password_ = guest_ ? std::string() : password;
  waiting_ = true;
  // Reset per login, so the error page below opens at most once per attempt.
  page_opened_ = false;
  deadline_ = std::chrono::steady_clock::now() + kLoginAnswerLimit;
  return true;
}

void LoginModel::Cancel() {
  if (!waiting_) return;
  LOGI("Login cancelled before the server answered.");
  EndWait("");
}

void LoginModel::EndWait(const std::string& notice) {
  waiting_ = false;
  pending_password_.clear();
  if (!notice.empty()) Show(notice);
  // Said first, so that a server that keeps dropped players' seats lets this
  // one go at once.
  net_->Send(Action::Logout, {});
  net_->Close();
}

void LoginModel::Tick(std::chrono::steady_clock::time_point now) {
  if (!waiting_) return;
  // The connection is already gone, so the wait ends without EndWait's logout and close.
  if (net_->IsClosed()) {
    waiting_ = false;
    pending_password_.clear();
    Show("Disconnected.");
  } else if (now >= deadline_) {
    LOGW("The server did not answer the login within {} s.", kLoginAnswerLimit.count());
    EndWait("The server does not answer. Please try again later.");
  }
}

void LoginModel::OnReceiveMessage(Action action, const ActionArgs& args) {
  switch (action) {
    case Action::Login:
      // A login answer with no login pending is only logged.
      if (!waiting_) {
        LOGE("Unhandled user status: 0");
        return;
      }
      OnLoginAccepted(args);
      break;
    case Action::Logout:
      if (waiting_) Show("Disconnected.");
      waiting_ = false;
      pending_password_.clear();
      break;
    case Action::Error: {
      const auto errno_text = args.find("errno");
      // A missing "errno" counts as 1, which opens no page.
      const int error = errno_text == args.end() ? 1 : std::stoi(errno_text->second);
      const auto message = args.find("msg");
      if (message != args.end() && !message->second.empty()) Show(message->second);
      if (error == 201 && !page_opened_ && services_.open_url) {
        page_opened_ = true;
        services_.open_url(static_cast<std::string>(*config_.WebSite) + "/?id=2");
      }
      // Ends a pending login; an error after login leaves the connection open.
      if (waiting_) EndWait("");
      break;
    }
    default:
      break;
  }
}

void LoginModel::OnLoginAccepted(const ActionArgs& args) {
  waiting_ = false;
  const auto name = args.find("user");
  // The server's name wins, since a guest gets its name from the server; the typed name is the
  // fallback.
  logged_in_name_ = name != args.end() && !name->second.empty() ? name->second : user_.Text();
  bool no_keyring = false;
  if (guest_) {
    user_.SetText(logged_in_name_);
  } else {
    const std::string typed = user_.Text();
    *config_.UserName = typed;
    if (!pending_password_.empty() && services_.store_password) {
      // Stored only now that the server accepted it; on refusal the field keeps the typed text but
      // nothing is remembered.
      no_keyring = !services_.store_password(Server(), typed, pending_password_);
      if (no_keyring)
        saved_.reset();
      else
        saved_ = pending_password_;
      saved_user_ = typed;
    }
    if (services_.save_settings) services_.save_settings();
  }
  pending_password_.clear();
  // Firing closes the "Connecting..." box: the notice comes after, and stays
  // until the player closes it.
  services_.fire("ok");
  // Shown after "ok" so that it survives the closing of the connecting box.
  if (no_keyring) Show("No desktop keyring is available: your password will not be remembered.");
}

}  // namespace Tovrel::Zelvane::Client::ScreenModel
