// The panels' logic without drawing: control maps, the clocks, text lines,
// the in-game console's lines and editing, the message box's layouts and
// closing, the in-game HUD's choices and sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GuiTestSupport.h"
#include "Support/LogCapture.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/ResourceManager.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/Console/TerminalObjectAppender.h"
#include "Tovrel/Zelvane/Client/GUI/ControlMap.h"
#include "Tovrel/Zelvane/Client/GUI/InGameGlass.h"
#include "Tovrel/Zelvane/Client/GUI/MessageBoxObject.h"
#include "Tovrel/Zelvane/Client/GUI/ResignButton.h"
#include "Tovrel/Zelvane/Client/GUI/TextLines.h"
#include "Tovrel/Zelvane/Client/GUI/TimeWarning.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace {

using namespace Tovrel::Zelvane::Client::GUI;
using Tovrel::Zelvane::GameRule;
using Tovrel::Zelvane::GameRules;
using Tovrel::Zelvane::PlayerColour;
using Tovrel::Zelvane::Connect4Grid::CounterType;
using Zelvane::Testing::Button;
using Zelvane::Testing::KeyDown;
using Zelvane::Testing::KeyUp;
using Zelvane::Testing::Motion;
using Zelvane::Testing::ShellWithConsole;
using Zelvane::Testing::TextInput;

// One control-map pixel colour and the control index it should decode to, with -1 meaning no
// control.
struct ColourCase {
  std::uint8_t r, g, b;
  int control;
};

