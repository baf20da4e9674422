// Notices from the operator to everyone logged in (a restart announced, say),
// handed from the admin command to the running server through the accounts
// file: the command adds a row, the server reads the rows it has not seen
// about once a second and sends each as "message".
//
// Threads: one at a time per object. Every call may block on the disk
// briefly; a database busy with a writer makes TakeNew return nothing (the
// notice comes a second later).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace Tovrel::Server {

// The longest notice, in bytes; a longer text is refused.
inline constexpr std::size_t kMaxNoticeBytes = 512;

class Notices {
 public:
  // Opens (or creates) the table in the database at `path`. Notices already
  // there count as seen. Throws std::runtime_error with SQLite's reason.
  explicit Notices(const std::string& path);
  ~Notices();
  Notices(const Notices&) = delete;
  Notices& operator=(const Notices&) = delete;

  // Adds a notice for the running server; false for an empty text, one over
  // kMaxNoticeBytes, or a database that refused it.
  bool Post(std::string_view text);
  // The notices added since the last call (or since opening), oldest first.
  std::vector<std::string> TakeNew();

 private:
  sqlite3* db_ = nullptr;
  long long seen_ = 0;
};

}  // namespace Tovrel::Server
