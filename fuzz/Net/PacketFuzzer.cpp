// Received packet text -> decoding and dispatch.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Net/Session.h"

namespace {

using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Net::Session;

class FuzzSession : public Session {
 public:
  FuzzSession()
      : Session([](Session*, Action action, const ActionArgs& args) {
          // Handlers look arguments up; a missing one throws like theirs do.
          if (action == Action::Chat) (void)args.at("message").size();
        }) {}
  std::string GetIP() const override { return "127.0.0.1"; }
  bool IsClosed() const override { return closed_; }
  void Close() override { closed_ = true; }
  void SendPacket(const std::string&) override {}
  std::string ReceivePacket() override { return {}; }

 private:
  bool closed_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    Tovrel::Log::SetMaxSeverity(Tovrel::Log::Severity::None);
    return true;
  }();
  (void)quiet;
  FuzzSession session;
  session.NotifyPacketReceived(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