// Each channel is a base-three digit: below 100 is 0, 100 to 199 is 1, and 200 and up is 2. The
// control is red + 3 × green + 9 × blue − 1. So (250, 150, 0) gives 2 + 3 − 1 = 4, (250, 250, 250)
// gives 2 + 6 + 18 − 1 = 25, and black gives −1.
TEST(ControlMaps, ColoursSpellTheControlInBaseThree) {
  const std::vector<ColourCase> cases = {
      {0, 0, 0, -1},    {150, 0, 0, 0}, {250, 0, 0, 1},   {0, 150, 0, 2},      {150, 150, 0, 3},
      {250, 150, 0, 4}, {0, 250, 0, 5}, {0, 0, 150, 8},   {250, 250, 250, 25}, {200, 0, 0, 1},
      {99, 99, 99, -1}, {100, 0, 0, 0}, {199, 199, 0, 3},
  };
  // The channels are widened to int before streaming, so a failure prints numbers rather than raw
  // uint8_t characters.
  for (const ColourCase& c : cases)
    EXPECT_EQ(ControlOfColour(c.r, c.g, c.b), c.control) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// One scene point, the scene and map image sizes, and the map pixel expected there, or nullopt
// when the point misses the scene.
struct PixelCase {
  int x, y;
  glm::ivec2 scene, image;
  std::optional<glm::ivec2> pixel;
};

// The point is scaled by image ÷ scene and truncated. For example, 639 × 1024 / 640 = 1022.4 gives
// 1022, and 1279 × 800 / 1280 = 799.375 gives 799. Coordinates at or past the scene size, negative
// coordinates, and a zero-sized scene all give nullopt.
TEST(ControlMaps, ScenePointsLandInsideTheMap) {
  const std::vector<PixelCase> cases = {
      {0, 0, {800, 600}, {800, 600}, glm::ivec2(0, 0)},
      {799, 599, {800, 600}, {800, 600}, glm::ivec2(799, 599)},
      {1279, 959, {1280, 960}, {800, 600}, glm::ivec2(799, 599)},  // the right edge stays in the picture
      {639, 479, {640, 480}, {1024, 768}, glm::ivec2(1022, 766)},
      {400, 300, {800, 600}, {400, 300}, glm::ivec2(200, 150)},
      {800, 10, {800, 600}, {800, 600}, std::nullopt},
      {-1, 10, {800, 600}, {800, 600}, std::nullopt},
      {10, 10, {0, 0}, {800, 600}, std::nullopt},
  };
  for (const PixelCase& c : cases) EXPECT_EQ(ControlMapPixel(c.x, c.y, c.scene, c.image), c.pixel) << c.x << "," << c.y;
}

// The generated map of the in-game glass, read as the game reads it.
TEST(ControlMaps, TheInGameMapHasItsButtonsWhereItsLampsAre) {
  // Reads the generated media from a "media" folder relative to the working directory, so the test
  // depends on that folder being present.
  Tovrel::Game::Res::ResourceManager resources(std::make_shared<Tovrel::Game::Res::DiskFileSystem>("media"), "");
  const auto map = resources.LoadImage("Textures/GUI/InGame HUD/In Game Controls.png");
  const glm::ivec2 scene(1280, 960);
  // The glass is laid out in 800 × 600 units and the scene is 1280 × 960, so both axes scale by
  // 1.6.
  auto at = [&](float x, float y) {  // glass units, from the top
    return ControlAt(*map, static_cast<int>(x * 1.6f), static_cast<int>(y * 1.6f), scene);
  };
  EXPECT_EQ(at(728, 97), 0);
  EXPECT_EQ(at(770, 147), 1);
  EXPECT_EQ(at(728, 197), 2);
  EXPECT_EQ(at(760, 255), 3);
  EXPECT_EQ(at(703, 578), 4);
  // The glass centre and its top-left corner carry no control colour.
  EXPECT_EQ(at(400, 300), -1);
  EXPECT_EQ(at(10, 10), -1);
}

// Seconds are rounded to the nearest whole second before splitting into two-digit minutes and
// seconds. So 59.6 becomes 60, shown as "01:00", while 59.4 stays at 59.
TEST(Clocks, TimesAreRoundedToTheSecond) {
  EXPECT_EQ(ClockText(ToClockTime(65.0f)), "01:05");
  EXPECT_EQ(ClockText(ToClockTime(59.6f)), "01:00");
  EXPECT_EQ(ClockText(ToClockTime(59.4f)), "00:59");
  EXPECT_EQ(ClockText(ToClockTime(0.0f)), "00:00");
  EXPECT_EQ(ClockText(ToClockTime(600.0f)), "10:00");
}

// Counting down from 125 s, a ring is expected at every whole minute and at 10, 5, 3, 2, 1 and 0
// seconds, and at no other second.
TEST(Clocks, CountingDownRingsAtMinutesAndTheLastSeconds) {
  TimeWarning warning;
  std::vector<std::string> rings;
  for (int s = 125; s >= 0; --s) {
    const ClockTime time = ToClockTime(static_cast<float>(s));
    if (warning.Ring(time)) rings.push_back(ClockText(time));
  }
  EXPECT_EQ(rings, (std::vector<std::string>{"02:00", "01:00", "00:10", "00:05", "00:03", "00:02", "00:01", "00:00"}));
  // Ring keeps the last time it was given, so repeating the same time returns false.
  EXPECT_FALSE(warning.Ring(ToClockTime(0.0f)));  // standing still does not ring again
}

struct CodePointCase {
  std::string text, expected;
};

// Removal goes by UTF-8 code point: one byte for ASCII, two for é, three for €, four for the
// emoji. Malformed tails lose one byte at a time, and empty text stays empty.
TEST(TextEditing, BackspaceRemovesOneCodePoint) {
  const std::vector<CodePointCase> cases = {
      {"abc", "ab"},
      {"a\xC3\xA9", "a"},          // é
      {"\xE2\x82\xAC", ""},        // €
      {"x\xF0\x9F\x98\x80", "x"},  // a four-byte code point
      {"a\xA9", "a"},              // a stray continuation byte goes alone
      {"\xC3", ""},                // a lead byte without its continuation
      {"", ""},
  };
  for (const CodePointCase& c : cases) EXPECT_EQ(WithoutLastCodePoint(c.text), c.expected) << c.text;
}

TEST(TextEditing, LongTextsKeepTheirNewestLines) {
  std::string text;
  // No newline follows the last line, so exactly eight lines are counted.
  for (int i = 1; i <= 8; ++i) text += "line " + std::to_string(i) + (i < 8 ? "\n" : "");
  EXPECT_EQ(CountTextLines(text, 38), 8u);
  // With six lines kept out of eight, the two oldest are dropped, and text shorter than the limit
  // comes back unchanged.
  EXPECT_EQ(NewestTextLines(text, 38, 6), "line 3\nline 4\nline 5\nline 6\nline 7\nline 8");
  EXPECT_EQ(NewestTextLines("short", 38, 6), "short");
}

// The console keeps at most 100 lines and evicts the oldest first. ClearScreen brings the
// display-line count back to zero.
TEST(Console, TheHundredAndFirstLineEvictsTheFirst) {
  ShellWithConsole shell;
  for (int i = 1; i <= 101; ++i) shell.terminal->Print("line " + std::to_string(i));
  const auto texts = shell.Texts();
  ASSERT_EQ(texts.size(), 100u);
  EXPECT_EQ(texts.front(), "line 2");
  EXPECT_EQ(texts.back(), "line 101");
  EXPECT_EQ(shell.terminal->GetLines().GetDisplayLines(), 100u);
  shell.terminal->ClearScreen();
  EXPECT_EQ(shell.terminal->GetLines().GetDisplayLines(), 0u);
}

// A user command is stored with a "]" prefix. Each error level maps to its own MessageType. A line
// of 100 characters wraps at 74 characters into ceil(100 / 74) = 2 display lines.
TEST(Console, LinesKeepTheirKindAndDisplayLines) {
  ShellWithConsole shell;
  shell.terminal->PrintUserCommand("Help");
  shell.terminal->PrintError("careful", Tovrel::Console::ErrorLevel::Warning);
  shell.terminal->PrintError("wrong", Tovrel::Console::ErrorLevel::Error);
  shell.terminal->PrintError("dead", Tovrel::Console::ErrorLevel::Fatal);
  shell.terminal->Print(std::string(100, 'x'));
  const auto& lines = shell.terminal->GetLines().Get();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, "]Help");
  EXPECT_EQ(lines[0].type, MessageType::UserCommand);
  EXPECT_EQ(lines[1].type, MessageType::Warning);
  EXPECT_EQ(lines[2].type, MessageType::Error);
  EXPECT_EQ(lines[3].type, MessageType::Fatal);
  EXPECT_EQ(lines[4].display_lines, 2u);  // 100 characters at 74 a line
}

