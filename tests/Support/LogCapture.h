// Capture of what the logger writes, for tests that check log records.
#pragma once

#include <spdlog/sinks/ringbuffer_sink.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Tovrel/Log/Log.h"

namespace TestSupport {

// Sets the logger's maximum severity while it lives and restores the one
// before it on destruction. The severity is process-wide: scopes must nest.
class SeverityScope {
 public:
  explicit SeverityScope(Tovrel::Log::Severity max);
  ~SeverityScope();
  SeverityScope(const SeverityScope&) = delete;
  SeverityScope& operator=(const SeverityScope&) = delete;

 private:
  Tovrel::Log::Severity previous_;
};

// Keeps the last `capacity` records, in the text layout, written through the
// logger (from any thread) while it lives. With `debug`, DEBUG records are
// written too (and then also reach the other sinks); the severity before is
// restored on destruction.
class LogCapture {
 public:
  explicit LogCapture(bool debug = false, std::size_t capacity = 4096);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The records, oldest first, each with its line end.
  std::vector<std::string> Lines() const;
  bool Contains(const std::string& text) const;
  // How many records contain `text`.
  int Count(const std::string& text) const;

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  Tovrel::Log::Severity previous_severity_;
};

// Writes one record of each severity, FATAL first, VERB last, with the
// messages "f", "e", "w", "i", "d" and "v".
void LogOneOfEachSeverity();

}  // namespace TestSupport
