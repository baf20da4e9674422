// The desktop's speech service (speech-dispatcher, over its SSIP socket),
// which screen-reader users already run: texts given here are spoken by it,
// in the language last set. The service's address is its own default (the
// SPEECHD_ADDRESS environment variable may name another).
//
// Every call talks to the service and waits for its short answer. Main
// thread only.
#pragma once

#include <memory>
#include <string>

namespace Tovrel::Platform {

class SpeechService {
 public:
  // Connects as the client "zelvane"; null when no service answers, with
  // the reason in `error`.
  static std::unique_ptr<SpeechService> Connect(std::string& error);
  ~SpeechService();
  SpeechService(const SpeechService&) = delete;
  SpeechService& operator=(const SpeechService&) = delete;

  // `code` as "fr"; false when the service refuses it.
  bool SetLanguage(const std::string& code);
  // Queues `text` (UTF-8) to be spoken after what is being spoken; false when
  // the service refuses it or is gone.
  bool Say(const std::string& text);

 private:
  struct Connection;
  explicit SpeechService(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connection_;
};

}  // namespace Tovrel::Platform