// Feeds SDL events straight to the terminal: Type sends a text-input event and Press sends a
// key-down with optional modifiers.
class ConsoleEditing : public ::testing::Test {
 protected:
  void Send(SDL_Event event) { shell.terminal->OnEvent(&event); }
  void Type(const std::string& text) { Send(TextInput(text)); }
  void Press(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) { Send(KeyDown(key, modifiers)); }

  ShellWithConsole shell;
};

// Both Return and keypad Enter run the typed line. The line is echoed with the "]" prefix, and the
// input is left empty.
TEST_F(ConsoleEditing, EnterRunsTheLineAndClearsIt) {
  Type("Count");
  Press(SDLK_RETURN);
  EXPECT_EQ(shell.count->runs, 1);
  EXPECT_EQ(shell.terminal->GetInput(), "");
  EXPECT_TRUE(shell.HasText("]Count"));
  Type("Count");
  Press(SDLK_KP_ENTER);
  EXPECT_EQ(shell.count->runs, 2);
}

// A non-numeric argument to Value must come back as the shell's error line rather than an
// exception, and the value still reads 1.0 afterwards.
TEST_F(ConsoleEditing, ABadNumberIsReportedNotThrown) {
  Type("Value abc");
  EXPECT_NO_THROW(Press(SDLK_RETURN));
  EXPECT_TRUE(shell.HasText("Shell returned error code `23`."));
  EXPECT_FLOAT_EQ(*shell.value, 1.0f);
}

// The input holds a, é and €. Backspace removes the three bytes of €, and Left deletes the two
// bytes of é, not just a single byte.
TEST_F(ConsoleEditing, BackspaceAndLeftDeleteWholeCharacters) {
  Type("a\xC3\xA9\xE2\x82\xAC");
  Press(SDLK_BACKSPACE);
  EXPECT_EQ(shell.terminal->GetInput(), "a\xC3\xA9");
  Press(SDLK_LEFT);
  EXPECT_EQ(shell.terminal->GetInput(), "a");
}

