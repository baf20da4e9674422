/*
 * Tests drive a Shell through Execute and compare its return codes with the exact calls it makes.
 * They use a settings tree, a terminal that records each call as text, and echo commands that
 * print their words. Every line is echoed first, and each nonzero result ends with ErrorCode's
 * line. The codes seen are 20 for an unknown command, 21 for a bad line, 22 for too many words, 31
 * without a root list, 40 for an empty argv, -20 after a command fails, and 23 for kUncaughtError.
 * The last two tests call the static parsers StripSlash and CommandToArgv directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConsoleTestSupport.h"

namespace Tovrel::Console {
namespace {

using Testing::EchoCommand;
using Testing::RecordingTerminal;
using Testing::SettingsTree;
using Calls = std::vector<std::string>;

// Each test gets its own tree, shell and recording terminal, so values set, history and recorded
// calls never carry over between tests.
class ShellTest : public ::testing::Test {
 protected:
  // The root list is handed to the shell before any command is added, and some tests add commands
  // later. So the shell must look commands up in the tree's live list rather than in a copy taken
  // at this point.
  ShellTest() {
    shell.SetCommandList(tree.root);
    shell.SetTerminal(terminal);
    tree.root->AddCommand(echo);
    tree.root->AddCommand(quit);
    tree.root->AddCommand(fail);
    tree.root->AddCommand(std::make_shared<Commands::Help>());
    tree.root->AddCommand(std::make_shared<Commands::Clear>());
    // History reads back the history of this same shell, which is why it is given the shell.
    tree.root->AddCommand(std::make_shared<Commands::History>(shell));
  }

  // input is an empty stream that no test here writes to.
  int Run(const std::string& line) { return shell.Execute(line.c_str(), input); }

  std::vector<std::string> History() const {
    std::vector<std::string> lines;
    // Index 0 is the newest entry, so counting down from the last index returns the lines oldest
    // first; with three stored lines the order is indices 2, 1, 0.
    for (int i = shell.GetCommandHistoryCount() - 1; i >= 0; --i) lines.push_back(shell.GetCommandHistory(i));
    return lines;
  }

  SettingsTree tree;
  Shell shell;
  std::shared_ptr<RecordingTerminal> terminal = std::make_shared<RecordingTerminal>();
  std::shared_ptr<EchoCommand> echo = std::make_shared<EchoCommand>("Echo");
  std::shared_ptr<EchoCommand> quit = std::make_shared<EchoCommand>("Quit");
  // The 7 is what Fail's Execute returns, and the shell reports it as "Command `Fail` returned
  // error 7".
  std::shared_ptr<EchoCommand> fail = std::make_shared<EchoCommand>("Fail", 7);
  std::istringstream input;
};

// The count includes "Echo" itself, so Words(3) is "Echo w1 w2". Words(20) runs and Words(21)
// fails with 22, so a command may have at most 20 words.
std::string Words(int count) {
  std::string line = "Echo";
  for (int i = 1; i < count; ++i) line += " w" + std::to_string(i);
  return line;
}

// Text the shell prints after every nonzero result; for example, ErrorCode(20) ends with "`20`.".
std::string ErrorCode(int code) {
  return "error:Shell returned error code `" + std::to_string(code) + "`.";
}

// One table row: the line typed, the code Execute must return, and the calls expected after the
// echo.
struct LineCase {
  std::string line;
  int code;
  Calls after_echo;  // what the terminal gets after the echo of the line
};

TEST_F(ShellTest, LinesGiveTheirCodesAndTexts) {
  const std::string bad_quote = "error:Bad command line near character 1:\n`\"...\n^ here\n";
  const std::string bad_escape = "error:Bad command line near character 1:\n`E...\n^ here\n";
  // Paths match case-insensitively and print as typed: one word prints a variable, two words set
  // it, and three fall through to command lookup and give 20. A bar splits commands unless it is
  // quoted or escaped, and a failing command stops the rest with -20. An \x escape takes exactly
  // two hex digits and a plain backslash takes three octal digits; both must be nonzero and at
  // most 255, and a fourth digit stays as text. Any other escaped character stands for itself. A
  // trailing --help in lower case shows help instead of running the command.
  const LineCase cases[] = {
      {"", 0, {}},
      {" \t\r\n\v\f", 0, {}},
      {"video/screenwidth", 0, {"print:video/screenwidth = 800"}},
      {"Video/ScreenWidth 1024", 0, {"print:Video/ScreenWidth = 1024"}},
      {"VIDEO/screenWidth", 0, {"print:VIDEO/screenWidth = 1024"}},
      {"  /Video/FullScreen   1  ", 0, {"print:/Video/FullScreen = true"}},
      {"Video/Gamma 0.65", 0, {"print:Video/Gamma = 0.65"}},
      {"Game/Internet/UserName \"Ann Lee\"", 0, {"print:Game/Internet/UserName = Ann Lee"}},
      {"Video/ScreenWidth 1024 x", 20, {"error:Video/ScreenWidth: Command not found.", ErrorCode(20)}},
      {"Video/ScreenWidth | Echo", 20, {"error:Video/ScreenWidth: Command not found.", ErrorCode(20)}},
      {"Nope a", 20, {"error:Nope: Command not found.", ErrorCode(20)}},
      {"Echo a | Echo b", 0, {"print:[Echo][a]", "print:[Echo][b]"}},
      {"Echo a|Echo b", 0, {"print:[Echo][a]", "print:[Echo][b]"}},
      {"Quit | Echo x", 0, {"print:[Quit]", "print:[Echo][x]"}},
      {"Fail | Echo b", -20, {"print:[Fail]", "print:Command `Fail` returned error 7", ErrorCode(-20)}},
      {"Echo a | Nope | Echo c", 20, {"print:[Echo][a]", "error:Nope: Command not found.", ErrorCode(20)}},
      {"Echo a |", 21, {"error:Bad command line near character 9:\n`Echo a |...\n       ^ here\n", ErrorCode(21)}},
      {"|", 21, {"error:Bad command line near character 1:\n`|...\n^ here\n", ErrorCode(21)}},
      {"Echo a || Echo b",
       21,
       {"error:Bad command line near character 9:\n`Echo a ||...\n        ^ here\n", ErrorCode(21)}},
      {"Echo a | \"b",
       21,
       {"error:Bad command line near character 9:\n`Echo a | ...\n        ^ here\n", ErrorCode(21)}},
      {"\"abc", 21, {bad_quote, ErrorCode(21)}},
      {"   \"abc", 21, {bad_quote, ErrorCode(21)}},
      {"Echo \"a|b\" c\\|d", 0, {"print:[Echo][a|b][c|d]"}},
      {"Echo ab\"c d\"e \"\" x", 0, {"print:[Echo][abc de][][x]"}},
      {"Echo \"a\\\"b\" \\\"", 0, {"print:[Echo][a\"b][\"]"}},
      {"Echo \\x41 \\x4a\\x4A", 0, {"print:[Echo][A][JJ]"}},
      {"Echo \\x4g", 21, {bad_escape, ErrorCode(21)}},
      {"Echo \\x4", 21, {bad_escape, ErrorCode(21)}},
      {"Echo \\x00", 21, {bad_escape, ErrorCode(21)}},
      {"Echo \"a\\nb\" \\t\\r\\v\\f\\b", 0, {"print:[Echo][a\nb][\t\r\v\f\b]"}},
      {"Echo \\", 0, {"print:[Echo][\\]"}},
      {"Echo \"a\\", 21, {bad_escape, ErrorCode(21)}},
      {"Echo \\\\ \\q \\8 \\ x", 0, {"print:[Echo][\\][q][8][ x]"}},
      {"Echo \\101 \\1010 \\377", 0, {"print:[Echo][A][A0][\xff]"}},
      {"Echo \\001", 0, {std::string("print:[Echo][\x01]")}},
      {"Echo \\7", 21, {bad_escape, ErrorCode(21)}},
      {"Echo \\07", 21, {bad_escape, ErrorCode(21)}},
      {"Echo \\078", 21, {bad_escape, ErrorCode(21)}},
      {"Echo \\000", 21, {bad_escape, ErrorCode(21)}},
      {"Echo \\400", 21, {bad_escape, ErrorCode(21)}},
      {Words(20),
       0,
       {"print:[Echo][w1][w2][w3][w4][w5][w6][w7][w8][w9][w10][w11][w12][w13][w14][w15][w16][w17][w18]"
        "[w19]"}},
      {Words(21), 22, {"error:Too many arguments.", ErrorCode(22)}},
      {"Echo a | " + Words(21), 22, {"error:Too many arguments.", ErrorCode(22)}},
      {"Help --help",
       0,
       {"print:Command: Help", "print:Description: General console help.", "print:TODO: Display more help"}},
      {"Fail x --help",
       0,
       {"print:Command: Fail", "print:Description: Prints its words.", "print:Usage: Echo [words]"}},
      {"Fail --HELP", -20, {"print:[Fail][--HELP]", "print:Command `Fail` returned error 7", ErrorCode(-20)}},
      {"Nope --help", 20, {"print:Command: Nope", "error:Command not found.", ErrorCode(20)}},
      {"Clear", 0, {"clear"}},
      {"Version/", 20, {"error:Version/: Command not found.", ErrorCode(20)}},
  };
  // Clearing the calls and the Echo run count makes each row's checks independent, but variable
  // values do carry over: the earlier ScreenWidth 1024 is what "VIDEO/screenWidth" prints.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    terminal->calls.clear();
    echo->runs = 0;
    EXPECT_EQ(Run(c.line), c.code);
    // Every line, even an empty or malformed one, is echoed first exactly as typed.
    Calls expected = {"echo:" + c.line};
    expected.insert(expected.end(), c.after_echo.begin(), c.after_echo.end());
    EXPECT_EQ(terminal->calls, expected);
    // Rows like "Echo a | " plus Words(21) show that the whole line is split before its first
    // command runs, so an error late in the line produces no earlier output.
    if (c.code == 21 || c.code == 22) {
      EXPECT_EQ(echo->runs, 0) << "nothing runs from a bad line";
    }
  }
}

// "Echo " is 5 characters and 300 letters follow, so the bar is at index 306, failing is 307 and
// the message names character 308. The text shown is the 256 characters ending with the bar,
// substr(51, 256), and the caret line has 255 spaces.
TEST_F(ShellTest, BadLineShowsAtMost256CharactersBeforeTheFailure) {
  const std::string line = "Echo " + std::string(300, 'a') + " | \"x";
  const std::size_t failing = line.find('|') + 1;  // the command after the bar starts there
  EXPECT_EQ(Run(line), 21);
  // The echo, the error text and the ErrorCode line.
  ASSERT_EQ(terminal->calls.size(), 3u);
  EXPECT_EQ(terminal->calls[1], "error:Bad command line near character " + std::to_string(failing + 1) + ":\n`" +
                                    line.substr(failing - 256, 256) + "...\n" + std::string(255, ' ') + "^ here\n");
}

// A line of one or two words whose first word is a variable path goes to the variable, even when a
// command has the same name.
TEST_F(ShellTest, VariableTakesPrecedenceOverACommandOfTheSamePath) {
  auto command = std::make_shared<EchoCommand>("Language");
  tree.root->AddCommand(command);
  EXPECT_EQ(Run("Language fr"), 0);
  EXPECT_EQ(tree.language->ToString(), "fr");
  EXPECT_EQ(Run("language fr extra"), 0);  // three words: never a variable line
  EXPECT_EQ(command->runs, 1);
  // The command receives its name as typed, in lower case here.
  EXPECT_EQ(terminal->calls.back(), "print:[language][fr][extra]");
}

// "/" lists the root: sub-lists with a trailing slash and "...", variables as name = "value", then
// a summary. The fixture adds six commands, so the seventh one counted comes from the tree itself.
TEST_F(ShellTest, ListingALineWithASlash) {
  EXPECT_EQ(Run("/"), 0);
  ASSERT_EQ(terminal->calls.size(), 2u);
  const std::string& listing = terminal->calls[1];
  EXPECT_TRUE(listing.starts_with("print: Access/" + std::string(9, ' ') + " ...\n Audio/")) << listing;
  EXPECT_TRUE(listing.ends_with(" Language" + std::string(6, ' ') +
                                " = \"\"\n-----------------\n"
                                "Found 13 elements (5 sub-lists, 7 commands, 1 variables)."))
      << listing;
  // A path ending in a slash lists that sub-list, found case-insensitively.
  EXPECT_EQ(Run("game/rules/"), 0);
  EXPECT_NE(terminal->calls.back().find(" GameRule" + std::string(6, ' ') + " = \"0\"\n"), std::string::npos);
}

// Execute lets the stoi and stod exceptions of number variables escape, and the Boolean keeps its
// earlier true value. The line is stored in history before the value is parsed, so even a line
// that throws is recorded.
TEST_F(ShellTest, NumberThatDoesNotParseLeavesExecute) {
  tree.full_screen->LoadValue("true");
  try {
    Run("Video/FullScreen maybe");
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "stoi");
  }
  EXPECT_TRUE(*tree.full_screen);
  EXPECT_THROW(Run("Video/Gamma x"), std::invalid_argument);
  EXPECT_THROW(Run("Video/Gamma 1e999"), std::out_of_range);
  EXPECT_EQ(History().back(), "Video/Gamma 1e999");
}

struct ReportCase {
  std::string line;
  int code;
  std::string error;  // the first error text, or empty
};

// ExecuteReportingErrors turns those exceptions into an error text and kUncaughtError, while other
// results pass through unchanged; "Nope" still gives 20. Both ErrorCode(kUncaughtError) and
// ErrorCode(23) must match the printed line, so kUncaughtError is 23.
TEST_F(ShellTest, ExecuteReportingErrorsTurnsBadNumbersIntoErrors) {
  const ReportCase cases[] = {
      {"Video/FullScreen maybe", Shell::kUncaughtError, "error:Bad value: a number was expected (stoi)."},
      {"Video/Gamma 1e999", Shell::kUncaughtError, "error:Bad value: the number is out of range (stod)."},
      {"Video/Gamma 0.5", 0, ""},
      {"Nope", 20, "error:Nope: Command not found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    terminal->calls.clear();
    EXPECT_EQ(ExecuteReportingErrors(shell, c.line.c_str(), input), c.code);
    if (!c.error.empty()) {
      ASSERT_EQ(terminal->calls.size(), 3u);
      EXPECT_EQ(terminal->calls[1], c.error);
      EXPECT_EQ(terminal->calls[2], ErrorCode(c.code));
    }
  }
  // The 0.5 row took effect, so the wrapper does not get in the way of a successful set.
  EXPECT_EQ(static_cast<float>(*tree.gamma), 0.5f);

  // A command that throws std::runtime_error; its what() text is printed as "Error: disk full.".
  class Throwing : public EchoCommand {
   public:
    Throwing() : EchoCommand("Throw") {}
    int Execute(int, char**, ITerminal&) override { throw std::runtime_error("disk full"); }
  };
  tree.root->AddCommand(std::make_shared<Throwing>());
  terminal->calls.clear();
  // The input stream argument is left out here.
  EXPECT_EQ(ExecuteReportingErrors(shell, "Throw"), Shell::kUncaughtError);
  EXPECT_EQ(terminal->calls, (Calls{"echo:Throw", "error:Error: disk full.", ErrorCode(23)}));
}

// With no root list, every line, even an empty one, is echoed, returns 31 and is still kept in
// history.
TEST_F(ShellTest, WithoutRootListEveryLineFails) {
  shell.SetCommandList(nullptr);
  EXPECT_EQ(Run("Help"), 31);
  EXPECT_EQ(Run(""), 31);
  EXPECT_EQ(terminal->calls, (Calls{"echo:Help", "error:No root command list defined.",
                                    "echo:", "error:No root command list defined."}));
  EXPECT_EQ(History(), (std::vector<std::string>{"Help", ""}));
}

// An argc of 0 is refused with 40. Commands print to the shell's terminal, while
// DisplayCommandsHelp writes to the terminal it is given; for the Video/ sub-list its second call
// is the "..." description.
TEST_F(ShellTest, ExecuteCommandAndHelpDirectly) {
  char word[] = "Echo";
  char arg[] = "a";
  char* argv[] = {word, arg};
  RecordingTerminal other;
  EXPECT_EQ(shell.ExecuteCommand(0, argv, other), 40);
  EXPECT_EQ(shell.ExecuteCommand(2, argv, other), 0);
  EXPECT_EQ(terminal->calls, Calls{"print:[Echo][a]"});  // commands write to the shell's terminal
  EXPECT_EQ(shell.DisplayCommandsHelp("Video/", other), 0);
  EXPECT_EQ(other.calls[1], "print:Description: ...");
  EXPECT_EQ(shell.DisplayCommandsHelp("Nope", other), 20);
  EXPECT_EQ(other.calls.back(), "error:Command not found.");
}

// A null line behaves like "": it is echoed as empty and returns 0.
TEST_F(ShellTest, NullLineIsAnEmptyLine) {
  EXPECT_EQ(shell.Execute(nullptr, input), 0);
  EXPECT_EQ(terminal->calls, Calls{"echo:"});
}

struct SecretCase {
  std::string line;
  Calls calls;  // the echo included
  bool in_history;
};

// Setting the password echoes its value as *** and keeps the whole line out of history, even
// inside a failing pipeline; only reading it is stored. The quoted path is echoed unquoted, and a
// pipeline's echo joins its commands with " |". A user name set to the same text is shown plainly.
TEST_F(ShellTest, SecretValuesShowOnlyAsStars) {
  const SecretCase cases[] = {
      {"Game/Internet/Password s3cret",
       {"echo:Game/Internet/Password ***", "print:Game/Internet/Password = ***"},
       false},
      {"  \"/Game/Internet/Password\" \"s3cret\"",
       {"echo:/Game/Internet/Password ***", "print:/Game/Internet/Password = ***"},
       false},
      {"game/internet/password", {"echo:game/internet/password", "print:game/internet/password = ***"}, true},
      {"Echo a | Game/Internet/Password s3cret x",
       {"echo:Echo a |Game/Internet/Password ***", "print:[Echo][a]",
        "error:Game/Internet/Password: Command not found.", ErrorCode(20)},
       false},
      {"Game/Internet/UserName s3cret",
       {"echo:Game/Internet/UserName s3cret", "print:Game/Internet/UserName = s3cret"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    terminal->calls.clear();
    // "Echo before" adds two calls, an echo and a print, which the comparison skips. It also gives
    // history a line that a secret line must leave as the newest.
    Run("Echo before");
    Run(c.line);
    EXPECT_EQ(Calls(terminal->calls.begin() + 2, terminal->calls.end()), c.calls);
    EXPECT_EQ(shell.GetCommandHistory(0), c.in_history ? c.line : "Echo before");
  }
  // Masking affects only what is shown; the variable holds the real text.
  EXPECT_EQ(tree.password->ToString(), "s3cret");

  terminal->calls.clear();
  Run("Game/Internet/");
  ASSERT_EQ(terminal->calls.size(), 2u);
  // Listings mask the password too, while the other fields show their values.
  EXPECT_NE(terminal->calls[1].find(" Password       = \"***\"\n ServerAddress  = \"127.0.0.1\"\n ServerHost     = "
                                    "\"localhost\"\n ServerPort     = \"443\"\n UserName       = \"s3cret\"\n"),
            std::string::npos)
      << terminal->calls[1];
  Run("History");
  // Neither the listing nor the History output carries the secret line.
  for (const auto& call : terminal->calls) EXPECT_EQ(call.find("Password s3cret"), std::string::npos) << call;
}

struct HistoryCase {
  std::vector<std::string> lines;
  std::vector<std::string> history;  // oldest first
};

// Only a line identical to the newest entry is dropped; a difference in case or trailing space
// keeps it, and empty lines are kept too. History holds 20 lines, so of 25 lines the first five
// fall out.
TEST_F(ShellTest, HistoryDropsOnlyConsecutiveRepeats) {
  std::vector<std::string> many, last20;
  for (int i = 1; i <= 25; ++i) many.push_back("Echo " + std::to_string(i));
  last20.assign(many.begin() + 5, many.end());
  const HistoryCase cases[] = {
      {{"Help", "Help"}, {"Help"}},
      {{"Help", "Clear", "Help"}, {"Help", "Clear", "Help"}},
      {{"", "  ", ""}, {"", "  ", ""}},
      {{"Echo a", "echo a", "Echo a "}, {"Echo a", "echo a", "Echo a "}},
      {many, last20},
  };
  for (const auto& c : cases) {
    // A separate shell per row starts with an empty history while sharing the fixture's tree.
    Shell fresh;
    fresh.SetTerminal(std::make_shared<RecordingTerminal>());
    fresh.SetCommandList(tree.root);
    for (const auto& line : c.lines) fresh.Execute(line.c_str(), input);
    std::vector<std::string> history;
    for (int i = fresh.GetCommandHistoryCount() - 1; i >= 0; --i) history.push_back(fresh.GetCommandHistory(i));
    EXPECT_EQ(history, c.history);
    // Indices outside 0 to count-1 return nullptr.
    EXPECT_EQ(fresh.GetCommandHistory(fresh.GetCommandHistoryCount()), nullptr);
    EXPECT_EQ(fresh.GetCommandHistory(-1), nullptr);
  }
}

TEST_F(ShellTest, HistoryCommandListsOldestFirstWithItself) {
  RecordingTerminal direct;
  Commands::History command(shell);
  // With no history, History prints a message; argc 1 with a null argv is accepted.
  EXPECT_EQ(command.Execute(1, nullptr, direct), 0);
  EXPECT_EQ(direct.calls, Calls{"print:No commands in history."});

  // The History line itself is numbered last because a line enters history before it runs, and the
  // empty line shows as "2. ".
  Run("Echo a");
  Run("");
  Run("History");
  EXPECT_EQ(terminal->calls.back(), "print:History:\n1. Echo a\n2. \n3. History");
  EXPECT_STREQ(shell.GetCommandHistory(0), "History");
}

TEST_F(ShellTest, HelpPrintsTheGeneralTextWithTheWordAsTyped) {
  // The leading slash reaches the root's Help, and the text quotes the word as typed, "/help".
  EXPECT_EQ(Run("/help"), 0);
  ASSERT_EQ(terminal->calls.size(), 2u);
  const std::string& text = terminal->calls[1];
  EXPECT_EQ(text.rfind("print:To execute a command type it's name.", 0), 0u);
  EXPECT_NE(text.find("For more information on using console commands, type `/help` --help`\n\nKeyboard:\n"),
            std::string::npos);
  EXPECT_NE(text.find("Example 2: `folder/sub_folder/command 123 string \"s t r i n g\"`\n"), std::string::npos);
  EXPECT_TRUE(
      text.ends_with(" <Tab>       Auto-complete the command if possible.\n <Shift+Tab> Previous auto-complete.\n"));
}

TEST_F(ShellTest, VersionPrintsNameNumberBuildAndCompilationDate) {
  EXPECT_EQ(Run("Version"), 0);
  ASSERT_EQ(terminal->calls.size(), 2u);
  // Everything but the compilation date is fixed. The date is matched by its shape: a three-letter
  // month, a day padded with a space, a four-digit year and a time.
  const std::regex expected(
      "print:Zelvane version info\n\nVersion name:     7\\.0 \\(c49bb934\\) Win \nVersion number:   7\n"
      "Build:            n/a\nCompilation date: [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} at [0-9]{2}:[0-9]{2}:[0-9]{2}");
  EXPECT_TRUE(std::regex_match(terminal->calls[1], expected)) << terminal->calls[1];
  // The number is printed as given, 7.25, not cut to an integer.
  EXPECT_NE(Commands::Version("A", "b", 7.25f, "c").GetText().find("Version number:   7.25\n"), std::string::npos);
}

// GetShellInstance always returns the global console, and SetTerminal(nullptr) does not leave it
// without a terminal.
TEST(ShellInstanceTest, OneShellForTheProcess) {
  EXPECT_EQ(&GetShellInstance(), &console);
  EXPECT_EQ(&GetShellInstance(), &GetShellInstance());
  EXPECT_NE(console.GetTerminal(), nullptr);
  console.SetTerminal(nullptr);
  EXPECT_NE(console.GetTerminal(), nullptr);  // falls back to the log
}

}  // namespace
}  // namespace Tovrel::Console

namespace Tovrel::Console {
namespace {

struct EscapeCase {
  const char* text;
  int consumed;
  char byte;
};

// StripSlash decodes one escape at the start of the text, stores its byte and returns how many
// characters it used, the backslash included; 0 means the escape is invalid. A lone backslash uses
// 1 character and yields itself, and \1018 uses 4 and leaves the 8 unread.
TEST(ShellParseTest, StripSlashDecodesOneEscape) {
  const EscapeCase cases[] = {
      {"\\", 1, '\\'},      {"\\n", 2, '\n'},   {"\\b", 2, '\b'},     {"\\v", 2, '\v'},     {"\\x41", 4, 'A'},
      {"\\xfF", 4, '\xff'}, {"\\x4", 0, 0},     {"\\x", 0, 0},        {"\\xg1", 0, 0},      {"\\x00", 0, 0},
      {"\\101", 4, 'A'},    {"\\1018", 4, 'A'}, {"\\001", 4, '\x01'}, {"\\377", 4, '\xff'}, {"\\1", 0, 0},
      {"\\12", 0, 0},       {"\\000", 0, 0},    {"\\400", 0, 0},      {"\\8", 2, '8'},      {"\\\"", 2, '"'},
      {"\\|", 2, '|'},      {"\\\\", 2, '\\'},  {"\\ ", 2, ' '},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char byte = 0;
    EXPECT_EQ(Shell::StripSlash(c.text, &byte), c.consumed);
    if (c.consumed > 0) {
      EXPECT_EQ(byte, c.byte);
    }
  }
  char byte = 0;
  // A null text or a null output byte also returns 0.
  EXPECT_EQ(Shell::StripSlash(nullptr, &byte), 0);
  EXPECT_EQ(Shell::StripSlash("\\n", nullptr), 0);
}

struct SplitCase {
  const char* text;
  const char* separators;
  int count;
  std::vector<std::string> words;
  std::ptrdiff_t end;  // where reading stopped, for a count >= 0
};

// CommandToArgv skips blanks and copies each word, without its quotes or escapes and
// NUL-terminated, into out. It stops at the first unquoted separator without consuming it and
// returns the word count; with "a |b", end points at the bar, index 2. Null separators mean
// nothing splits the text, so "a|b" is one word. An open quote or a bad escape returns -1 and
// leaves end unset.
TEST(ShellParseTest, CommandToArgvSplitsOneCommand) {
  const SplitCase cases[] = {
      {"  a b  ", "|", 2, {"a", "b"}, 7},
      {"a|b", "|", 1, {"a"}, 1},
      {"a |b", "|", 1, {"a"}, 2},
      {"a|b", nullptr, 1, {"a|b"}, 3},
      {"\"a|b\"|c", "|", 1, {"a|b"}, 5},
      {"x\"\"y \"\"", "|", 2, {"xy", ""}, 7},
      {"|x", "|", 0, {}, 0},
      {"   ", "|", 0, {}, 3},
      {"", "|", 0, {}, 0},
      {"\"open", "|", -1, {}, 0},
      {"a \\x00", "|", -1, {}, 0},
      {"a \"b\\", "|", -1, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::size_t length = std::strlen(c.text);
    // out is only as large as the text plus its terminator.
    std::vector<char> out(length + 1, '#');
    const char* end = nullptr;
    ASSERT_EQ(Shell::CommandToArgv(c.text, out.data(), c.separators, &end), c.count);
    if (c.count < 0) {
      EXPECT_EQ(end, nullptr);
      continue;
    }
    EXPECT_EQ(end - c.text, c.end);
    std::vector<std::string> words;
    // Words sit back to back, each starting after the previous word's terminator.
    for (const char* word = out.data(); static_cast<int>(words.size()) < c.count; word += std::strlen(word) + 1) {
      words.emplace_back(word);
    }
    EXPECT_EQ(words, c.words);
  }
  char out[4];
  const char* end = nullptr;
  // A null text or a null out buffer returns -1 without touching end.
  EXPECT_EQ(Shell::CommandToArgv(nullptr, out, "|", &end), -1);
  EXPECT_EQ(Shell::CommandToArgv("a", nullptr, "|", &end), -1);
  EXPECT_EQ(end, nullptr);
}

}  // namespace
}  // namespace Tovrel::Console
