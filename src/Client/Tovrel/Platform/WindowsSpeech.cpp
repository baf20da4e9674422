// Windows has no speech service of the kind the game talks to: speech is
// reported unavailable, as on a desktop without one.
#include "Tovrel/Platform/Speech.h"

namespace Tovrel::Platform {

struct SpeechService::Connection {};

SpeechService::SpeechService(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
SpeechService::~SpeechService() = default;

std::unique_ptr<SpeechService> SpeechService::Connect(std::string& error) {
  error = "speech is not available on Windows";
  return nullptr;
}

bool SpeechService::SetLanguage(const std::string&) {
  return false;
}

bool SpeechService::Say(const std::string&) {
  return false;
}

}  // namespace Tovrel::Platform
