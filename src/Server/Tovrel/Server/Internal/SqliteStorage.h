// The storage in one SQLite file (WAL journal, synchronous=NORMAL): the
// default, for a server on one machine. See Storage.h.
#pragma once

#include <memory>
#include <string>

#include "Tovrel/Server/Storage.h"

namespace Tovrel::Server::Internal {

std::unique_ptr<IStorage> OpenSqliteStorage(const std::string& path);

}  // namespace Tovrel::Server::Internal
