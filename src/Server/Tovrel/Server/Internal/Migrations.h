// The schema's history: each step brings a database from the version before
// it to its own, in the dialect of each engine. Steps are only ever added.
#pragma once

#include <span>
#include <string>

namespace Tovrel::Server::Internal {

struct Migration {
  int version;
  const char* sqlite;
  const char* postgres;
};

// Every step, oldest first; the last one's version is kSchemaVersion.
std::span<const Migration> Migrations();

// Throws StorageError when `found` is newer than this build knows; `where`
// names the database in the message.
void RefuseNewerSchema(int found, const std::string& where);

}  // namespace Tovrel::Server::Internal
