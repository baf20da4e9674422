/*
 * Helpers that let server tests run against PostgreSQL or SQLite: run one SQL string on either
 * engine, read the fixture server's URL from a state file, create a uniquely named database on
 * that server, and own a cluster that a shell script starts, stops, resumes and removes. Each SQL
 * helper opens its own connection, runs the statement, closes the connection and only then throws
 * std::runtime_error carrying the engine's message. PostgresCluster keeps one state-file path,
 * passes it to every script call, and reads the server URL from the file's first line once "start"
 * succeeds.
 */
#include "PostgresTestSupport.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace ServerTest {
namespace {

// The error text is copied out before PQfinish because it belongs to the connection. PQfinish runs
// on both paths, including a failed connection, and the throw comes only after cleanup.
void ExecPostgres(const std::string& url, const std::string& sql) {
  PGconn* connection = PQconnectdb(url.c_str());
  std::string error;
  if (PQstatus(connection) != CONNECTION_OK) {
    error = PQerrorMessage(connection);
  } else {
    PGresult* result = PQexec(connection, sql.c_str());
    const auto status = PQresultStatus(result);
    // A statement returning no rows (such as CREATE DATABASE) and a query returning rows both
    // count as success.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) error = PQerrorMessage(connection);
    PQclear(result);
  }
  PQfinish(connection);
  if (!error.empty()) throw std::runtime_error("PostgreSQL: " + error);
}

void ExecSqlite(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string error;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    // sqlite3_open can fill in a handle even when it fails, and its message is used when it does.
    // A null handle leaves only the fixed text.
    error = db ? sqlite3_errmsg(db) : "out of memory";
  } else if (char* message = nullptr; sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : "unknown error";
    // The message is allocated by SQLite and is freed once copied. sqlite3_close below runs on
    // every path and accepts a null handle.
    sqlite3_free(message);
  }
  sqlite3_close(db);
  if (!error.empty()) throw std::runtime_error("SQLite: " + error);
}

// The URL with its database name replaced.
std::string WithDatabase(const std::string& url, const std::string& name) {
  return url.substr(0, url.rfind('/') + 1) + name;
}

int RunScript(const std::string& command, const std::string& state) {
  // The script path is a string literal fixed at build time. Both it and the state path are
  // single-quoted for the shell, and the script's standard output is discarded.
  const std::string line = "bash '" ZELVANE_POSTGRES_SCRIPT "' " + command + " '" + state + "' >/dev/null";
  // Returns std::system's status. Callers treat any nonzero value as failure.
  return std::system(line.c_str());
}

}  // namespace

std::optional<std::string> FixturePostgres() {
  const char* state = std::getenv("ZELVANE_TEST_POSTGRES_STATE");
  // An empty variable counts as unset, meaning the SQLite case. A set variable whose file has no
  // first line is an error rather than a fallback.
  if (!state || !*state) return std::nullopt;
  std::ifstream file(state);
  std::string url;
  if (!std::getline(file, url) || url.empty()) {
    throw std::runtime_error(std::string("No PostgreSQL fixture state in ") + state);
  }
  return url;
}

std::string NewPostgresDatabase(const std::string& url) {
  // Atomic, so concurrent calls in one process still get distinct numbers.
  static std::atomic<int> counter{0};
  // Appended piece by piece: GCC 12 warns wrongly about "t" + std::string.
  std::string name = "t";
  // Builds "t", then pid, random number and call counter, each followed by "_". For example, pid
  // 4321, random 77 and counter 0 give "t4321_77_0_". The name starts with a letter and holds only
  // digits and underscores, so it can go unquoted into CREATE DATABASE.
  for (const auto part :
       {static_cast<unsigned>(getpid()), std::random_device{}() % 100000u, static_cast<unsigned>(counter++)}) {
    name += std::to_string(part) + "_";
  }
  // Connects to the database named in `url` itself to create the new one, then returns the same
  // URL pointing at the new name.
  ExecPostgres(url, "CREATE DATABASE " + name);
  return WithDatabase(url, name);
}

void ExecSql(const std::string& location, const std::string& sql) {
  if (location.starts_with("postgres")) return ExecPostgres(location, sql);
  ExecSqlite(location, sql);
}

PostgresCluster::PostgresCluster() {
  static std::atomic<int> counter{0};
  // The path differs per process (pid) and per cluster within it (counter), so parallel tests do
  // not share a state file.
  state_ = (std::filesystem::temp_directory_path() /
            ("zelvane-postgres-state-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
               .string();
  // Only the start status is checked. If the file then has no line, url_ stays empty.
  if (RunScript("start", state_) != 0) throw std::runtime_error("PostgreSQL did not start");
  std::ifstream file(state_);
  std::getline(file, url_);
}

PostgresCluster::~PostgresCluster() {
  // The script's status is ignored, so destruction never throws.
  RunScript("remove", state_);
}

// Stop ignores failure, while Resume below throws when the server does not come back.
void PostgresCluster::Stop() {
  RunScript("stop", state_);
}

void PostgresCluster::Resume() {
  if (RunScript("resume", state_) != 0) throw std::runtime_error("PostgreSQL did not start again");
}

}  // namespace ServerTest