// The Tab completion of "Vid" ends in "/", and that of a full name ends in a space. "Video/Width
// x" is 13 bytes long, so 13 backspaces leave the input empty.
TEST_F(ConsoleEditing, TabCompletesAndCyclesThroughTheCandidates) {
  Type("Vid");
  Press(SDLK_TAB);
  EXPECT_EQ(shell.terminal->GetInput(), "Video/");
  Send(TextInput("W"));
  Press(SDLK_TAB);
  EXPECT_EQ(shell.terminal->GetInput(), "Video/Width ");
  Send(TextInput("x"));
  for (int i = 0; i < 13; ++i) Press(SDLK_BACKSPACE);
  EXPECT_EQ(shell.terminal->GetInput(), "");
  Type("V");
  Press(SDLK_TAB);  // "Video/" and "Value ", one after the other, both ways
  const std::string first = shell.terminal->GetInput();
  Press(SDLK_TAB);
  const std::string second = shell.terminal->GetInput();
  EXPECT_NE(first, second);
  // The order of the two candidates is not fixed, so they are compared as a set.
  EXPECT_EQ(std::set<std::string>({first, second}), std::set<std::string>({"Video/", "Value "}));
  Press(SDLK_TAB);
  EXPECT_EQ(shell.terminal->GetInput(), first);  // round again
  // Shift+Tab steps back through the same candidates.
  Press(SDLK_TAB, KMOD_LSHIFT);
  EXPECT_EQ(shell.terminal->GetInput(), second);  // and back
}

// Up starts at the newest entry and stays put at the oldest. Down past the newest returns to an
// empty input.
TEST_F(ConsoleEditing, UpAndDownBrowseTheHistory) {
  for (const char* line : {"Count", "Value 2"}) {
    Type(line);
    Press(SDLK_RETURN);
  }
  Press(SDLK_UP);
  EXPECT_EQ(shell.terminal->GetInput(), "Value 2");
  Press(SDLK_UP);
  EXPECT_EQ(shell.terminal->GetInput(), "Count");
  Press(SDLK_UP);
  EXPECT_EQ(shell.terminal->GetInput(), "Count");
  Press(SDLK_DOWN);
  EXPECT_EQ(shell.terminal->GetInput(), "Value 2");
  Press(SDLK_DOWN);
  EXPECT_EQ(shell.terminal->GetInput(), "");
}

// Scrolling moves 40 units in 0.1 s, about 400 per second, and only while Page Up is held. After
// 10 s it stops at 39 lines × 16 units rather than 4000, and End jumps straight back to 0.
TEST_F(ConsoleEditing, PageUpScrollsBackWhileHeldAndEndReturns) {
  for (int i = 0; i < 40; ++i) shell.terminal->Print("line");
  shell.terminal->Activate();
  Press(SDLK_PAGEUP);
  shell.terminal->Update(0.1f);
  EXPECT_FLOAT_EQ(shell.terminal->GetScrollOffset(), 40.0f);
  Send(KeyUp(SDLK_PAGEUP));
  shell.terminal->Update(0.1f);
  EXPECT_FLOAT_EQ(shell.terminal->GetScrollOffset(), 40.0f);
  Press(SDLK_PAGEUP);
  shell.terminal->Update(10.0f);
  EXPECT_FLOAT_EQ(shell.terminal->GetScrollOffset(), 39 * 16.0f);  // not past the oldest line
  Press(SDLK_END);
  EXPECT_FLOAT_EQ(shell.terminal->GetScrollOffset(), 0.0f);
}

// IsVisible changes at once on Activate and Hide, while progress animates: 0.4 after 0.1 s, full
// after enough time, since 100 × 0.02 s = 2 s.
TEST(Console, OpensAndClosesWithItsAnimation) {
  ShellWithConsole shell;
  shell.terminal->Activate();
  EXPECT_TRUE(shell.terminal->IsVisible());
  shell.terminal->Update(0.1f);
  EXPECT_FLOAT_EQ(shell.terminal->GetProgress(), 0.4f);
  for (int i = 0; i < 100; ++i) shell.terminal->Update(0.02f);
  EXPECT_FLOAT_EQ(shell.terminal->GetProgress(), 1.0f);
  shell.terminal->Hide();
  EXPECT_FALSE(shell.terminal->IsVisible());
  for (int i = 0; i < 100; ++i) shell.terminal->Update(0.02f);
  EXPECT_FLOAT_EQ(shell.terminal->GetProgress(), 0.0f);
}

