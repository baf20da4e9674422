// The program's one logger.
//
// Records carry a severity, the calling function and line, and a message
// formatted with "{}" placeholders. The text layout of every sink is
//   "2026-12-13 18:46:45.123 INFO  [4242] [Function@42] message"
// Severity names: "NONE" (logging off), "FATAL", "ERROR", "WARN", "INFO",
// "DEBUG", "VERB".
//
// Threads: every function here and every LOG* macro may be called from any
// thread; each sink locks its own mutex while it writes.
// Before Init() records go to standard error at INFO, so that libraries used
// on their own (tests, tools) still show what they report.
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace spdlog::sinks {
class sink;
}

namespace Tovrel::Log {

enum class Severity { None = 0, Fatal = 1, Error = 2, Warn = 3, Info = 4, Debug = 5, Verb = 6 };

// "NONE", "FATAL", ..., "VERB". Throws std::runtime_error("Unhandled case") for a value
// outside the enumeration.
const char* SeverityName(Severity severity);

struct Settings {
  Severity max_severity = Severity::Info;
  std::string file_name = "zelvane.log";  // relative names resolve when the first record is written
  std::size_t max_file_size = 8000;       // bytes
  int max_files = 3;                      // the current file and its rotated copies
  bool console = true;                    // coloured when standard output is a terminal
};

// Replaces the logger's sinks by a rolling file sink and, optionally, a
// console sink on standard output. The file is opened on the first record, so
// a change of the current directory before then moves it. Can throw
// spdlog::spdlog_ex when the file cannot be opened (at that first record the
// failure is reported on standard error instead).
void Init(const Settings& settings);

void SetMaxSeverity(Severity severity);
Severity GetMaxSeverity();
bool IsEnabled(Severity severity);

// Extra sinks (the in-game console, tests). The logger shares ownership until
// RemoveSink; a sink must be removed before what it writes to dies.
void AddSink(std::shared_ptr<spdlog::sinks::sink> sink);
void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink);

// Makes `sink` format records in the layout above.
void UseTextLayout(spdlog::sinks::sink& sink);

// Maps spdlog's level of a record written through this logger back to ours.
Severity SeverityOfLevel(int spdlog_level);

void Write(Severity severity, const char* function, int line, std::string_view message);

// Writes every pending record to its sink (the file sink buffers nothing, but
// callers that are about to exit should not need to know that).
void Flush();

}  // namespace Tovrel::Log

#define TOVREL_LOG(severity, ...)                                                         \
  do {                                                                                    \
    if (::Tovrel::Log::IsEnabled(severity))                                               \
      ::Tovrel::Log::Write(severity, __FUNCTION__, __LINE__, ::fmt::format(__VA_ARGS__)); \
  } while (false)

#define LOGF(...) TOVREL_LOG(::Tovrel::Log::Severity::Fatal, __VA_ARGS__)
#define LOGE(...) TOVREL_LOG(::Tovrel::Log::Severity::Error, __VA_ARGS__)
#define LOGW(...) TOVREL_LOG(::Tovrel::Log::Severity::Warn, __VA_ARGS__)
#define LOGI(...) TOVREL_LOG(::Tovrel::Log::Severity::Info, __VA_ARGS__)
#define LOGD(...) TOVREL_LOG(::Tovrel::Log::Severity::Debug, __VA_ARGS__)
#define LOGV(...) TOVREL_LOG(::Tovrel::Log::Severity::Verb, __VA_ARGS__)
