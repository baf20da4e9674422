// Received packet text -> decoding and dispatch, once with logging off and
// once with DEBUG records on (their text is built from the packet too).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Net/Session.h"

namespace {

using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Net::Session;
namespace Log = Tovrel::Log;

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

// Records go to a small rolling file of this process, not to the terminal.
void SendLogAside() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelvane-packet-fuzzer-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::atexit([] { std::filesystem::remove_all(folder); });
  Log::Settings settings;
  settings.file_name = (folder / "fuzz.log").string();
  settings.max_file_size = 1 << 20;
  settings.max_files = 1;
  settings.console = false;
  Log::Init(settings);
}

void Decode(const std::string& packet, Log::Severity severity) {
  Log::SetMaxSeverity(severity);
  FuzzSession session;
  session.NotifyPacketReceived(packet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    SendLogAside();
    return true;
  }();
  (void)ready;
  const std::string packet(reinterpret_cast<const char*>(data), size);
  Decode(packet, Log::Severity::None);
  Decode(packet, Log::Severity::Debug);
  return 0;
}