// Records reach the console from a worker thread while the main thread
// updates it; run under ThreadSanitizer this shows the hand-over is clean.
TEST(Console, LogRecordsFromAnotherThreadArriveAtTheNextUpdate) {
  // A worker thread logs 500 info records and then a warning while the main thread keeps updating
  // and printing. Afterwards, the last line mentioning "worker" must be that warning, which shows
  // the records keep their order and their level.
  ShellWithConsole shell;
  auto inbox = shell.terminal->GetLogInbox();
  auto sink =
      std::make_shared<Tovrel::Zelvane::Client::Console::TerminalObjectAppender<std::shared_ptr<LogInbox>>>(&inbox);
  Tovrel::Log::AddSink(sink);
  // Atomic because the main loop polls it while the worker sets it.
  std::atomic<bool> done = false;
  std::thread worker([&] {
    for (int i = 0; i < 500; ++i) LOGI("worker record {}", i);
    LOGW("worker warning");
    done = true;
  });
  while (!done) {
    shell.terminal->Update(0.001f);
    shell.terminal->Print("main thread line");
  }
  worker.join();
  Tovrel::Log::RemoveSink(sink);
  // Delivers any records queued after the loop's last Update.
  shell.terminal->Update(0.0f);
  // The main thread's own lines may come after the worker's last record.
  const auto& lines = shell.terminal->GetLines().Get();
  const auto last_from_worker = std::find_if(
      lines.rbegin(), lines.rend(), [](const auto& line) { return line.text.find("worker") != std::string::npos; });
  ASSERT_NE(last_from_worker, lines.rend());
  EXPECT_NE(last_from_worker->text.find("worker warning"), std::string::npos);
  EXPECT_EQ(last_from_worker->type, MessageType::Warning);
}

class MessageBoxTest : public ::testing::Test {
 protected:
  // The box is given the scene size through a callback, here 1280 × 960, which is 1.6 times the
  // 800 × 600 layout.
  MessageBoxObject box{[] { return glm::ivec2(1280, 960); }};
};

// Six lines still fit the short layout, while a seventh line switches to the long layout. Return
// closes the box.
TEST_F(MessageBoxTest, SevenLinesTakeTheLongBox) {
  box.Show("1\n2\n3\n4\n5\n6");
  EXPECT_EQ(box.GetLayout(), MessageBoxObject::kShort);
  box.Show("1\n2\n3\n4\n5\n6\n7");
  EXPECT_EQ(box.GetLayout(), MessageBoxObject::kLong);
  EXPECT_TRUE(box.IsActive());
  SDL_Event enter = KeyDown(SDLK_RETURN);
  box.OnEvent(&enter);
  EXPECT_FALSE(box.IsActive());
}

// Only a left-button release inside OK closes the box; a press inside does not. An x of 300 units
// falls left of the button's span of 336 to 440, while 400 falls within it.
TEST_F(MessageBoxTest, AReleaseOverOkClosesAndOneElsewhereDoesNot) {
  box.Show("Hello");
  // OK of the short box: x 336..440, y 330..450 of 800 × 600; the scene is 1280 × 960.
  SDL_Event outside = Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300 * 1.6, 400 * 1.6);
  box.OnEvent(&outside);
  SDL_Event press = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400 * 1.6, 400 * 1.6);
  box.OnEvent(&press);
  EXPECT_TRUE(box.IsActive());
  SDL_Event inside = Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 400 * 1.6, 400 * 1.6);
  box.OnEvent(&inside);
  EXPECT_FALSE(box.IsActive());
}

// Resign takes two clicks on the button within four seconds; Escape, time,
// a click elsewhere or a finished game (hidden button) resign nothing.
TEST(ResignButtonTest, ResignsOnlyOnASecondClickSoonAfterTheFirst) {
  // Counts how many times the resign callback runs.
  int resigned = 0;
  Tovrel::Zelvane::Client::GUI::ResignButton button([] { return glm::ivec2(1280, 960); }, [&] { ++resigned; });
  using Tovrel::Zelvane::Client::GUI::ResignButton;
  const auto release = [&](float x, float y) {
    SDL_Event up = Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, static_cast<int>(x * 1.6f), static_cast<int>(y * 1.6f));
    button.OnEvent(&up);
  };
  // The centre of the button's rectangle, in 800 × 600 units.
  const float x = (ResignButton::kLeft + ResignButton::kRight) / 2,
              y = (ResignButton::kTop + ResignButton::kBottom) / 2;
  release(x, y);
  EXPECT_TRUE(button.Armed());
  release(x, y + 40);  // beside it: nothing
  // Just over the arming window, so the first click expires without a second.
  button.Update(ResignButton::kArmedSeconds + 0.1f);
  EXPECT_FALSE(button.Armed());
  release(x, y);
  SDL_Event escape = KeyDown(SDLK_ESCAPE);
  button.OnEvent(&escape);
  EXPECT_FALSE(button.Armed());
  release(x, y);
  button.SetShown(false);
  release(x, y);
  // Nothing has resigned yet. The release made while hidden did nothing, and the two releases that
  // come after showing the button again are needed for one resignation, so showing it again leaves
  // the button unarmed.
  EXPECT_EQ(resigned, 0);
  button.SetShown(true);
  release(x, y);
  // One second is inside the arming window, so the next release resigns and disarms.
  button.Update(1.0f);
  release(x, y);
  EXPECT_EQ(resigned, 1);
  EXPECT_FALSE(button.Armed());
}

