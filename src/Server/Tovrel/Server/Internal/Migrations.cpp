/*
 * Holds each schema step as SQL for SQLite and for PostgreSQL side by side, together with the
 * check that stops a server from opening a database that a newer schema wrote. The two texts of
 * one step differ only where the dialects do: AUTOINCREMENT against BIGSERIAL, REAL against DOUBLE
 * PRECISION, and INTEGER against BIGINT or BOOLEAN. PostgresStorage's Migrate applies, oldest
 * first, each step whose version is above the one it finds recorded, and records each version it
 * applies.
 */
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
    // Ratings per variant and the records of finished games.
    Migration{2,
              "CREATE TABLE ratings (key TEXT NOT NULL, variant TEXT NOT NULL, rating REAL NOT NULL,"
              " deviation REAL NOT NULL, volatility REAL NOT NULL, games INTEGER NOT NULL, updated INTEGER NOT NULL,"
              " PRIMARY KEY (key, variant));"
              "CREATE INDEX ratings_by_variant ON ratings (variant, rating);"
              "CREATE TABLE games (id INTEGER PRIMARY KEY AUTOINCREMENT, variant TEXT NOT NULL,"
              " white_key TEXT NOT NULL, white TEXT NOT NULL, black_key TEXT NOT NULL, black TEXT NOT NULL,"
              " result TEXT NOT NULL, rated INTEGER NOT NULL, finished INTEGER NOT NULL, record TEXT NOT NULL);"
              "CREATE INDEX games_by_white ON games (white_key, id);"
              "CREATE INDEX games_by_black ON games (black_key, id);",
              "CREATE TABLE ratings (key TEXT NOT NULL, variant TEXT NOT NULL, rating DOUBLE PRECISION NOT NULL,"
              " deviation DOUBLE PRECISION NOT NULL, volatility DOUBLE PRECISION NOT NULL, games BIGINT NOT NULL,"
              " updated BIGINT NOT NULL, PRIMARY KEY (key, variant));"
              "CREATE INDEX ratings_by_variant ON ratings (variant, rating);"
              "CREATE TABLE games (id BIGSERIAL PRIMARY KEY, variant TEXT NOT NULL,"
              " white_key TEXT NOT NULL, white TEXT NOT NULL, black_key TEXT NOT NULL, black TEXT NOT NULL,"
              " result TEXT NOT NULL, rated BOOLEAN NOT NULL, finished BIGINT NOT NULL, record TEXT NOT NULL);"
              "CREATE INDEX games_by_white ON games (white_key, id);"
              "CREATE INDEX games_by_black ON games (black_key, id);"},
};
// Ties the table to kSchemaVersion at build time, so adding a step without raising the constant
// (or the reverse) stops the build. The last step here is 2, so kSchemaVersion is 2.
static_assert(kMigrations.back().version == kSchemaVersion);

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const Migration> Migrations() {
  return kMigrations;
}

void RefuseNewerSchema(int found, const std::string& where) {
  // Older or equal versions pass, including 0 for a database with no recorded version. With
  // kSchemaVersion 2, a found 3 throws.
  if (found <= kSchemaVersion) return;
  throw StorageError("The database " + where + " has schema version " + std::to_string(found) +
                     ", newer than this server knows (" + std::to_string(kSchemaVersion) +
                     "): run the newer zelvane-server that wrote it, or a copy of the database made before");
}

}  // namespace Tovrel::Server::Internal
