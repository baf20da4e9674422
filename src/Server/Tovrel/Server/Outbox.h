// Where the lobby's packets go: the connections, or a test's record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Tovrel::Server {

using ClientId = std::uint64_t;
using SharedPacket = std::shared_ptr<const std::string>;

class IOutbox {
 public:
  virtual ~IOutbox() = default;
  // Queues one packet's text (without its NUL) for the client, or several
  // packets joined by NULs (without the last one); unknown or closing clients
  // drop it.
  virtual void Send(ClientId client, const SharedPacket& packet) = 0;
  // Sends what is queued for the client, then closes its connection. The
  // lobby has already forgotten the client.
  virtual void Close(ClientId client) = 0;
};

}  // namespace Tovrel::Server
