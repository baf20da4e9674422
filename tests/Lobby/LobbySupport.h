// The connection screen's and the lobby's logic against the real game server
// on loopback (TLS with the test certificates), with what they show, fire
// and play recorded.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../Server/ServerTestSupport.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/ScreenModel/LobbyModel.h"
#include "Tovrel/Zelvane/Client/ScreenModel/LoginModel.h"

namespace LobbyTest {

using namespace std::chrono_literals;
using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Zelvane::Client::ScreenModel::LobbyModel;
using Tovrel::Zelvane::Client::ScreenModel::LobbySound;
using Tovrel::Zelvane::Client::ScreenModel::LoginModel;

// A keyring in memory, keyed by (server, user); `available` false refuses every store.
struct FakeKeyring {
  bool available = true;
  std::map<std::pair<std::string, std::string>, std::string> passwords;
  int stores = 0;
};

// What the screens' logic sent out of itself.
struct Outbox {
  std::vector<std::string> shown, fired, opened;
  // The login's notices and actions in their order: "show: <text>", "fire: <action>".
  std::vector<std::string> sequence;
  std::vector<LobbySound> played;
  int beeps = 0, saves = 0;
  bool Shown(const std::string& text) const;
};

// One player: a session manager of its own, the login logic and the lobby
// logic registered with it, as the two screens do.
class Player {
 public:
  Player(int port, FakeKeyring& keyring);
  ~Player();
  void Poll() { net_->Poll(); }
  // Logs in with the connection screen's logic and waits for the answer.
  bool LogIn(const std::string& user, const std::string& password);
  bool LogInAsGuest();

  Tovrel::Net::ClientSessionManager& Net() { return *net_; }
  // Messages go to the lobby's logic from now on, as after a login.
  void EnterLobby() { in_lobby_ = true; }
  Tovrel::Zelvane::Client::Console::Config config;
  Outbox out;
  std::unique_ptr<LoginModel> login;
  std::unique_ptr<LobbyModel> lobby;

 private:
  bool Await();
  std::shared_ptr<Tovrel::Net::ClientSessionManager> net_;
  Tovrel::Net::HandlerId handler_;
  bool in_lobby_ = false;
};

// Polls every player until `done` or the timeout.
bool PumpUntil(std::vector<Player*> players, const std::function<bool()>& done, std::chrono::milliseconds limit = 5s);

}  // namespace LobbyTest
