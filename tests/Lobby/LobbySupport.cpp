/*
 * Builds each test player from a session manager of its own, a config pointed at localhost on the
 * server's port, and the login and lobby models, whose callbacks write into the player's Outbox
 * and the shared FakeKeyring. One messages handler sends every server message to the login model
 * until Await sees a successful login, then to the lobby. LogIn and LogInAsGuest drive the login
 * model and block in Await. PumpUntil polls all the given players together so their sessions all
 * advance.
 */
#include "LobbySupport.h"

#include <algorithm>

namespace LobbyTest {

bool Outbox::Shown(const std::string& text) const {
  return std::find(shown.begin(), shown.end(), text) != shown.end();
}

Player::Player(int port, FakeKeyring& keyring) : net_(std::make_shared<Tovrel::Net::ClientSessionManager>()) {
  // Trusting the test CA lets the TLS handshake with the loopback server's test certificates
  // succeed.
  net_->SetExtraCaFile(NetTest::Certificates::Get().File("ca.pem"));
  *config.ServerHost = "localhost";
  *config.ServerAddress = "";
  *config.ServerPort = static_cast<float>(port);
  Tovrel::Zelvane::Client::ScreenModel::LoginServices services;
  services.show_message = [this](const std::string& text) {
    out.shown.push_back(text);
    out.sequence.push_back("show: " + text);
  };
  services.open_url = [this](const std::string& url) { out.opened.push_back(url); };
  services.fire = [this](const std::string& action) {
    out.fired.push_back(action);
    out.sequence.push_back("fire: " + action);
  };
  services.save_settings = [this] { ++out.saves; };
  // Every store attempt is counted, even one refused because the keyring is unavailable, which
  // returns false and keeps nothing.
  services.store_password = [&keyring](const std::string& server, const std::string& user, const std::string& pw) {
    ++keyring.stores;
    if (!keyring.available) return false;
    keyring.passwords[{server, user}] = pw;
    return true;
  };
  services.lookup_password = [&keyring](const std::string& server,
                                        const std::string& user) -> std::optional<std::string> {
    const auto found = keyring.passwords.find({server, user});
    if (found == keyring.passwords.end()) return std::nullopt;
    return found->second;
  };
  services.clear_password = [&keyring](const std::string& server, const std::string& user) {
    keyring.passwords.erase({server, user});
  };
  services.machine_id = "0a1b-2c3d-4e5f-6a7b";
  login = std::make_unique<LoginModel>(net_, config, services);
  Tovrel::Zelvane::Client::ScreenModel::LobbyEvents events;
  events.play = [this](LobbySound sound) { out.played.push_back(sound); };
  events.show_message = [this](const std::string& text) { out.shown.push_back(text); };
  events.fire = [this](const std::string& action) { out.fired.push_back(action); };
  events.beep = [this] { ++out.beeps; };
  lobby = std::make_unique<LobbyModel>(net_, events);
  // Starts the lobby's idle clock at now; the away test shows Reset setting the moment that idle
  // time counts from.
  lobby->Reset(std::chrono::steady_clock::now());
  handler_ = net_->AddMessagesHandler([this](Tovrel::Net::Session*, Action action, const ActionArgs& args) {
    // As the screens: the lobby listens once the login screen has handed over.
    if (in_lobby_)
      lobby->OnReceiveMessage(action, args);
    else
      login->OnReceiveMessage(action, args);
  });
}

Player::~Player() {
  // The handler captures this; removing it here keeps the manager from calling into a destroyed
  // Player.
  net_->RemoveMessagesHandler(handler_);
}

bool Player::Await() {
  PumpUntil({this}, [this] { return !login->IsWaiting(); });
  // A timed-out wait, or a login whose last fired action is anything but "ok", fails and leaves
  // messages going to the login model.
  if (login->IsWaiting() || out.fired.empty() || out.fired.back() != "ok") return false;
  // The lobby learns its own name and guest flag before any message reaches it.
  lobby->SetIdentity(login->LoggedInName(), login->IsGuest());
  in_lobby_ = true;
  return true;
}

bool Player::LogIn(const std::string& user, const std::string& password) {
  login->User().SetText(user);
  login->Password().SetText(password);
  login->Connect();
  return Await();
}

bool Player::LogInAsGuest() {
  login->Guest();
  return Await();
}

bool PumpUntil(std::vector<Player*> players, const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return NetTest::PumpUntil(
      done,
      [&] {
        for (Player* player : players) player->Poll();
      },
      limit);
}

}  // namespace LobbyTest
