// The server's storage on both engines: SQLite files and a real PostgreSQL
// (started by CTest's "postgres" fixture, or by the test itself).
#include <gtest/gtest.h>

#include <functional>

#include "PostgresTestSupport.h"
#include "ServerTestSupport.h"
#include "Tovrel/Server/Storage.h"

namespace ServerTest {
namespace {

using Tovrel::Server::OpenStorage;
using Tovrel::Server::StorageError;
using Tovrel::Server::StoredGame;
using Tovrel::Server::StoredRating;

struct Engine {
  const char* name;
  std::function<std::string(const TestSupport::TempFolder&)> location;
  const char* version_1;  // the schema as version 1 made it
};

void PrintTo(const Engine& engine, std::ostream* out) {
  *out << engine.name;
}

class StorageTest : public ::testing::TestWithParam<Engine> {
 protected:
  TestSupport::TempFolder folder_{"zelvane-storage"};
  std::string location_ = GetParam().location(folder_);
};

TEST_P(StorageTest, KeepsAccountsAndNotices) {
  {
    auto storage = OpenStorage(location_);
    EXPECT_EQ(storage->SchemaVersion(), Tovrel::Server::kSchemaVersion);
    EXPECT_TRUE(storage->AddAccount("bob", "Bob", "hash-b"));
    EXPECT_TRUE(storage->AddAccount("ann", "Ann", "hash-a"));
    EXPECT_FALSE(storage->AddAccount("ann", "ANN", "other")) << "taken";
    EXPECT_TRUE(storage->SetHash("bob", "hash-b2"));
    EXPECT_FALSE(storage->SetHash("carol", "x"));
    EXPECT_EQ(storage->LastNoticeId(), 0);
    storage->AddNotice("first");
    storage->AddNotice("second");
  }
  auto reopened = OpenStorage(location_);
  EXPECT_EQ(reopened->AccountNames(), (std::vector<std::string>{"Ann", "Bob"}));
  ASSERT_TRUE(reopened->FindAccount("bob"));
  EXPECT_EQ(reopened->FindAccount("bob")->hash, "hash-b2");
  EXPECT_EQ(reopened->FindAccount("ann")->name, "Ann");
  EXPECT_FALSE(reopened->FindAccount("carol"));
  EXPECT_TRUE(reopened->RemoveAccount("bob"));
  EXPECT_FALSE(reopened->RemoveAccount("bob"));
  const auto notices = reopened->NoticesAfter(0, 16);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].text, "second");
  EXPECT_EQ(reopened->NoticesAfter(notices[0].id, 16).size(), 1u);
  EXPECT_EQ(reopened->LastNoticeId(), notices[1].id);
}

StoredGame Game(const char* white, const char* black, const char* result, bool rated) {
  return {0, "Classic", white, white, black, black, result, rated, 1765000000, std::string("line of ") + white};
}

TEST_P(StorageTest, KeepsGamesAndRatesOnlyRatedOnes) {
  auto storage = OpenStorage(location_);
  ASSERT_TRUE(storage->AddAccount("ann", "Ann", "h"));
  ASSERT_TRUE(storage->AddAccount("bob", "Bob", "h"));
  int rated_calls = 0;
  const auto rate = [&](const StoredRating& white, const StoredRating& black) {
    ++rated_calls;
    EXPECT_EQ(white.variant, "Classic");
    StoredRating w = white, b = black;
    w.rating += 10.125;
    b.rating -= 10.125;
    w.games = ++b.games;
    w.deviation = b.deviation = 200.5;
    w.updated = b.updated = 1765000000;
    return std::pair{w, b};
  };
  const auto first = storage->AddGame(Game("ann", "bob", "white", true), rate);
  ASSERT_TRUE(first.ratings);
  EXPECT_DOUBLE_EQ(first.ratings->first.rating, 1510.125);
  const auto second = storage->AddGame(Game("bob", "ann", "white", true), rate);
  const auto guest = storage->AddGame(Game("ann", "guest12345", "draw", false), rate);
  EXPECT_FALSE(guest.ratings);
  EXPECT_EQ(rated_calls, 2);
  EXPECT_LT(first.id, second.id);
  EXPECT_LT(second.id, guest.id);

  const auto anns = storage->RatingsOf("ann");
  ASSERT_EQ(anns.size(), 1u);
  EXPECT_DOUBLE_EQ(anns[0].rating, 1500);
  EXPECT_DOUBLE_EQ(anns[0].deviation, 200.5);
  EXPECT_EQ(anns[0].games, 2);
  EXPECT_EQ(anns[0].updated, 1765000000);
  const auto top = storage->TopRatings("Classic", 100);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].name, "Ann") << "a tie is ordered by key";
  EXPECT_TRUE(storage->TopRatings("Special", 100).empty());

  const auto games = storage->GamesOf("ann", 2);
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].id, guest.id) << "newest first";
  EXPECT_FALSE(games[0].rated);
  EXPECT_EQ(games[1].white, "bob");
  ASSERT_TRUE(storage->FindGame(first.id));
  EXPECT_EQ(storage->FindGame(first.id)->record, "line of ann");
  EXPECT_TRUE(storage->FindGame(first.id)->rated);
  EXPECT_FALSE(storage->FindGame(guest.id + 1));
  EXPECT_EQ(storage->GamesAfter(first.id, 10).size(), 2u);
}

