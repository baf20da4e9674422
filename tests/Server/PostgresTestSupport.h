// PostgreSQL for the server's tests: the server that CTest's "postgres"
// fixture started (scripts/test-postgres.sh), a new database of its own per
// test server, and clusters a test starts, stops and resumes itself.
#pragma once

#include <optional>
#include <string>

namespace ServerTest {

// The URL of the fixture's server when ZELVANE_TEST_POSTGRES_STATE names its
// state file; nothing when the tests run against SQLite.
std::optional<std::string> FixturePostgres();

// A new, empty database on the server at `url`; returns its URL. Throws
// std::runtime_error with the server's reason.
std::string NewPostgresDatabase(const std::string& url);

// Runs `sql` on the database at `url` (a postgresql:// URL or an SQLite
// file); throws std::runtime_error with the engine's reason.
void ExecSql(const std::string& location, const std::string& sql);

// A cluster of its own in a temporary folder (see scripts/test-postgres.sh),
// removed at destruction.
class PostgresCluster {
 public:
  PostgresCluster();  // throws std::runtime_error when it cannot start
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  const std::string& Url() const { return url_; }
  void Stop();
  void Resume();

 private:
  std::string state_;
  std::string url_;
};

}  // namespace ServerTest
