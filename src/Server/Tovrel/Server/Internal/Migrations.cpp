#include "Tovrel/Server/Internal/Migrations.h"

#include <array>

#include "Tovrel/Server/Storage.h"

namespace Tovrel::Server::Internal {
namespace {

// Version 1 is the layout of the files made before versions were kept, hence
// "IF NOT EXISTS": such a file is taken as it is.
constexpr std::array kMigrations{
    Migration{1,
              "CREATE TABLE IF NOT EXISTS accounts (key TEXT PRIMARY KEY, name TEXT NOT NULL, hash TEXT NOT NULL);"
              "CREATE TABLE IF NOT EXISTS notices (id INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT NOT NULL);",
              "CREATE TABLE IF NOT EXISTS accounts (key TEXT PRIMARY KEY, name TEXT NOT NULL, hash TEXT NOT NULL);"
              "CREATE TABLE IF NOT EXISTS notices (id BIGSERIAL PRIMARY KEY, text TEXT NOT NULL);"},
};
static_assert(kMigrations.back().version == kSchemaVersion);

}  // namespace

std::span<const Migration> Migrations() {
  return kMigrations;
}

void RefuseNewerSchema(int found, const std::string& where) {
  if (found <= kSchemaVersion) return;
  throw StorageError("The database " + where + " has schema version " + std::to_string(found) +
                     ", newer than this server knows (" + std::to_string(kSchemaVersion) +
                     "): run the newer zelvane-server that wrote it, or a copy of the database made before");
}

}  // namespace Tovrel::Server::Internal
