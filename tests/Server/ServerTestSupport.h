// A real server on loopback (TLS with the test certificates, accounts in a
// temporary folder) and clients that speak to it through the game's own
// client library.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../Net/NetTestSupport.h"
#include "Support/TempFolder.h"
#include "Tovrel/Net/ClientSessionManager.h"
#include "Tovrel/Server/Server.h"

namespace ServerTest {

using namespace std::chrono_literals;
using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;

// Settings that keep the tests fast: cheap hashes, short limits.
Tovrel::Server::ServerSettings FastSettings();

// Where a test's server keeps its accounts: a file in `folder`, or a new
// database of its own on the PostgreSQL of CTest's "postgres" fixture when
// the tests run there (see PostgresTestSupport.h).
std::string TestDatabase(const TestSupport::TempFolder& folder);

// Runs a server on its own thread until destroyed. The accounts live in
// `folder` (or the fixture's PostgreSQL) and survive the server.
class TestServer {
 public:
  explicit TestServer(const TestSupport::TempFolder& folder, Tovrel::Server::ServerSettings settings = FastSettings(),
                      Tovrel::Server::HashCost cost = Tovrel::Server::HashCost::Minimal());
  // The same on the storage at `database` (see OpenStorage).
  explicit TestServer(std::string database, Tovrel::Server::ServerSettings settings = FastSettings(),
                      Tovrel::Server::HashCost cost = Tovrel::Server::HashCost::Minimal());
  ~TestServer();
  int Port() const { return server_->Port(); }
  // The storage's location: an SQLite file or a PostgreSQL URL.
  std::string DatabaseFile() const { return database_; }

 private:
  std::string database_;
  std::unique_ptr<Tovrel::Server::Accounts> accounts_;
  std::unique_ptr<Tovrel::Server::Server> server_;
  std::thread thread_;
};

struct Received {
  Action action;
  ActionArgs args;
};

// One client: the game's ClientSessionManager plus a record of what arrived.
class TestClient {
 public:
  explicit TestClient(int port);
  bool Connected() const { return connected_; }

  void Send(Action action, const ActionArgs& args) { manager_->Send(action, args); }
  // Logs in and waits for the answer: the name the server gave, or nothing
  // after an "error".
  std::optional<std::string> Login(const std::string& user, const std::string& password,
                                   const std::string& version = "1.0000");
  // The same with more login arguments (extensions, a resume token).
  std::optional<std::string> LoginWith(const std::string& user, const std::string& password, const ActionArgs& extra);
  // Polls until an action of that kind (whose arguments hold every pair of
  // `expected`) arrives after the last one waited for; returns its arguments.
  std::optional<ActionArgs> WaitFor(Action action, const ActionArgs& expected = {},
                                    std::chrono::milliseconds timeout = 5s);
  // Polls for `time`; true when no such action arrived meanwhile.
  bool ReceivesNone(Action action, const ActionArgs& expected = {}, std::chrono::milliseconds time = 300ms);
  // Polls until the server closed the connection.
  bool WaitForClose(std::chrono::milliseconds timeout = 5s);
  void Poll() { manager_->Poll(); }
  const std::vector<Received>& All() const { return received_; }
  // For the parts of the game that share the connection (they register
  // their own handlers after this client's).
  const std::shared_ptr<Tovrel::Net::ClientSessionManager>& Manager() const { return manager_; }

 private:
  std::optional<std::size_t> Find(Action action, const ActionArgs& expected) const;

  std::shared_ptr<Tovrel::Net::ClientSessionManager> manager_ = std::make_shared<Tovrel::Net::ClientSessionManager>();
  std::vector<Received> received_;
  std::size_t cursor_ = 0;
  bool connected_ = false;
};

// The rules' JSON text; `change` edits the defaults first.
std::string RulesText(const std::function<void(Tovrel::Zelvane::GameRules&)>& change = {});

// `white` creates a room with `rules`, `black` joins it, both get ready: the
// game starts (each step expected). Returns the room id.
std::string StartGame(TestClient& white, TestClient& black, const std::string& rules = RulesText());

// `mover` drops into `column`; the opponent receives the same move (expected).
void Move(TestClient& mover, TestClient& opponent, int column, const char* type);

}  // namespace ServerTest
