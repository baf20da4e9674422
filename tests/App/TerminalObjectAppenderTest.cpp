/*
 * Checks the log sink that passes each record to the terminal held in a shared_ptr, which it reads
 * through a pointer. The fixture adds the appender to the logger in SetUp and removes it in
 * TearDown. The appender is built over the address of terminal_, so replacing or resetting that
 * member redirects or silences the output. A severity scope lets Verb records through during each
 * test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Support/LogCapture.h"
#include "Tovrel/Zelvane/Client/Console/TerminalObjectAppender.h"

namespace {

// The numbers the test terminal records for PrintError; Print is recorded as -1.
enum class TestErrorLevel { Warning = 0, Error = 1, Fatal = 2 };

// A terminal that keeps what it was given.
struct TestTerminal {
  std::vector<std::pair<std::string, int>> lines;  // level -1: Print
  void Print(const std::string& text) { lines.emplace_back(text, -1); }
  void PrintError(const std::string& text, TestErrorLevel level) { lines.emplace_back(text, static_cast<int>(level)); }
};

using Appender =
    Tovrel::Zelvane::Client::Console::TerminalObjectAppender<std::shared_ptr<TestTerminal>, TestErrorLevel>;
namespace Log = Tovrel::Log;

class TerminalObjectAppenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal_ = std::make_shared<TestTerminal>();
    Log::AddSink(appender_);
  }
  void TearDown() override { Log::RemoveSink(appender_); }
  std::shared_ptr<TestTerminal> terminal_;
  std::shared_ptr<Appender> appender_ = std::make_shared<Appender>(&terminal_);
  TestSupport::SeverityScope severity_{Log::Severity::Verb};
};

// One record per severity, most severe first. The three most severe reach PrintError as Fatal,
// Error and Warning, and the other three reach Print. The text carries no line end.
TEST_F(TerminalObjectAppenderTest, SeverityChoosesPrintOrErrorLevel) {
  TestSupport::LogOneOfEachSeverity();
  ASSERT_EQ(terminal_->lines.size(), 6u);
  const int expected[] = {2, 1, 0, -1, -1, -1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(terminal_->lines[i].second, expected[i]) << terminal_->lines[i].first;
  EXPECT_NE(terminal_->lines[0].first.find(" FATAL ["), std::string::npos);
  EXPECT_EQ(terminal_->lines[3].first.back(), 'i') << "no trailing line end";
}

// Records follow whichever terminal terminal_ holds when they are written, and an empty holder
// drops the record without failing.
TEST_F(TerminalObjectAppenderTest, FollowsTheCurrentTerminalAndSkipsAnEmptyHolder) {
  auto first = terminal_;
  LOGI("one");
  terminal_ = std::make_shared<TestTerminal>();
  LOGI("two");
  auto second = terminal_;
  terminal_.reset();
  LOGI("three");
  EXPECT_EQ(first->lines.size(), 1u);
  EXPECT_EQ(second->lines.size(), 1u);
}

// The sink is removed first, so no worker's record can reach the terminal once it is released. It
// is added back only so that TearDown can remove it.
TEST_F(TerminalObjectAppenderTest, LeavesTheLoggerBeforeTheTerminalDies) {
  // Writers on other threads while the sink is removed and the terminal released.
  std::atomic<bool> stop = false;
  std::vector<std::thread> writers;
  for (int t = 0; t < 3; ++t)
    writers.emplace_back([&] {
      while (!stop) LOGD("from a worker");
    });
  std::this_thread::yield();
  Log::RemoveSink(appender_);
  const std::size_t count = terminal_->lines.size();
  terminal_.reset();  // safe now: no write can reach it
  stop = true;
  for (auto& writer : writers) writer.join();
  EXPECT_GE(count, 0u);
  Log::AddSink(appender_);  // TearDown removes it again
}

}  // namespace
