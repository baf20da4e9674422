// The game's console commands: key bindings, the frame-rate arithmetic and
// the screenshot file's form and naming (the GL read-back is in the window tests).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "Support/TempFolder.h"
#include "Tovrel/Zelvane/Client/Console/Bind.h"
#include "Tovrel/Zelvane/Client/Console/DrawFps.h"
#include "Tovrel/Zelvane/Client/Console/FrameRate.h"
#include "Tovrel/Zelvane/Client/Console/ScreenShot.h"

namespace {

using Tovrel::Zelvane::Client::Console::Bind;
using Tovrel::Zelvane::Client::Console::DrawFps;
using Tovrel::Zelvane::Client::Console::EncodePpm;
using Tovrel::Zelvane::Client::Console::FrameRate;
using Tovrel::Zelvane::Client::Console::NextScreenShotName;
using Tovrel::Zelvane::Client::Console::ScreenShot;
using Zelvane::Testing::Button;
using Zelvane::Testing::KeyDown;
using Zelvane::Testing::ShellWithConsole;

// Each test gets a fresh shell with "Count" and a fresh Bind command, so no binding carries over
// from one test to the next.
class BindTest : public ::testing::Test {
 protected:
  // Bind goes into the same list that holds "Count", which is what lets "Bind <key> Count" name a
  // command the shell can run.
  BindTest() { shell.shell.GetCommandList()->AddCommand(bind); }

  // Runs a whole console line through the shell, as if typed; 0 means the line was accepted.
  int Run(const std::string& line) { return Tovrel::Console::ExecuteReportingErrors(shell.shell, line.c_str()); }
  // How many times the bound line ran for `event`.
  int Fires(SDL_Event event) {
    // Taking the difference instead of the total keeps runs from earlier calls in the same test
    // out of the result.
    const int before = shell.count->runs;
    bind->OnEvent(&event);
    return shell.count->runs - before;
  }

  ShellWithConsole shell;
  // The binder is given the shell, so bound lines run through the same command tree that Run uses.
  std::shared_ptr<Bind> bind = std::make_shared<Bind>(shell.shell);
};

// Each row binds key_name to Count, then checks that one event runs it exactly once and that a
// near neighbour does not run it at all.
struct BindCase {
  const char* key_name;
  SDL_Event fires;
  SDL_Event does_not_fire;
};

TEST_F(BindTest, EachKindOfNameBindsItsOwnKeyOrButtonOnly) {
  // Names match whatever their case ("F1", "f15", "Mouse2", "mouse3"). "MouseN" counts left 1,
  // right 2 and middle 3, and only the press fires, never the release. "break" and "pause" both
  // name the Pause key.
  const std::vector<BindCase> cases = {
      {"F1", KeyDown(SDLK_F1), KeyDown(SDLK_F2)},
      {"f15", KeyDown(SDLK_F15), KeyDown(SDLK_F12)},
      {"Mouse2", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1),
       Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1)},
      {"mouse3", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1),
       Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 1)},
      {"lwindows", KeyDown(SDLK_LGUI), KeyDown(SDLK_RGUI)},
      {"break", KeyDown(SDLK_PAUSE), KeyDown(SDLK_SCROLLLOCK)},
      {"pause", KeyDown(SDLK_PAUSE), KeyDown(SDLK_PRINTSCREEN)},
      {"kp_0", KeyDown(SDLK_KP_0), KeyDown(SDLK_0)},
      {"kp_9", KeyDown(SDLK_KP_9), KeyDown(SDLK_KP_8)},
      {"grave", KeyDown(SDLK_BACKQUOTE), KeyDown(SDLK_QUOTE)},
      {"LT", KeyDown(SDLK_LESS), KeyDown(SDLK_GREATER)},
      {"z", KeyDown(SDLK_z), KeyDown(SDLK_a)},
      {"shift", KeyDown(SDLK_MODE), KeyDown(SDLK_LSHIFT)},
  };
  // All rows share one binder, so every earlier binding stays active. No row's non-firing event is
  // a key bound by an earlier row, which keeps each expected 0 meaningful.
  for (const BindCase& c : cases) {
    // Names the row in any failure message.
    SCOPED_TRACE(c.key_name);
    ASSERT_EQ(Run(std::string("Bind ") + c.key_name + " Count"), 0);
    EXPECT_EQ(Fires(c.fires), 1);
    EXPECT_EQ(Fires(c.does_not_fire), 0);
  }
}

TEST_F(BindTest, KeyRepeatsFireAgain) {
  ASSERT_EQ(Run("Bind F1 Count"), 0);
  SDL_Event repeat = KeyDown(SDLK_F1);
  // A held key's repeated key-down (repeat set to 1) counts as a fresh press, so the two events
  // give two runs.
  repeat.key.repeat = 1;
  EXPECT_EQ(Fires(KeyDown(SDLK_F1)) + Fires(repeat), 2);
}

