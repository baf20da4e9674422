/*
 * DefaultTerminal is checked by capturing the log in a ring-buffer sink that uses the text layout.
 * The echoed command and Print are logged at INFO, and PrintError at the severity of its level.
 * Level 7 and ClearScreen write nothing, which leaves five records in all.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>

#include "Tovrel/Console/ITerminal.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel::Console {
namespace {

class DefaultTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::AddSink(sink);
    Log::UseTextLayout(*sink);
  }
  // Removing the sink keeps later tests from logging into this test's buffer.
  void TearDown() override { Log::RemoveSink(sink); }

  std::vector<std::string> Records() { return sink->last_formatted(); }

  // Sixteen slots hold more than the five records made here, so none is pushed out.
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
};

struct LevelCase {
  ErrorLevel level;
  const char* severity;
};

TEST_F(DefaultTerminalTest, WritesToTheLogAtTheMatchingSeverity) {
  DefaultTerminal terminal;
  terminal.PrintUserCommand("\"/Video/ScreenWidth\" \"800\"");
  terminal.Print("two\nlines");
  const LevelCase cases[] = {
      {ErrorLevel::Warning, " WARN  "}, {ErrorLevel::Error, " ERROR "}, {ErrorLevel::Fatal, " FATAL "}};
  for (const auto& c : cases) terminal.PrintError("bad", c.level);
  terminal.PrintError("dropped", static_cast<ErrorLevel>(7));
  terminal.ClearScreen();

  const auto records = Records();
  ASSERT_EQ(records.size(), 5u);
  EXPECT_NE(records[0].find(" INFO  "), std::string::npos);
  EXPECT_TRUE(records[0].ends_with("\"/Video/ScreenWidth\" \"800\"\n")) << records[0];
  EXPECT_NE(records[1].find(" INFO  "), std::string::npos);
  EXPECT_TRUE(records[1].ends_with("two\nlines\n")) << records[1];
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NE(records[2 + i].find(cases[i].severity), std::string::npos) << records[2 + i];
    EXPECT_TRUE(records[2 + i].ends_with("bad\n"));
  }
}

}  // namespace
}  // namespace Tovrel::Console
