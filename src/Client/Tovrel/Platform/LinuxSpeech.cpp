#include <libspeechd.h>

#include <cstdlib>

#include "Tovrel/Platform/Speech.h"

namespace Tovrel::Platform {

struct SpeechService::Connection {
  SPDConnection* spd = nullptr;
  ~Connection() {
    if (spd) spd_close(spd);
  }
};

SpeechService::SpeechService(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
SpeechService::~SpeechService() = default;

std::unique_ptr<SpeechService> SpeechService::Connect(std::string& error) {
  char* reason = nullptr;
  SPDConnectionAddress* address = spd_get_default_address(&reason);
  if (!address) {
    error = reason ? reason : "no speech service address";
    std::free(reason);
    return nullptr;
  }
  auto connection = std::make_unique<Connection>();
  // Autospawn: the desktop starts its service on first use, as screen readers expect.
  connection->spd = spd_open2("zelvane", "game", nullptr, SPD_MODE_SINGLE, address, 1, &reason);
  SPDConnectionAddress__free(address);
  if (!connection->spd) {
    error = reason ? reason : "the speech service does not answer";
    std::free(reason);
    return nullptr;
  }
  return std::unique_ptr<SpeechService>(new SpeechService(std::move(connection)));
}

bool SpeechService::SetLanguage(const std::string& code) {
  return spd_set_language(connection_->spd, code.c_str()) == 0;
}

bool SpeechService::Say(const std::string& text) {
  return spd_say(connection_->spd, SPD_TEXT, text.c_str()) >= 0;
}

}  // namespace Tovrel::Platform
