// A log sink that copies every record into the in-game console.
//
// `TerminalHolder` is anything that dereferences to the terminal (for the game
// a std::shared_ptr to the terminal object); the sink keeps a pointer to the
// holder, not a copy, so it always writes to the current terminal and writes
// nothing while the holder is empty. The terminal needs two members:
//   Print(const std::string& text)
//   PrintError(const std::string& text, ErrorLevelType level)
// where level 0, 1 and 2 mean warning, error and fatal.
//
// Lifetime: add the sink with Tovrel::Log::AddSink and remove it with
// Tovrel::Log::RemoveSink before the terminal (or the holder) dies;
// RemoveSink returns only after every write in flight has finished.
// Threads: records may come from any thread; the sink's mutex is held while
// the terminal is called, so the terminal sees one record at a time.
#pragma once

#include <spdlog/sinks/base_sink.h>

#include <mutex>
#include <stdexcept>
#include <string>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Zelvane::Client::Console {

template <typename TerminalHolder, typename ErrorLevelType = int>
class TerminalObjectAppender final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit TerminalObjectAppender(const TerminalHolder* holder) : holder_(holder) { Tovrel::Log::UseTextLayout(*this); }

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    if (!holder_ || !*holder_) return;
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    std::string text(formatted.data(), formatted.size());
    // The terminal breaks lines itself; a trailing line end would show as an empty line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    auto& terminal = **holder_;
    switch (Tovrel::Log::SeverityOfLevel(message.level)) {
      case Tovrel::Log::Severity::Fatal:
        terminal.PrintError(text, static_cast<ErrorLevelType>(2));
        break;
      case Tovrel::Log::Severity::Error:
        terminal.PrintError(text, static_cast<ErrorLevelType>(1));
        break;
      case Tovrel::Log::Severity::Warn:
        terminal.PrintError(text, static_cast<ErrorLevelType>(0));
        break;
      case Tovrel::Log::Severity::Info:
      case Tovrel::Log::Severity::Debug:
      case Tovrel::Log::Severity::Verb:
        terminal.Print(text);
        break;
      default:
        throw std::runtime_error("Unhandled Plog severity.");
    }
  }
  void flush_() override {}

 private:
  const TerminalHolder* holder_;
};

}  // namespace Tovrel::Zelvane::Client::Console