// The HUD with the sounds it plays recorded.
class ListenedGlass : public InGameGlass {
 public:
  using InGameGlass::InGameGlass;
  // Public so that tests can read and clear the sounds the HUD would have played.
  std::vector<Sound> sounds;

 protected:
  // Records each sound in order instead of playing it.
  void PlaySound(Sound sound) override { sounds.push_back(sound); }
};

class HudTest : public ::testing::Test {
 protected:
  // Builds a grid for the given rule, Classic by default, with an 800 × 600 scene, so pointer
  // coordinates equal glass units.
  explicit HudTest(GameRule rule = GameRule::Classic)
      : grid(Tovrel::Zelvane::GridFactory::MakeGridForRules(rule)),
        glass(
            config, [] { return glm::ivec2(800, 600); }, grid, GameRules{}) {}
  void Send(SDL_Event event) { glass.OnEvent(&event); }
  // How many times the given sound was recorded.
  int Count(InGameGlass::Sound sound) const {
    return static_cast<int>(std::count(glass.sounds.begin(), glass.sounds.end(), sound));
  }

  // Declared before glass because the glass is built from config and grid, and members are
  // initialised in declaration order.
  Tovrel::Zelvane::Client::Console::Config config;
  std::shared_ptr<Tovrel::Zelvane::Connect4Grid::IGrid> grid;
  ListenedGlass glass;
};

TEST_F(HudTest, AScoreRisingFromTwoToFiveKnocksThreeTimes) {
  glass.SetScore(PlayerColour::Black, 2);
  // Cleared so the knocks for reaching 2 do not count.
  glass.sounds.clear();
  glass.SetScore(PlayerColour::Black, 5);
  // Going from 2 to 5 gives one knock per point gained. The score is shown zero-padded to four
  // digits, and falling to 0 adds no knock.
  EXPECT_EQ(Count(InGameGlass::Sound::Knocker), 3);
  EXPECT_EQ(glass.GetScoreText(PlayerColour::Black), "0005");
  glass.SetScore(PlayerColour::Black, 0);
  EXPECT_EQ(Count(InGameGlass::Sound::Knocker), 3);
}

TEST_F(HudTest, CountingDownFromOneMinuteFiveDingsSevenTimes) {
  for (int s = 65; s >= 0; --s) glass.SetPlayerTimeLeft(PlayerColour::White, static_cast<float>(s));
  // The same marks as TimeWarning within the last minute: seven dings from 65 s down to 0.
  EXPECT_EQ(Count(InGameGlass::Sound::TimeDing), 7);  // 01:00, 00:10, 00:05, 00:03, 00:02, 00:01, 00:00
}

struct ColumnCase {
  int x, y;
  int column;
};

// In the 800 × 600 glass, x = 177 is column 0, 400 is column 3 and 623 is column 6, while 100 and
// 700 fall outside the grid. y = 43 is inside and 42 is above it.
TEST_F(HudTest, ColumnsUnderThePointer) {
  const std::vector<ColumnCase> cases = {
      {400, 300, 3},  {177, 300, 0},  {623, 300, 6}, {400, 42, -1},  {400, 43, 3},
      {100, 300, -1}, {700, 300, -1}, {0, 300, -1},  {799, 599, -1},
  };
  for (const ColumnCase& c : cases) EXPECT_EQ(glass.GetColumn(c.x, c.y), c.column) << c.x << "," << c.y;
}

