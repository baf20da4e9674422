// Feeds packets from four clients into the lobby: logins, chat, rooms and
// games in any order and shape. Input: packets separated by NUL bytes; the
// first byte of each picks the client and how much time passes before it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Server/Lobby.h"

namespace {

using namespace Tovrel::Server;

class CountingOutbox : public IOutbox {
 public:
  void Send(ClientId, const SharedPacket& packet) override { bytes += packet->size(); }
  void Close(ClientId) override { ++closes; }
  std::size_t bytes = 0;
  int closes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Tovrel::Log::SetMaxSeverity(Tovrel::Log::Severity::None);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Accounts accounts(":memory:", HashCost::Minimal());
  CountingOutbox outbox;
  LobbySettings settings;
  settings.max_rooms = 3;
  settings.max_users = 3;
  Lobby lobby(settings, accounts, outbox);

  auto now = Clock::now();
  for (ClientId id = 1; id <= 4; ++id) lobby.Connect(id, now);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const auto selector = static_cast<std::uint8_t>(input.front());
    input.remove_prefix(1);
    const std::size_t end = std::min(input.find('\0'), input.size());
    const ClientId client = selector % 4 + 1;
    now += std::chrono::milliseconds(selector >> 2) * 500;
    lobby.Connect(client, now);  // no effect while connected; a fresh start after a close
    lobby.Receive(client, input.substr(0, end), now);
    if ((selector & 0xF0) == 0xF0) lobby.Disconnect(client, now);
    lobby.Tick(now);
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  return 0;
}