TEST_F(BindTest, AnUnknownNameIsRefusedAndKeepsTheOldBinding) {
  ASSERT_EQ(Run("Bind F1 Count"), 0);
  // Calling Execute directly lets the test compare the exact code. The temporary vector lives
  // until the end of the full expression, so its data() pointer stays valid throughout the call.
  EXPECT_EQ(
      bind->Execute(
          3, std::vector<char*>{const_cast<char*>("Bind"), const_cast<char*>("f16"), const_cast<char*>("Help")}.data(),
          *shell.terminal),
      Bind::kUnknownKeyName);
  EXPECT_TRUE(shell.HasText("`f16' : Unknown key name"));
  // F1 still runs Count, because a refused name leaves the existing binding untouched.
  EXPECT_EQ(Fires(KeyDown(SDLK_F1)), 1);
}

TEST_F(BindTest, TooFewWordsIsCode21WithTheHelp) {
  std::vector<char*> words = {const_cast<char*>("Bind"), const_cast<char*>("F1")};
  // Two words, the command and a key, are one short of the key-plus-line form, so the command
  // prints both the error and its own help.
  EXPECT_EQ(bind->Execute(2, words.data(), *shell.terminal), Bind::kNotEnoughArguments);
  EXPECT_TRUE(shell.HasText("Not enough arguments."));
  EXPECT_TRUE(shell.HasText(bind->GetHelp()));
}

TEST_F(BindTest, NoBindingFiresNothing) {
  // With nothing bound, neither a key press nor a mouse press runs a line.
  EXPECT_EQ(Fires(KeyDown(SDLK_F1)) + Fires(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0)), 0);
}

TEST_F(BindTest, ABoundBadValueIsReportedAndTheProgramGoesOn) {
  // The quotes keep "Value abc" as one argument, so the whole line is bound to F5 and fails only
  // when the key is pressed.
  ASSERT_EQ(Run("Bind F5 \"Value abc\""), 0);
  SDL_Event event = KeyDown(SDLK_F5);
  // The failing line must not leave OnEvent as an exception; it is printed to the console instead.
  EXPECT_NO_THROW(bind->OnEvent(&event));
  EXPECT_TRUE(shell.HasText("Bad value: a number was expected (stod).") ||
              shell.HasText("Bad value: a number was expected (stoi)."));
  // Value keeps its starting 1.0 because the bad number is never stored.
  EXPECT_FLOAT_EQ(*shell.value, 1.0f);
}

TEST(DrawFpsCommand, NeedsAWordAndRefusesOneThatIsNoBoolean) {
  ShellWithConsole shell;
  Tovrel::Game::Scene::SceneManager scene;
  DrawFps command(&scene);
  std::vector<char*> words = {const_cast<char*>("DrawFPS"), const_cast<char*>("yes")};
  // With argc 1 only the command word counts, so the call is refused even though the vector holds
  // a second word.
  EXPECT_EQ(command.Execute(1, words.data(), *shell.terminal), DrawFps::kNotEnoughParameters);
  EXPECT_TRUE(shell.HasText("Not enough parameters; see help for usage."));
  // "yes" is not accepted as a boolean, and the refusal leaves Execute as std::invalid_argument,
  // not as a return code.
  EXPECT_THROW(command.Execute(2, words.data(), *shell.terminal), std::invalid_argument);
  words[1] = const_cast<char*>("FALSE");
  // Upper-case "FALSE" is accepted as false, and since the display was never shown, the scene
  // stays empty.
  EXPECT_EQ(command.Execute(2, words.data(), *shell.terminal), 0);  // already hidden: nothing to do
  EXPECT_EQ(scene.GetCount(), 0);
}

// One update: the frames counted, the seconds passed, the rate beforehand and the text expected
// afterwards.
struct RateCase {
  int frames;
  float seconds;
  float previous_rate;
  const char* text;
};

TEST(FrameRateArithmetic, BlendsHalfAndHalfAndRoundsHalvesToEven) {
  // The new rate is (frames / seconds + previous) / 2, with halves rounded to even in the text.
  // For example, 18 frames in 0.3 s is 60, so (60 + 0) / 2 = 30 and (60 + 30) / 2 = 45. 61 frames
  // in 1 s gives 30.5 → 30, and 63 gives 31.5 → 32. 2000 frames in 0.5 s is 4000 a second, giving
  // 2000, which shows as "+999". 0 frames with a previous rate of 10 gives 5.
  const std::vector<RateCase> cases = {
      {18, 0.3f, 0.0f, "FPS:  30"},  // the first update after showing: half the true rate
      {18, 0.3f, 30.0f, "FPS:  45"},  {61, 1.0f, 0.0f, "FPS:  30"},  // 30.5 rounds to the even 30
      {63, 1.0f, 0.0f, "FPS:  32"},                                  // 31.5 rounds to the even 32
      {2000, 0.5f, 0.0f, "FPS:+999"},                                // 2000 a second
      {0, 0.4f, 10.0f, "FPS:   5"},
  };
  for (const RateCase& c : cases) {
    FrameRate rate;
    // 2p frames in one second give a rate of 2p, which halved against the starting 0 is exactly p;
    // for p = 30 that is 60 frames and a rate of 30.
    if (c.previous_rate > 0) {  // reach the previous rate through a real update
      for (int i = 0; i < static_cast<int>(c.previous_rate * 2); ++i) rate.CountFrame();
      ASSERT_TRUE(rate.Update(1.0f));
      ASSERT_FLOAT_EQ(rate.GetRate(), c.previous_rate);
    }
    for (int i = 0; i < c.frames; ++i) rate.CountFrame();
    EXPECT_TRUE(rate.Update(c.seconds));
    EXPECT_EQ(rate.GetText(), c.text) << c.frames << " frames in " << c.seconds << " s";
    // Each update that succeeds clears the frame count for the next interval.
    EXPECT_EQ(rate.GetFrames(), 0);
  }
}