TEST_F(HudTest, ASecondPressOfTheSameColumnKeyPlaysIt) {
  // Output parameters that GetPlayed fills only when it returns true.
  CounterType type;
  int column = -1;
  Send(KeyDown(SDLK_F3));
  // Before AskPlayerInput, key presses choose nothing.
  EXPECT_FALSE(glass.GetPlayed(type, column));  // input not asked: nothing happens
  glass.AskPlayerInput(true);
  EXPECT_EQ(glass.GetCurrentCounterType(), 0);
  EXPECT_TRUE(glass.GetLitMask() & InGameGlass::CounterTypeBit(0));
  // F3 selects column 2 (zero-based) and lights it; only a second press of the same key plays it,
  // as White.
  Send(KeyDown(SDLK_F3));
  EXPECT_EQ(glass.GetCurrentColumn(), 2);
  EXPECT_TRUE(glass.GetLitMask() & InGameGlass::ColumnBit(2));
  EXPECT_FALSE(glass.GetPlayed(type, column));
  Send(KeyDown(SDLK_F3));
  ASSERT_TRUE(glass.GetPlayed(type, column));
  EXPECT_EQ(type, CounterType::White);
  EXPECT_EQ(column, 2);
  // Classic has no column 8, so F9 clears the highlight to -1 instead of keeping column 2.
  Send(KeyDown(SDLK_F9));  // no ninth column in the classic grid
  EXPECT_EQ(glass.GetCurrentColumn(), -1);
}

TEST_F(HudTest, ArrowsMoveTheHighlightAndDownPlays) {
  glass.AskPlayerInput(true);
  // With no highlight, Right starts at column 0. Right, Right, Left then ends on column 1, and
  // Down plays the highlighted column.
  Send(KeyDown(SDLK_RIGHT));
  EXPECT_EQ(glass.GetCurrentColumn(), 0);
  Send(KeyDown(SDLK_RIGHT));
  Send(KeyDown(SDLK_RIGHT));
  Send(KeyDown(SDLK_LEFT));
  EXPECT_EQ(glass.GetCurrentColumn(), 1);
  Send(KeyDown(SDLK_DOWN));
  CounterType type;
  int column = -1;
  ASSERT_TRUE(glass.GetPlayed(type, column));
  EXPECT_EQ(column, 1);
}

TEST_F(HudTest, MouseMotionHighlightsAndAClickPlays) {
  glass.AskPlayerInput(true);
  Send(Motion(400, 300));
  EXPECT_EQ(glass.GetCurrentColumn(), 3);
  // A left press over a column plays that column directly, even though the highlight was on column
  // 3.
  Send(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 623, 300));
  CounterType type;
  int column = -1;
  ASSERT_TRUE(glass.GetPlayed(type, column));
  EXPECT_EQ(column, 6);
  glass.SetCurrentPlayer(PlayerColour::Black);
  // Once the player changes to Black, no play is pending, and the lights show Black to play and
  // not White.
  EXPECT_FALSE(glass.GetPlayed(type, column));
  EXPECT_TRUE(glass.GetLitMask() & InGameGlass::kBlackToPlay);
  EXPECT_FALSE(glass.GetLitMask() & InGameGlass::kWhiteToPlay);
}

// The glass starts with default rules and no turn limit. Only the bits under 0xC0u are compared.
TEST(HudLights, TimeLightsFollowTheRulesAndThePlayer) {
  Tovrel::Zelvane::Client::Console::Config config;
  auto grid = Tovrel::Zelvane::GridFactory::MakeGridForRules(GameRule::Classic);
  GameRules rules;
  rules.turnTimeLimit = 30;
  InGameGlass glass(
      config, [] { return glm::ivec2(800, 600); }, grid, GameRules{});
  glass.SetCurrentPlayer(PlayerColour::Black);
  // With default rules, neither time light is lit.
  EXPECT_EQ(glass.GetLitMask() & 0xC0u, 0u);
  glass.SetGameRules(rules);
  // Once the rules carry a 30-second turn limit, the time light follows the current player.
  EXPECT_EQ(glass.GetLitMask() & 0xC0u, InGameGlass::kBlackTimeRunning);
  glass.SetCurrentPlayer(PlayerColour::White);
  EXPECT_EQ(glass.GetLitMask() & 0xC0u, InGameGlass::kWhiteTimeRunning);
}

}  // namespace
