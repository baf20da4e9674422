/*
 * Keeps one process-wide spdlog logger, built on first use with a coloured standard-error sink.
 * Init swaps in a lazily opened rotating file and an optional standard-output sink. The macros
 * first ask IsEnabled, which reads an atomic maximum severity without locking, and only then
 * format and call Write. Write and Flush hold a shared lock on the sink list, while Init, AddSink
 * and RemoveSink hold it exclusively. Every layout gets the severity name from a custom '*' flag
 * that maps spdlog's level back through SeverityOfLevel.
 */
#include "Tovrel/Log/Log.h"

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>

namespace Tovrel::Log {
namespace {

spdlog::level::level_enum ToLevel(Severity severity) {
  switch (severity) {
    case Severity::None:
      return spdlog::level::off;
    case Severity::Fatal:
      return spdlog::level::critical;
    case Severity::Error:
      return spdlog::level::err;
    case Severity::Warn:
      return spdlog::level::warn;
    case Severity::Info:
      return spdlog::level::info;
    case Severity::Debug:
      return spdlog::level::debug;
    case Severity::Verb:
      return spdlog::level::trace;
  }
  // Reached only for a value outside the enumeration, since every case returns.
  throw std::runtime_error("Unhandled case");
}

// Writes the severity name left-aligned in five columns.
class SeverityFlag final : public spdlog::custom_flag_formatter {
 public:
  // Pads to five columns: "WARN" and "INFO" get one space, "VERB" and "NONE" one, the five-letter
  // names none.
  void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
    std::string_view name = SeverityName(SeverityOfLevel(msg.level));
    dest.append(name.data(), name.data() + name.size());
    for (std::size_t i = name.size(); i < 5; ++i) dest.push_back(' ');
  }
  // The flag has no state, so a clone is simply a fresh flag.
  std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<SeverityFlag>(); }
};

// In the pattern, %^ and %$ bound the coloured part, %e is milliseconds, %t the thread id, %! the
// function and %# the line. The file name is left out because Write passes an empty one.
std::unique_ptr<spdlog::formatter> MakeFormatter(bool coloured) {
  // Records end in "\n" on every system (spdlog's default is "\r\n" on Windows).
  auto formatter = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::local, "\n");
  // The flag is registered before set_pattern because the pattern is parsed there, and '*' must
  // already be known when it is.
  formatter->add_flag<SeverityFlag>('*');
  formatter->set_pattern(coloured ? "%^%Y-%m-%d %H:%M:%S.%e %* [%t] [%!@%#] %v%$"
                                  : "%Y-%m-%d %H:%M:%S.%e %* [%t] [%!@%#] %v");
  return formatter;
}

// A rotating file that is created on the first record, so that the file
// lands in whatever the current directory is by then.
class LazyRotatingFileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  LazyRotatingFileSink(std::string file_name, std::size_t max_size, std::size_t rotated_files)
      : file_name_(std::move(file_name)), max_size_(max_size), rotated_files_(rotated_files) {}

 protected:
  // base_sink holds its mutex around this call, so the single-threaded file sink is enough. If
  // making the file throws, file_ stays null and the next record tries again.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (!file_) {
      file_ = std::make_unique<spdlog::sinks::rotating_file_sink_st>(file_name_, max_size_, rotated_files_);
      file_->set_formatter(MakeFormatter(false));
    }
    file_->log(msg);
  }
  // Before the first record there is no file, so flushing creates none.
  void flush_() override {
    if (file_) file_->flush();
  }

 private:
  std::string file_name_;
  std::size_t max_size_;
  std::size_t rotated_files_;
  std::unique_ptr<spdlog::sinks::rotating_file_sink_st> file_;
};

struct State {
  std::shared_ptr<spdlog::logger> logger;
  // Starts at Info, so before Init only Info and more severe records pass IsEnabled.
  std::atomic<int> max_severity{static_cast<int>(Severity::Info)};
  std::shared_mutex sinks_mutex;  // spdlog does not guard its sink list
};

