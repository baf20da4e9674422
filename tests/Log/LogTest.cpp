/*
 * Tests the Log wrapper over spdlog. LogTest attaches an ostream sink with the text layout for
 * each test and detaches it afterwards, so records can be read back as lines; it covers layout,
 * severity filtering, lazy formatting, sink removal and concurrent writers. LogFileTest runs Init
 * inside a temporary working directory to check when the log file opens, how it rotates, and that
 * a file that cannot be created does not stop other sinks. Sinks and the maximum severity are
 * process-wide, so every fixture undoes its changes in TearDown or through scoped members.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Tovrel/Log/Log.h"

namespace Log = Tovrel::Log;
namespace fs = std::filesystem;

namespace {

// Captures what the logger writes while the fixture lives.
class LogTest : public ::testing::Test {
 protected:
  // The layout is set on the sink itself, then the sink is registered, so every record from now on
  // lands in stream_.
  void SetUp() override {
    sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_);
    Log::UseTextLayout(*sink_);
    Log::AddSink(sink_);
  }
  // Sinks are global, and stream_ dies with the fixture, so the sink must be detached here.
  void TearDown() override { Log::RemoveSink(sink_); }
  // getline yields one entry per newline-terminated record and no empty entry after the final
  // newline.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream in(stream_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::ostringstream stream_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
  // Captures the maximum severity current at construction.
  TestSupport::SeverityScope severity_{Log::GetMaxSeverity()};  // restores it afterwards
};

// A separate function, so the layout's function name can be matched as WriteSomething.
void WriteSomething() {
  LOGI("answer {} and {}", 42, "text");
}

TEST_F(LogTest, LayoutHasTimeSeverityThreadFunctionLineAndMessage) {
  // Verb is the most verbose level, so the INFO, WARN and VERB records all pass.
  Log::SetMaxSeverity(Log::Severity::Verb);
  WriteSomething();
  LOGW("careful");
  LOGV("chatty");
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  // Expected layout: date and time with milliseconds, the severity padded to five characters, the
  // thread id in brackets, function@line in brackets, then the message.
  const std::regex layout(
      R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} INFO  \[\d+\] \[WriteSomething@\d+\] answer 42 and text$)");
  EXPECT_TRUE(std::regex_match(lines[0], layout)) << lines[0];
  EXPECT_NE(lines[1].find(" WARN  ["), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(" VERB  ["), std::string::npos) << lines[2];
}

TEST_F(LogTest, MaxSeverityFiltersLessSevereRecords) {
  struct Case {
    Log::Severity max;
    int expected;  // of one record per severity FATAL..VERB
  };
  // LogOneOfEachSeverity writes six records. None passes none of them, Fatal passes one, Warn
  // three, Info four, Debug five and Verb all six. The IsEnabled check relies on severities being
  // ordered from None up to Verb.
  for (Case c : {Case{Log::Severity::None, 0}, Case{Log::Severity::Fatal, 1}, Case{Log::Severity::Warn, 3},
                 Case{Log::Severity::Info, 4}, Case{Log::Severity::Debug, 5}, Case{Log::Severity::Verb, 6}}) {
    // Emptying the stream makes each case count only its own records.
    stream_.str("");
    Log::SetMaxSeverity(c.max);
    TestSupport::LogOneOfEachSeverity();
    EXPECT_EQ(static_cast<int>(Lines().size()), c.expected) << Log::SeverityName(c.max);
    EXPECT_EQ(Log::IsEnabled(Log::Severity::Debug), c.max >= Log::Severity::Debug);
  }
  // After the loop the maximum is Verb, yet None is still not enabled.
  EXPECT_FALSE(Log::IsEnabled(Log::Severity::None));
}

// count() increments on every call. A LOGD below the Info threshold must not evaluate its
// arguments, so the macro tests the severity before building them.
TEST_F(LogTest, ArgumentsAreNotFormattedWhenTheSeverityIsOff) {
  Log::SetMaxSeverity(Log::Severity::Info);
  int evaluated = 0;
  auto count = [&] { return ++evaluated; };
  LOGD("{}", count());
  EXPECT_EQ(evaluated, 0);
  LOGI("{}", count());
  EXPECT_EQ(evaluated, 1);
}

TEST(LogNames, SeverityNamesAndLevels) {
  EXPECT_STREQ(Log::SeverityName(Log::Severity::None), "NONE");
  EXPECT_STREQ(Log::SeverityName(Log::Severity::Fatal), "FATAL");
  EXPECT_STREQ(Log::SeverityName(Log::Severity::Verb), "VERB");
  // A value outside the enumeration throws instead of returning a name.
  EXPECT_THROW(Log::SeverityName(static_cast<Log::Severity>(42)), std::runtime_error);
}

// Ring-buffer sinks keep raw records without the layout. first sees only "both"; second sees
// "both" then "second only", with the newer record at index 1. "none" reaches neither sink.
TEST(LogSinks, RemovedSinkReceivesNothingMore) {
  auto first = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(10);
  auto second = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(10);
  Log::AddSink(first);
  Log::AddSink(second);
  LOGI("both");
  Log::RemoveSink(first);
  LOGI("second only");
  Log::RemoveSink(second);
  LOGI("none");
  EXPECT_EQ(first->last_raw(10).size(), 1u);
  ASSERT_EQ(second->last_raw(10).size(), 2u);
  EXPECT_EQ(std::string(second->last_raw(10)[1].payload.data(), second->last_raw(10)[1].payload.size()), "second only");
}

// Four threads write 500 records each, 2000 in all, while the main thread adds and removes 100
// sinks. Every line must match the full pattern, so no record is split or interleaved, and each
// thread's indices must arrive as 0, 1, 2, …
TEST_F(LogTest, RecordsFromManyThreadsArriveWholeAndComplete) {
  Log::SetMaxSeverity(Log::Severity::Info);
  constexpr int kThreads = 4, kRecords = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kRecords; ++i) LOGI("thread {} record {} end", t, i);
    });
  // Sinks come and go meanwhile, as the in-game console's does.
  for (int i = 0; i < 100; ++i) {
    auto extra = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4);
    Log::AddSink(extra);
    Log::RemoveSink(extra);
  }
  for (auto& thread : threads) thread.join();
  auto lines = Lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kRecords));
  const std::regex whole(R"(.* INFO  \[\d+\] \[.*@\d+\] thread \d record \d+ end$)");
  std::vector<int> next(kThreads, 0);
  for (const auto& line : lines) {
    ASSERT_TRUE(std::regex_match(line, whole)) << line;
    // Adding 7 skips "thread " and "record ", which are seven characters each.
    const int t = std::stoi(line.substr(line.find("thread ") + 7));
    const int i = std::stoi(line.substr(line.find("record ") + 7));
    EXPECT_EQ(i, next[t]++) << "records of one thread keep their order";
  }
}

// Runs Init against a fresh temporary folder; restores a quiet logger afterwards.
class LogFileTest : public ::testing::Test {
 protected:
  // The working directory moves to the temporary folder, so the default relative log name resolves
  // inside it.
  void SetUp() override {
    previous_directory_ = fs::current_path();
    fs::current_path(folder_);
  }
  // A quiet Init with its file in this folder and the console off replaces this test's logger
  // setup. Only after that is the working directory restored.
  void TearDown() override {
    Log::Settings quiet;
    quiet.file_name = (folder_ / "unused.log").string();
    quiet.console = false;
    Log::Init(quiet);
    fs::current_path(previous_directory_);
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // temp_ is declared before folder_, so the path is valid when folder_ is initialised from it.
  TestSupport::TempFolder temp_{"zelvane-log-test"};
  const fs::path folder_ = temp_.Path();
  fs::path previous_directory_;
};

// Init does not create the file. It is created at the first record, relative to the working
// directory at that moment: "later", not the folder where Init ran.
TEST_F(LogFileTest, FileOpensOnFirstRecordRelativeToTheDirectoryOfThatMoment) {
  Log::Settings settings;
  settings.console = false;
  Log::Init(settings);
  fs::create_directories("later");
  fs::current_path("later");
  EXPECT_FALSE(fs::exists(folder_ / "zelvane.log"));
  LOGI("first record");
  EXPECT_FALSE(fs::exists(folder_ / "zelvane.log"));
  ASSERT_TRUE(fs::exists(folder_ / "later" / "zelvane.log"));
  EXPECT_NE(Read(folder_ / "later" / "zelvane.log").find("INFO  ["), std::string::npos);
  EXPECT_NE(Read(folder_ / "later" / "zelvane.log").find("] first record\n"), std::string::npos);
}

// The messages alone come to 400 × 58 = 23,200 bytes. With each line's time, severity, thread and
// place prefix, the output exceeds the 24,000 bytes that three 8000-byte files can hold, so the
// earliest records are dropped. Flush makes the sizes final before they are checked.
TEST_F(LogFileTest, RotatesAt8000BytesKeepingThreeFiles) {
  Log::Settings settings;
  settings.console = false;
  Log::Init(settings);
  for (int i = 0; i < 400; ++i) LOGI("record number {:04} with some padding text to fill the file", i);
  Log::Flush();
  const fs::path current = "zelvane.log", older = "zelvane.1.log", oldest = "zelvane.2.log";
  ASSERT_TRUE(fs::exists(current));
  ASSERT_TRUE(fs::exists(older));
  ASSERT_TRUE(fs::exists(oldest));
  EXPECT_FALSE(fs::exists("zelvane.3.log"));
  for (const auto& file : {current, older, oldest}) EXPECT_LE(fs::file_size(file), 8000u) << file;
  // The newest record is in the current file, older ones move down the chain.
  EXPECT_NE(Read(current).find("record number 0399"), std::string::npos);
  EXPECT_EQ(Read(oldest).find("record number 0399"), std::string::npos);
  EXPECT_EQ(Read(current).find("record number 0000"), std::string::npos);
}

// A plain file sits where the log's folder should be. Init must cope, and a sink added afterwards
// must still receive the record.
TEST_F(LogFileTest, UnwritableFileDoesNotStopTheOtherSinks) {
  Log::Settings settings;
  settings.console = false;
  // A plain file where a folder should be: no one, not even root, can create the log.
  std::ofstream(folder_ / "not-a-folder") << "x";
  settings.file_name = (folder_ / "not-a-folder" / "zelvane.log").string();
  Log::Init(settings);
  auto ring = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4);
  Log::AddSink(ring);
  LOGI("still logged");
  Log::RemoveSink(ring);
  EXPECT_EQ(ring->last_raw(4).size(), 1u);
}

}  // namespace
