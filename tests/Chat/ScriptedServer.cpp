/*
 * Runs a loopback server for chat tests. Connect must come first, because Pump and Deliver use the
 * session it creates. That session records each action the client sends, by name. Pump runs one
 * round on both ends, and Deliver sends an action and then pumps.
 */
#include "ScriptedServer.h"

#include "Tovrel/Platform/Socket.h"

namespace ChatTest {

using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;

bool ScriptedServer::Connect() {
  if (!net->ConnectTo("127.0.0.1", listener_.Port(), false)) return false;
  const int socket = listener_.Accept();
  if (socket < 0 || !Tovrel::Platform::SetNonBlocking(socket, true)) return false;
  server_ = std::make_unique<Tovrel::Net::WebSocketSession>(
      [this](Tovrel::Net::Session*, Action action, const ActionArgs&) {
        received_.emplace_back(Tovrel::Net::ToString(action));
      },
      socket, "127.0.0.1");
  return true;
}

void ScriptedServer::Pump() {
  server_->TrySendData();
  const std::string packet = server_->ReceivePacket();
  if (!packet.empty()) server_->NotifyPacketReceived(packet);
  net->Poll();
}

bool ScriptedServer::Deliver(Action action, const ActionArgs& args) {
  const std::size_t before = seen_;
  server_->Send(action, args);
  // The wait ends when the client handler's count passes its value from before the send, not when
  // a packet arrives.
  return NetTest::PumpUntil([&] { return seen_ > before; }, [&] { Pump(); });
}

}  // namespace ChatTest