// The call_once runs on the first call from any thread, so the logger exists before any caller
// touches it.
State& GetState() {
  static State state;
  static std::once_flag made;
  std::call_once(made, [] {
    auto err = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    UseTextLayout(*err);
    state.logger = std::make_shared<spdlog::logger>("zelvane", err);
    state.logger->set_level(spdlog::level::trace);  // filtering happens in IsEnabled
    // Every record is flushed as soon as it is written.
    state.logger->flush_on(spdlog::level::trace);
  });
  return state;
}

}  // namespace

const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::None:
      return "NONE";
    case Severity::Fatal:
      return "FATAL";
    case Severity::Error:
      return "ERROR";
    case Severity::Warn:
      return "WARN";
    case Severity::Info:
      return "INFO";
    case Severity::Debug:
      return "DEBUG";
    case Severity::Verb:
      return "VERB";
  }
  throw std::runtime_error("Unhandled case");
}

// Any level without a counterpart, such as off, maps to None.
Severity SeverityOfLevel(int spdlog_level) {
  switch (spdlog_level) {
    case spdlog::level::critical:
      return Severity::Fatal;
    case spdlog::level::err:
      return Severity::Error;
    case spdlog::level::warn:
      return Severity::Warn;
    case spdlog::level::info:
      return Severity::Info;
    case spdlog::level::debug:
      return Severity::Debug;
    case spdlog::level::trace:
      return Severity::Verb;
    default:
      return Severity::None;
  }
}

void UseTextLayout(spdlog::sinks::sink& sink) {
  // spdlog's colour console sinks (escape sequences on Linux, console attributes on Windows).
  using namespace spdlog::sinks;
  // Only spdlog's four colour console sink types get the pattern with colour markers; any other
  // sink, the file one included, gets the plain one.
  sink.set_formatter(
      MakeFormatter(dynamic_cast<stdout_color_sink_mt*>(&sink) || dynamic_cast<stderr_color_sink_mt*>(&sink) ||
                    dynamic_cast<stdout_color_sink_st*>(&sink) || dynamic_cast<stderr_color_sink_st*>(&sink)));
}

void Init(const Settings& settings) {
  State& state = GetState();
  std::unique_lock lock(state.sinks_mutex);
  auto& sinks = state.logger->sinks();
  // Clears every sink, including the first standard-error sink and any added through AddSink.
  sinks.clear();
  // max_files counts the current file, so 3 gives 2 rotated copies, and 1 or less gives none.
  const int rotated = settings.max_files > 1 ? settings.max_files - 1 : 0;
  sinks.push_back(std::make_shared<LazyRotatingFileSink>(settings.file_name, settings.max_file_size,
                                                         static_cast<std::size_t>(rotated)));
  if (settings.console) {
    auto console = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
    UseTextLayout(*console);
    sinks.push_back(console);
  }
  lock.unlock();
  SetMaxSeverity(settings.max_severity);
}

void SetMaxSeverity(Severity severity) {
  GetState().max_severity = static_cast<int>(severity);
}

Severity GetMaxSeverity() {
  return static_cast<Severity>(GetState().max_severity.load());
}

bool IsEnabled(Severity severity) {
  // None is never enabled. A maximum of None turns everything off, since every other severity is
  // above 0. With the maximum at Info (4), Warn (3) passes and Debug (5) does not.
  return severity != Severity::None && static_cast<int>(severity) <= GetState().max_severity.load();
}

void AddSink(std::shared_ptr<spdlog::sinks::sink> sink) {
  State& state = GetState();
  std::unique_lock lock(state.sinks_mutex);
  state.logger->sinks().push_back(std::move(sink));
}

void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
  State& state = GetState();
  std::unique_lock lock(state.sinks_mutex);
  // Removes every entry that holds the same pointer.
  std::erase(state.logger->sinks(), sink);
}

void Write(Severity severity, const char* function, int line, std::string_view message) {
  State& state = GetState();
  std::shared_lock lock(state.sinks_mutex);
  // The message goes in as the argument of "{}", so braces inside it are not read as placeholders
  // again. The shared lock lets several threads log at once while each sink serialises on its own
  // mutex.
  state.logger->log(spdlog::source_loc{"", line, function}, ToLevel(severity), "{}", message);
}

void Flush() {
  State& state = GetState();
  std::shared_lock lock(state.sinks_mutex);
  state.logger->flush();
}

}  // namespace Tovrel::Log
