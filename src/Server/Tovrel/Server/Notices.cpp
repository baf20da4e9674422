#include "Tovrel/Server/Notices.h"

#include <sqlite3.h>

#include <stdexcept>

namespace Tovrel::Server {
namespace {

// One prepared statement, finalised on every path; nothing when SQLite
// refuses it (a busy database, a missing table).
struct Query {
  Query(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); }
  ~Query() { sqlite3_finalize(statement); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  sqlite3_stmt* statement = nullptr;
};

}  // namespace

Notices::Notices(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("Notices: cannot open '" + path + "': " + reason);
  }
  sqlite3_busy_timeout(db_, 200);
  char* error = nullptr;
  if (sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS notices (id INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT NOT NULL)",
                   nullptr, nullptr, &error) != SQLITE_OK) {
    std::string reason = error ? error : "unknown error";
    sqlite3_free(error);
    sqlite3_close(db_);
    throw std::runtime_error("Notices: " + reason);
  }
  Query last(db_, "SELECT COALESCE(MAX(id), 0) FROM notices");
  if (last.statement && sqlite3_step(last.statement) == SQLITE_ROW) seen_ = sqlite3_column_int64(last.statement, 0);
}

Notices::~Notices() {
  sqlite3_close(db_);
}

bool Notices::Post(std::string_view text) {
  if (text.empty() || text.size() > kMaxNoticeBytes) return false;
  Query insert(db_, "INSERT INTO notices (text) VALUES (?1)");
  if (!insert.statement) return false;
  sqlite3_bind_text(insert.statement, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return sqlite3_step(insert.statement) == SQLITE_DONE;
}

std::vector<std::string> Notices::TakeNew() {
  std::vector<std::string> texts;
  Query select(db_, "SELECT id, text FROM notices WHERE id > ?1 ORDER BY id LIMIT 16");
  if (!select.statement) return texts;
  sqlite3_bind_int64(select.statement, 1, seen_);
  while (sqlite3_step(select.statement) == SQLITE_ROW) {
    seen_ = sqlite3_column_int64(select.statement, 0);
    const auto* text = sqlite3_column_text(select.statement, 1);
    if (text) texts.emplace_back(reinterpret_cast<const char*>(text));
  }
  return texts;
}

}  // namespace Tovrel::Server
