/*
 * Builds loopback servers and clients for the server tests. TestServer opens an account store and
 * runs the server on its own thread until it is destroyed. TestClient records every received
 * message in received_ and reads them through cursor_. WaitFor and a successful LoginWith move the
 * cursor past their match, so later waits only see newer messages, while Find and ReceivesNone
 * leave it where it is. StartGame and Move chain these waits into a game's opening steps and
 * single moves.
 */
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include "PostgresTestSupport.h"
#include "Tovrel/Zelvane/GameRules.h"

namespace ServerTest {

Tovrel::Server::ServerSettings FastSettings() {
  Tovrel::Server::ServerSettings settings;
  settings.address = "127.0.0.1";
  // Port 0 lets the system pick a free port. The tests read it back through TestServer::Port().
  settings.port = 0;
  settings.certificate_file = NetTest::Certificates::Get().File("good.pem");
  settings.key_file = NetTest::Certificates::Get().File("good.key");
  settings.handshake_limit = 2s;
  settings.connection_burst = 200;
  settings.connections_per_second = 100;
  // The tests make many accounts from one address.
  settings.lobby.login_guard.registration_burst = 1000;
  return settings;
}

std::string TestDatabase(const TestSupport::TempFolder& folder) {
  // With a PostgreSQL fixture available, each server gets a new database. Otherwise it uses a file
  // in the test's folder.
  if (const auto postgres = FixturePostgres()) return NewPostgresDatabase(*postgres);
  return folder.File("accounts.db");
}

TestServer::TestServer(const TestSupport::TempFolder& folder, Tovrel::Server::ServerSettings settings,
                       Tovrel::Server::HashCost cost)
    : TestServer(TestDatabase(folder), std::move(settings), cost) {}

// Relies on the members being initialised in this order: accounts_ uses database_, server_ keeps a
// reference to *accounts_, and thread_ starts Run only once server_ exists.
TestServer::TestServer(std::string database, Tovrel::Server::ServerSettings settings, Tovrel::Server::HashCost cost)
    : database_(std::move(database)),
      accounts_(std::make_unique<Tovrel::Server::Accounts>(database_, cost)),
      server_(std::make_unique<Tovrel::Server::Server>(settings, *accounts_)),
      thread_([this] { server_->Run(); }) {}

TestServer::~TestServer() {
  // Stop has to make Run return, or join would block forever.
  server_->Stop();
  thread_.join();
}

TestClient::TestClient(int port) {
  manager_->SetExtraCaFile(NetTest::Certificates::Get().File("ca.pem"));
  manager_->AddMessagesHandler([this](Tovrel::Net::Session*, Action action, const ActionArgs& args) {
    received_.push_back({action, args});
  });
  // The result stays in connected_. A failed connect leaves the client constructed.
  connected_ = manager_->ConnectTo("localhost", port, true);
}

std::optional<std::string> TestClient::Login(const std::string& user, const std::string& password,
                                             const std::string& version) {
  return LoginWith(user, password, {{"version", version}});
}

std::optional<std::string> TestClient::LoginWith(const std::string& user, const std::string& password,
                                                 const ActionArgs& extra) {
  ActionArgs args{{"version", "1.0000"},
                  {"versionName", "test"},
                  {"user", user},
                  {"pwd", password},
                  {"uuid", "0a1b-2c3d-4e5f-6a7b"}};
  // Entries in `extra` override the defaults, e.g. {"version","2"} replaces "1.0000".
  for (const auto& [key, value] : extra) args[key] = value;
  Send(Action::Login, args);
  std::optional<std::string> name;
  NetTest::PumpUntil(
      [&] {
        for (std::size_t i = cursor_; i < received_.size(); ++i) {
          if (received_[i].action == Action::Login) {
            name = received_[i].args["user"];
            cursor_ = i + 1;
            return true;
          }
          // An Error ends the wait with no name and leaves the cursor before the Error, so a
          // following WaitFor(Action::Error) still finds it. After 5 s with neither, the result is
          // also empty.
          if (received_[i].action == Action::Error) return true;
        }
        return false;
      },
      [&] { Poll(); }, 5s);
  return name;
}

// Matches when every expected key is present with an equal value. Other keys are ignored, so empty
// `expected` takes the first message of `action` at or after the cursor.
std::optional<std::size_t> TestClient::Find(Action action, const ActionArgs& expected) const {
  for (std::size_t i = cursor_; i < received_.size(); ++i) {
    if (received_[i].action != action) continue;
    bool all = true;
    for (const auto& [key, value] : expected) {
      const auto found = received_[i].args.find(key);
      all = all && found != received_[i].args.end() && found->second == value;
    }
    if (all) return i;
  }
  return std::nullopt;
}

std::optional<ActionArgs> TestClient::WaitFor(Action action, const ActionArgs& expected,
                                              std::chrono::milliseconds timeout) {
  std::optional<std::size_t> found;
  NetTest::PumpUntil([&] { return (found = Find(action, expected)).has_value(); }, [&] { Poll(); }, timeout);
  if (!found) return std::nullopt;
  // Moves past the match, so any unmatched messages before it can no longer be found either.
  cursor_ = *found + 1;
  return received_[*found].args;
}

bool TestClient::ReceivesNone(Action action, const ActionArgs& expected, std::chrono::milliseconds time) {
  // Always pumps for the whole `time`, then searches from the cursor without moving it.
  NetTest::PumpUntil([] { return false; }, [&] { Poll(); }, time);
  return !Find(action, expected).has_value();
}

bool TestClient::WaitForClose(std::chrono::milliseconds timeout) {
  return NetTest::PumpUntil([&] { return manager_->IsClosed(); }, [&] { Poll(); }, timeout);
}

std::string RulesText(const std::function<void(Tovrel::Zelvane::GameRules&)>& change) {
  Tovrel::Zelvane::GameRules rules;
  if (change) change(rules);
  return rules.Dump();
}

std::string StartGame(TestClient& white, TestClient& black, const std::string& rules) {
  white.Send(Action::CreateRoom, {{"rules", rules}});
  const auto joined = white.WaitFor(Action::JoinRoom);
  EXPECT_TRUE(joined);
  // Leaves the id empty when the creator never joined, so black's join and the rest still run and
  // report their own failures.
  const std::string id = joined ? joined->at("id") : "";
  black.Send(Action::JoinRoom, {{"id", id}});
  EXPECT_TRUE(black.WaitFor(Action::JoinRoom, {{"id", id}}));
  white.Send(Action::Ready, {{"value", "yes"}});
  black.Send(Action::Ready, {{"value", "yes"}});
  EXPECT_TRUE(white.WaitFor(Action::StartGame));
  EXPECT_TRUE(black.WaitFor(Action::StartGame));
  return id;
}

void Move(TestClient& mover, TestClient& opponent, int column, const char* type) {
  mover.Send(Action::DropCounter, {{"type", type}, {"column", std::to_string(column)}});
  // Only the opponent's echo of the same type and column is checked, and finding it moves the
  // opponent's cursor past it.
  EXPECT_TRUE(opponent.WaitFor(Action::DropCounter, {{"type", type}, {"column", std::to_string(column)}}))
      << "column " << column;
}

}  // namespace ServerTest
