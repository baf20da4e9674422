#include "Tovrel/Server/Storage.h"

#include "Tovrel/Server/Internal/PostgresStorage.h"
#include "Tovrel/Server/Internal/SqliteStorage.h"

namespace Tovrel::Server {

bool IsPostgresLocation(std::string_view location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::unique_ptr<IStorage> OpenStorage(const std::string& location) {
  if (IsPostgresLocation(location)) return Internal::OpenPostgresStorage(location);
  return Internal::OpenSqliteStorage(location);
}

}  // namespace Tovrel::Server
