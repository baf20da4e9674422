// The storage on a PostgreSQL server, shared by every node of a cluster. See
// Storage.h. One connection, serialised; a lost connection is opened anew by
// the next call, and a call that finds it lost tries once more on a new one
// (a restarted database server costs no error once it is back).
#pragma once

#include <memory>
#include <string>

#include "Tovrel/Server/Storage.h"

namespace Tovrel::Server::Internal {

std::unique_ptr<IStorage> OpenPostgresStorage(const std::string& url);

}  // namespace Tovrel::Server::Internal
