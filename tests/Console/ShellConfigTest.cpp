/*
 * These tests cover Shell's configuration files against the settings tree. SaveConfig writes each
 * variable as a quoted path and a quoted value. LoadConfig feeds each line back through the shell
 * as a typed command. SaveConfigValues rewrites chosen lines in an existing file. The fixture
 * gives each test a temporary folder, a fresh tree with a Quit echo command and a recording
 * terminal, whose echo entries show which lines ran. The cases cover exact round trips of awkward
 * values, the per-line length limit, bad values, missing files, and failed saves that must leave
 * the previous file as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConsoleTestSupport.h"
#include "Support/DefaultSettingsFile.h"
#include "Support/TempFolder.h"

namespace Tovrel::Console {
namespace {

namespace fs = std::filesystem;
using Testing::EchoCommand;
using Testing::RecordingTerminal;
using Testing::SettingsTree;

using TestSupport::kDefaultSettingsFile;

class ShellConfigTest : public ::testing::Test {
 protected:
  // The list and the terminal are set before each test body. Tests that swap the list later keep
  // the same terminal.
  void SetUp() override {
    shell.SetCommandList(tree.root);
    shell.SetTerminal(terminal);
    tree.root->AddCommand(quit);
  }

  // Returns the path of the written file, which tests pass straight to LoadConfig or Read.
  std::string Write(const std::string& name, const std::string& content) { return temp.Write(name, content); }
  // Reads in binary mode so that line ends are compared byte for byte on every platform.
  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
  }
  // Keeps only the shell's echoes of the lines it ran, with the five-character 'echo:' prefix cut
  // off.
  std::vector<std::string> Echoes() const {
    std::vector<std::string> echoes;
    for (const auto& call : terminal->calls) {
      if (call.starts_with("echo:")) echoes.push_back(call.substr(5));
    }
    return echoes;
  }

  TestSupport::TempFolder temp{"zelvane-console"};
  // Depends on temp being built first, which the order of the members guarantees.
  const fs::path folder = temp.Path();
  SettingsTree tree;
  Shell shell;
  std::shared_ptr<RecordingTerminal> terminal = std::make_shared<RecordingTerminal>();
  std::shared_ptr<EchoCommand> quit = std::make_shared<EchoCommand>("Quit");
};

// Whether files in `folder` can be made readable by their owner alone (POSIX
// permissions; Windows keeps only a read-only flag).
bool HasOwnerOnlyPermissions(const fs::path& folder) {
  // Writes a probe file, asks for owner read and write alone, and checks whether the permission
  // bits read back as exactly that. The probe is then removed.
  const fs::path probe = folder / "permissions-probe";
  std::ofstream(probe).put('x');
  fs::permissions(probe, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  const bool kept =
      (fs::status(probe).permissions() & fs::perms::all) == (fs::perms::owner_read | fs::perms::owner_write);
  fs::remove(probe);
  return kept;
}

TEST_F(ShellConfigTest, SaveWritesEveryVariableSubListsFirst) {
  *tree.run_count = 1.0f;
  // The old content is longer than nothing, so an exact match below proves that no bytes of it
  // survive.
  const std::string path = Write("config.cfg", "old content that is longer than nothing\n");
  shell.SaveConfig(path);
  EXPECT_EQ(Read(path), kDefaultSettingsFile);
  // The owner-only check runs only where the probe showed such permissions can be kept.
  if (!HasOwnerOnlyPermissions(folder)) return;  // Windows: the per-user folder's access list guards it
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
      << "the file may hold a login: its owner's alone";
}

// A variable at the root is saved under the path /Language. The static overload writes each name
// after the prefix it is given, and a null list leaves the stream unchanged.
TEST_F(ShellConfigTest, SaveOfARootVariableAlone) {
  auto root = std::make_shared<CommandList>();
  root->AddVariable(std::make_shared<Variables::String>("Language", ""));
  root->AddCommand(quit);
  shell.SetCommandList(root);
  const std::string path = (folder / "config.cfg").string();
  shell.SaveConfig(path);
  EXPECT_EQ(Read(path), "\"/Language\" \"\"\n");

  std::ostringstream stream;
  Shell::SaveConfig(stream, "/x/", root);
  EXPECT_EQ(stream.str(), "\"/x/Language\" \"\"\n");
  Shell::SaveConfig(stream, "/", nullptr);
  EXPECT_EQ(stream.str(), "\"/x/Language\" \"\"\n");
}

// Failures surface as a runtime_error that names the file, with the inner reason after a colon.
TEST_F(ShellConfigTest, SaveToAFolderThatDoesNotExistFails) {
  const std::string path = (folder / "missing" / "config.cfg").string();
  try {
    shell.SaveConfig(path);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to save configuration to file '" + path +
                                         "': Cannot open the file to save the configuration: " + path);
  }
}

// Values with quotes, bars, backslashes, control bytes and UTF-8 must load back exactly. The bars
// inside UserName must not split the line into a Quit command, so quit->runs stays 0.
TEST_F(ShellConfigTest, SavedValuesReadBackExactlyAndRunNothing) {
  const std::string user_name = "a\" | Quit | \"b\\";
  const std::string password = "line\nfeed\ttab\x01\x7f\xc3\xa9 \"|\"";
  *tree.user_name = user_name;
  *tree.password = password;
  *tree.gamma = 0.65f;
  const std::string path = (folder / "config.cfg").string();
  shell.SaveConfig(path);
  // Inside the quoted value, each quote and each backslash gets a backslash in front of it, so the
  // bars stay within the string.
  EXPECT_NE(Read(path).find("\"/Game/Internet/UserName\" \"a\\\" | Quit | \\\"b\\\\\"\n"), std::string::npos);

  SettingsTree loaded;
  loaded.root->AddCommand(quit);
  shell.SetCommandList(loaded.root);
  shell.LoadConfig(path);
  EXPECT_EQ(loaded.user_name->ToString(), user_name);
  EXPECT_EQ(loaded.password->ToString(), password);
  EXPECT_EQ(static_cast<float>(*loaded.gamma), 0.65f);
  EXPECT_EQ(quit->runs, 0);
}

// Each line runs as a command. Known paths set values, and an unknown path only prints an error
// before reading goes on. Quit runs once. Every line, including the empty one after the final line
// end, is echoed and kept in history.
TEST_F(ShellConfigTest, LoadRunsEveryLineThroughTheShell) {
  const std::string path = Write("config.cfg",
                                 "\"/Video/ScreenWidth\" \"1024\"\n"
                                 "\"/Video/Nope\" \"1\"\n"
                                 "Quit\n"
                                 "\"/Language\" \"fr\"\n");
  shell.LoadConfig(path);
  EXPECT_EQ(static_cast<float>(*tree.screen_width), 1024.0f);
  EXPECT_EQ(tree.language->ToString(), "fr");
  EXPECT_EQ(quit->runs, 1);
  // The file ends with a line end: one more, empty, line runs.
  const std::vector<std::string> lines = {"\"/Video/ScreenWidth\" \"1024\"", "\"/Video/Nope\" \"1\"", "Quit",
                                          "\"/Language\" \"fr\"", ""};
  EXPECT_EQ(Echoes(), lines);
  EXPECT_NE(std::find(terminal->calls.begin(), terminal->calls.end(), "error:/Video/Nope: Command not found."),
            terminal->calls.end());
  // Five lines make five history entries. Index 1 is the line before the final empty one, so index
  // 0 is the newest.
  EXPECT_EQ(shell.GetCommandHistoryCount(), 5);
  EXPECT_STREQ(shell.GetCommandHistory(1), "\"/Language\" \"fr\"");
}

TEST_F(ShellConfigTest, LoadWithoutFinalLineEndRunsNoEmptyLine) {
  shell.LoadConfig(Write("config.cfg", "\"/Grid/Steady\" \"1\""));
  EXPECT_TRUE(*tree.steady);
  EXPECT_EQ(Echoes(), std::vector<std::string>{"\"/Grid/Steady\" \"1\""});
}

// A bad value skips only its own line, with an error that names the line number and the file.
// 'maybe' is not a number and 1e99 is out of range for a float, so FullScreen and ScreenHeight
// keep their defaults of false and 600.
TEST_F(ShellConfigTest, LoadSkipsOnlyTheLinesWhoseValueDoesNotParse) {
  const std::string path = Write("config.cfg",
                                 "\"/Video/ScreenWidth\" \"1024\"\n"
                                 "\"/Video/FullScreen\" \"maybe\"\n"
                                 "\"/Video/ScreenHeight\" \"1e99\"\n"
                                 "\"/Grid/Steady\" \"1\"\n");
  shell.LoadConfig(path);
  EXPECT_EQ(static_cast<float>(*tree.screen_width), 1024.0f);
  EXPECT_FALSE(*tree.full_screen);
  EXPECT_EQ(static_cast<float>(*tree.screen_height), 600.0f);
  EXPECT_TRUE(*tree.steady) << "the line after the bad values applies";
  for (const std::string& expected :
       {"error:Line 2 of '" + path + "': the value is not a number; the line is skipped.",
        "error:Line 3 of '" + path + "': the value is out of range; the line is skipped."})
    EXPECT_NE(std::find(terminal->calls.begin(), terminal->calls.end(), expected), terminal->calls.end()) << expected;
}

TEST_F(ShellConfigTest, LoadOfAMissingFileFails) {
  const std::string path = (folder / "none.cfg").string();
  try {
    shell.LoadConfig(path);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot load the configuration: File not found and cannot open: " + path);
  }
  // A missing file throws before any line runs, so the terminal records nothing.
  EXPECT_TRUE(terminal->calls.empty());
}

TEST_F(ShellConfigTest, LoadOfAFolderReportsTheReadFailure) {
  const std::string path = folder.string();
  // Linux opens a folder as a stream and fails on reading it; Windows does not open it.
  const bool opens = std::ifstream(path).is_open();
  try {
    shell.LoadConfig(path);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with(
        opens ? "Failed to load configuration from file '" + path + "': "
              : "Cannot load the configuration: File not found and cannot open: " + path))
        << e.what();
  }
}

// Each value is saved and loaded back. ScreenWidth and Language must still apply, so a long line
// does not disturb the reading of the lines after it.
TEST_F(ShellConfigTest, LongValuesReadBackAndTheLinesAfterThemStillLoad) {
  const std::string values[] = {
      std::string(600, 'u'),                                                 // a plain value over the old 511
      std::string(200, '\x01'),                                              // control bytes, four characters each
      std::string(Shell::kMaxConfigLine - 32, '"').substr(0, 32000) + "\\",  // escapes, two characters each
      std::string(Shell::kMaxConfigLine - 30, 'x'),                          // the longest line that fits
  };
  for (const auto& value : values) {
    SCOPED_TRACE(value.size());
    SettingsTree written;
    *written.user_name = value;
    *written.screen_width = 1024.0f;
    *written.language = "fr";  // written last, after the long line
    shell.SetCommandList(written.root);
    const std::string path = (folder / "config.cfg").string();
    shell.SaveConfig(path);

    SettingsTree loaded;
    shell.SetCommandList(loaded.root);
    shell.LoadConfig(path);
    EXPECT_EQ(loaded.user_name->ToString(), value);
    EXPECT_EQ(static_cast<float>(*loaded.screen_width), 1024.0f);
    EXPECT_EQ(loaded.language->ToString(), "fr");
  }
}

TEST_F(ShellConfigTest, LineOverTheLimitIsSkippedUnshownAndReadingGoesOn) {
  const std::string prefix = "\"/Game/Internet/UserName\" \"";
  // The prefix, this value and the closing quote add up to exactly kMaxConfigLine characters, and
  // that line still loads.
  const std::string longest = std::string(Shell::kMaxConfigLine - prefix.size() - 1, 'u');
  const std::string too_long = "\"/Game/Internet/Password\" \"" + std::string(Shell::kMaxConfigLine, 'p') + "\"";
  const std::string path = Write("config.cfg", "\"/Video/ScreenWidth\" \"1024\"\n" + prefix + longest + "\"\n" +
                                                   too_long + "\n\"/Video/ScreenHeight\" \"768\"\n" + too_long);
  shell.LoadConfig(path);
  EXPECT_EQ(static_cast<float>(*tree.screen_width), 1024.0f);
  EXPECT_EQ(tree.user_name->ToString(), longest);
  EXPECT_EQ(tree.password->ToString(), "");
  EXPECT_EQ(static_cast<float>(*tree.screen_height), 768.0f);
  EXPECT_EQ(Echoes().size(), 3u);
  const std::string skipped = " of '" + path + "' is longer than 65535 characters and is skipped.";
  // The overlong line is reported exactly once, so its remainder is not read as further lines.
  EXPECT_EQ(std::count(terminal->calls.begin(), terminal->calls.end(), "error:Line 3" + skipped), 1);
  EXPECT_EQ(terminal->calls.back(), "error:Line 5" + skipped);
  for (const auto& call : terminal->calls) EXPECT_EQ(call.find("ppp"), std::string::npos);
}

// A variable whose value cannot be read, to make a write fail half-way.
class BrokenVariable : public Variables::String {
 public:
  BrokenVariable() : String("Broken", "") {}
  // Throws on every read, which makes SaveConfig fail part-way through writing the tree.
  std::string ToString() const override { throw std::runtime_error("unreadable"); }
};

struct FailedSaveCase {
  const char* what;
  // Changes a fresh tree so that saving it fails. reason is the text expected after the file name
  // in the error.
  std::function<void(SettingsTree&)> spoil;
  std::string reason;
};

// Both failures must leave the old file byte for byte and no other file in the folder.
TEST_F(ShellConfigTest, FailedSaveKeepsThePreviousFile) {
  const FailedSaveCase cases[] = {
      {"value too long to read back",
       [](SettingsTree& tree) { *tree.user_name = std::string(Shell::kMaxConfigLine, 'u'); },
       "The value of '/Game/Internet/UserName' makes a line longer than 65535 characters"},
      {"value that cannot be read",
       [](SettingsTree& tree) { tree.root->FindCommandList("Video")->AddVariable(std::make_shared<BrokenVariable>()); },
       "unreadable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string previous = "\"/Video/ScreenWidth\" \"1024\"\n";
    const std::string path = Write("config.cfg", previous);
    SettingsTree spoilt;
    c.spoil(spoilt);
    shell.SetCommandList(spoilt.root);
    try {
      shell.SaveConfig(path);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Failed to save configuration to file '" + path + "': " + c.reason);
    }
    EXPECT_EQ(Read(path), previous);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no file left behind";
  }
}

// Only the named paths change. An existing line for a path is rewritten in place, and every other
// line is kept, including a line that is not a variable. Paths not yet in the file are appended in
// the order asked, and /No/Such, which matches no variable, is ignored. MusicVolume was changed in
// the tree but stays 0.5 in the file.
TEST_F(ShellConfigTest, SavingSomeValuesKeepsEveryOtherLine) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"replaced where they stand, the rest kept",
       "\"/Audio/MusicVolume\" \"0.5\"\n\"/Game/RunCount\" \"3\"\nBind f9 ScreenShot\n\"/Game/Local/Player1Type\" "
       "\"1\"\n",
       "\"/Audio/MusicVolume\" \"0.5\"\n\"/Game/RunCount\" \"4\"\nBind f9 ScreenShot\n\"/Game/Local/Player1Type\" "
       "\"3\"\n"},
      {"added at the end of a file without them", "\"/Audio/MusicVolume\" \"0.5\"",
       "\"/Audio/MusicVolume\" \"0.5\"\n\"/Game/RunCount\" \"4\"\n\"/Game/Local/Player1Type\" \"3\"\n"},
      {"a new file", "", "\"/Game/RunCount\" \"4\"\n\"/Game/Local/Player1Type\" \"3\"\n"},
  };
  *tree.run_count = 4.0f;
  *tree.player1_type = 3.0f;
  *tree.music_volume = 0.9f;  // not asked for: stays as in the file
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (folder / "config.cfg").string();
    fs::remove(path);
    // An empty 'before' leaves no file at all, so SaveConfigValues must create it.
    if (!c.before.empty()) Write("config.cfg", c.before);
    shell.SaveConfigValues(path, {"/Game/RunCount", "/Game/Local/Player1Type", "/No/Such"});
    EXPECT_EQ(Read(path), c.after);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no file left behind";
  }
}

}  // namespace
}  // namespace Tovrel::Console