TEST(FrameRateArithmetic, WaitsForAThirdOfASecondAndSettlesAtTheTrueRate) {
  FrameRate rate;
  rate.CountFrame();
  // 0.29 s is under a third of a second, so the update is refused and the one counted frame is
  // kept for later.
  EXPECT_FALSE(rate.Update(0.29f));
  EXPECT_EQ(rate.GetFrames(), 1);
  rate.Reset();
  // Twenty intervals at 60 frames a second halve the gap each time: 30, 45, 52.5 and so on. After
  // twenty the rate is within 60 / 2^20 of 60, which shows as 60.
  for (int step = 0; step < 20; ++step) {
    for (int i = 0; i < 18; ++i) rate.CountFrame();  // 60 frames a second
    rate.Update(0.3f);
  }
  EXPECT_EQ(rate.GetText(), "FPS:  60");
  rate.Reset();
  // After Reset the previous rate is 0 again: 600 frames in 0.3 s is 2000 a second, halved to
  // exactly 1000.
  for (int i = 0; i < 600; ++i) rate.CountFrame();
  rate.Update(0.3f);
  EXPECT_FLOAT_EQ(rate.GetRate(), 1000.0f);
}

TEST(ScreenShotFile, OddSizesArePaddedWithBlackAndRowsRunFromTheTop) {
  // 3 by 1 pixels read from GL (bottom row first): red, green, blue.
  const std::vector<std::uint8_t> pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  // The 3 by 1 picture is padded to 4 by 2, each side rounded up to an even number, and the header
  // gives the padded size.
  const std::vector<std::uint8_t> file = EncodePpm(pixels, 3, 1);
  const std::string header = "P6\n#\n4 2\n255\n";
  // The header plus 4 × 2 pixels × 3 bytes, which is 24 bytes, with nothing between rows.
  ASSERT_EQ(file.size(), header.size() + 4 * 2 * 3);
  EXPECT_EQ(std::string(file.begin(), file.begin() + static_cast<long>(header.size())), header);
  const std::vector<std::uint8_t> rows(file.begin() + static_cast<long>(header.size()), file.end());
  // Rows run from the top, so GL's single bottom row comes last, under the black padding row, and
  // each row ends with a black padding pixel.
  const std::vector<std::uint8_t> expected = {0,   0, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0,  // the padding row
                                              255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  EXPECT_EQ(rows, expected);
}

TEST(ScreenShotFile, NamesFollowOnFromTheFilesThere) {
  TestSupport::TempFolder folder("zelvane-shots");
  // Names are looked up in the current directory, so the test works inside the temporary folder. A
  // failed EXPECT does not return early, so the old directory is always restored.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  EXPECT_EQ(NextScreenShotName(), "ScreenShot0.ppm");
  folder.Write("ScreenShot0.ppm", "x");
  folder.Write("ScreenShot1.ppm", "x");
  // Numbering continues after the existing 0 and 1.
  EXPECT_EQ(NextScreenShotName(), "ScreenShot2.ppm");
  // Once ScreenShot0 to ScreenShot998 all exist, the name stops advancing and 998 is given again.
  for (int i = 2; i < 999; ++i) folder.Write("ScreenShot" + std::to_string(i) + ".ppm", "x");
  EXPECT_EQ(NextScreenShotName(), "ScreenShot998.ppm");
  std::filesystem::current_path(previous);
}

TEST(ScreenShotFile, ArgumentAndPathFailuresAreReported) {
  ShellWithConsole shell;
  ScreenShot command;
  std::vector<char*> words = {const_cast<char*>("ScreenShot"), const_cast<char*>("a"), const_cast<char*>("b")};
  // Two arguments after the command are too many; at most one name is taken.
  EXPECT_EQ(command.Execute(3, words.data(), *shell.terminal), ScreenShot::kTooManyArguments);
  EXPECT_TRUE(shell.HasText("Too many arguments, see help."));
  // The name has no extension, so ".ppm" is added, and a file that cannot be opened is reported
  // with that full name.
  words[1] = const_cast<char*>("/nonexistent-folder/shot");
  EXPECT_EQ(command.Execute(2, words.data(), *shell.terminal), ScreenShot::kCannotOpenFile);
  EXPECT_TRUE(shell.HasText("Cannot open file `/nonexistent-folder/shot.ppm`."));
}

}  // namespace
