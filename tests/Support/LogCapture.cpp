/*
 * Scope objects over the logger's process-wide state: each constructor saves the current maximum
 * severity before changing it, and its destructor restores it. LogCapture also adds a ring-buffer
 * sink for its lifetime, whose formatted records Lines, Contains and Count read back.
 */
#include "Support/LogCapture.h"

#include <algorithm>

namespace TestSupport {

SeverityScope::SeverityScope(Tovrel::Log::Severity max) : previous_(Tovrel::Log::GetMaxSeverity()) {
  Tovrel::Log::SetMaxSeverity(max);
}

SeverityScope::~SeverityScope() {
  Tovrel::Log::SetMaxSeverity(previous_);
}

LogCapture::LogCapture(bool debug, std::size_t capacity)
    : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(capacity)),
      previous_severity_(Tovrel::Log::GetMaxSeverity()) {
  // The layout is set before the sink is added, so the sink never receives a record in another
  // layout.
  Tovrel::Log::UseTextLayout(*sink_);
  Tovrel::Log::AddSink(sink_);
  if (debug) Tovrel::Log::SetMaxSeverity(Tovrel::Log::Severity::Debug);
}

LogCapture::~LogCapture() {
  Tovrel::Log::SetMaxSeverity(previous_severity_);
  Tovrel::Log::RemoveSink(sink_);
}

std::vector<std::string> LogCapture::Lines() const {
  return sink_->last_formatted();
}

bool LogCapture::Contains(const std::string& text) const {
  return Count(text) > 0;
}

int LogCapture::Count(const std::string& text) const {
  const auto lines = Lines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

void LogOneOfEachSeverity() {
  LOGF("f");
  LOGE("e");
  LOGW("w");
  LOGI("i");
  LOGD("d");
  LOGV("v");
}

}  // namespace TestSupport