// A database of the first schema gains the tables of the second and keeps
// what it held.
TEST_P(StorageTest, AVersionOneDatabaseIsMigrated) {
  ExecSql(location_, GetParam().version_1);
  auto storage = OpenStorage(location_);
  EXPECT_EQ(storage->SchemaVersion(), Tovrel::Server::kSchemaVersion);
  ASSERT_TRUE(storage->FindAccount("ann"));
  EXPECT_EQ(storage->LastNoticeId(), 1);
  EXPECT_TRUE(storage->RatingsOf("ann").empty());
  EXPECT_GT(storage->AddGame(Game("ann", "bob", "draw", false), {}).id, 0);
  storage.reset();
  EXPECT_EQ(OpenStorage(location_)->GamesAfter(0, 10).size(), 1u) << "migrated once";
}

TEST_P(StorageTest, ANewerSchemaIsRefusedWithAClearMessage) {
  OpenStorage(location_);
  ExecSql(location_, "INSERT INTO schema_version (version) VALUES (99)");
  try {
    OpenStorage(location_);
    FAIL() << "opened";
  } catch (const StorageError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("schema version 99, newer than this server knows"), std::string::npos) << message;
  }
  // The program says so and stops.
  const std::string command =
      std::string(ZELVANE_SERVER_PROGRAM) + " --database '" + location_ + "' admin list >/dev/null 2>&1";
  EXPECT_NE(std::system(command.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, StorageTest,
    ::testing::Values(
        Engine{"Sqlite", [](const auto& folder) { return folder.File("accounts.db"); },
               "CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES (1);"
               "CREATE TABLE accounts (key TEXT PRIMARY KEY, name TEXT NOT NULL, hash TEXT NOT NULL);"
               "INSERT INTO accounts VALUES ('ann', 'Ann', 'hash-a');"
               "CREATE TABLE notices (id INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT NOT NULL);"
               "INSERT INTO notices (text) VALUES ('old');"},
        Engine{"Postgres", [](const auto&) { return NewPostgresDatabase(FixturePostgres().value()); },
               "CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES (1);"
               "CREATE TABLE accounts (key TEXT PRIMARY KEY, name TEXT NOT NULL, hash TEXT NOT NULL);"
               "INSERT INTO accounts VALUES ('ann', 'Ann', 'hash-a');"
               "CREATE TABLE notices (id BIGSERIAL PRIMARY KEY, text TEXT NOT NULL);"
               "INSERT INTO notices (text) VALUES ('old');"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file from before schema versions were kept is taken as it is.
TEST(SqliteStorageTest, AnUnversionedFileKeepsItsAccounts) {
  TestSupport::TempFolder folder("zelvane-storage");
  const std::string file = folder.File("accounts.db");
  ExecSql(file,
          "CREATE TABLE accounts (key TEXT PRIMARY KEY, name TEXT NOT NULL, hash TEXT NOT NULL);"
          "INSERT INTO accounts VALUES ('ann', 'Ann', 'hash-a');"
          "CREATE TABLE notices (id INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT NOT NULL);"
          "INSERT INTO notices (text) VALUES ('old');");
  auto storage = OpenStorage(file);
  EXPECT_EQ(storage->SchemaVersion(), Tovrel::Server::kSchemaVersion);
  ASSERT_TRUE(storage->FindAccount("ann"));
  EXPECT_EQ(storage->FindAccount("ann")->hash, "hash-a");
  EXPECT_EQ(storage->LastNoticeId(), 1);
}

TEST(PostgresStorageTest, AnUnreachableServerIsAClearError) {
  try {
    OpenStorage("postgresql://zelvane:secret@127.0.0.1:1/none");
    FAIL() << "opened";
  } catch (const StorageError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("Cannot reach the database postgresql://zelvane:***@127.0.0.1:1/none"), std::string::npos)
        << message;
    EXPECT_EQ(message.find("secret"), std::string::npos) << message;
  }
}

// The database server restarts under a running game server: logins fail
// with a clear error meanwhile, the players already in stay, and afterwards
// everything works again with every account kept.
TEST(PostgresRestartTest, LoginsFailClearlyWhileTheDatabaseIsDownAndWorkAfter) {
  PostgresCluster cluster;
  TestServer server(cluster.Url());
  TestClient ann(server.Port());
  ASSERT_EQ(ann.Login("ann", "pw"), "ann");
  {
    TestClient dan(server.Port());
    ASSERT_EQ(dan.Login("dan", "pw"), "dan");
  }

  cluster.Stop();
  TestClient bob(server.Port());
  EXPECT_FALSE(bob.Login("dan", "pw"));
  const auto error = bob.WaitFor(Action::Error, {{"errno", "204"}}, 0ms);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->at("msg"), "The accounts database cannot be reached; please try again in a moment.");
  TestClient carol(server.Port());
  ann.Send(Action::Chat, {{"message", "still here"}, {"to", "ann"}});
  EXPECT_TRUE(ann.WaitFor(Action::Chat, {{"message", "still here"}}));

  cluster.Resume();
  TestClient dan(server.Port());
  EXPECT_EQ(dan.Login("dan", "pw"), "dan");
  EXPECT_FALSE(carol.Login("DAN", "wrong")) << "the account and its password are kept";
  TestClient erin(server.Port());
  EXPECT_EQ(erin.Login("erin", "pw"), "erin");
}

}  // namespace
}  // namespace ServerTest
