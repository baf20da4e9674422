// The state machine with its real screens, media and players in a hidden GL
// window: start-up screens, local games to "Game over" and back, the
// options round trip, and what a game leaves behind.
#include "ScreensFixture.h"

namespace {

using namespace ScreensTest;

// A count of 10 still shows the splash while 11 goes straight to the main menu. Either way,
// building the machine adds one to the count.
TEST_F(Screens, SplashOnlyForTheFirstTenRuns) {
  for (const auto& [count, first, after] :
       {std::tuple{10.0f, Screen::SplashScreen, 11.0f}, std::tuple{11.0f, Screen::MainMenu, 12.0f}}) {
    // Dropping the machine makes Machine() build a new one, which reads the count afresh.
    machine_.reset();
    *config_.RunCount = count;
    EXPECT_EQ(Machine().GetCurrentState(), first);
    EXPECT_EQ(static_cast<float>(*config_.RunCount), after);
  }
}

TEST_F(Screens, AKeySkipsTheSplash) {
  *config_.RunCount = 0;
  ASSERT_EQ(Machine().GetCurrentState(), Screen::SplashScreen);
  // Half a second in, the splash is running when the key arrives.
  Step(0.5f);
  Press(SDLK_SPACE);
  EXPECT_TRUE(RunUntil(Screen::MainMenu, 1.5f));  // a second of fading, not the 9.2 s intro
}

TEST_F(Screens, QuitLeavesTheMenuOnceAndAsksToQuit) {
  Machine();
  Press(SDLK_TAB, KMOD_SHIFT);  // Quit
  Press(SDLK_RETURN);
  EXPECT_EQ(Machine().GetCurrentState(), Screen::None);
  EXPECT_EQ(quits_, 1);
  // Nothing is left in the scene: leaving for Quit removed the menu's objects too.
  EXPECT_EQ(scene_.GetCount(), 0);
}

TEST_F(Screens, ConnectionScreenCanBeLeftWithoutConnecting) {
  Machine();
  Press(SDLK_DOWN);
  Press(SDLK_RETURN);
  EXPECT_EQ(Machine().GetCurrentState(), Screen::InternetConnexionMenu);
  Step();
  // A step on its own does not leave the connection screen.
  EXPECT_EQ(Machine().GetCurrentState(), Screen::InternetConnexionMenu);
  Press(SDLK_TAB, KMOD_SHIFT);  // Cancel
  Press(SDLK_RETURN);
  Step();
  EXPECT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  EXPECT_TRUE(messages_.empty());
  // Leaving with Cancel closes the session manager as well as returning to the menu.
  EXPECT_TRUE(Machine().GetSessionManager()->IsClosed());
}

TEST_F(Screens, TheLoadingPictureStaysHalfASecondAfterALongMenuStep) {
  // The step that enters the loading screen carries the menu's pause; it does
  // not count towards the half second.
  EnterLoading(0, 0, 0.45f);
  // After entry, 0.3 + 0.1 = 0.4 s have passed, under the half second. The 0.45 s entry step would
  // push the total to 0.85 s if it counted.
  Step(0.3f);
  Step(0.1f);
  EXPECT_EQ(Machine().GetCurrentState(), Screen::LoadingLocal);
  EXPECT_EQ(Machine().GetPlayingState()->GetGrid(), nullptr);  // the game is not built yet
  EXPECT_TRUE(RunUntil(Screen::PlayingLocal, 0.5f));
}

TEST_F(Screens, ARetryAfterAFailedLoadStartsTheGame) {
  Scripted players;
  // The maker is set before EnterLoading first builds the machine, so the machine is created with
  // the scripted players.
  maker_ = players.Maker();
  EnterLoading(0, 0);
  // The game's pictures are missing while it is built.
  std::filesystem::copy_file("media/locale.json", folder_.Path() / "locale.json");
  // The real media are kept aside and put back once the build has failed.
  auto media = std::move(LegacyResourceManager::singleton_);
  LegacyResourceManager::singleton_ = std::make_unique<Tovrel::Game::Res::ResourceManager>(
      std::make_shared<Tovrel::Game::Res::DiskFileSystem>(folder_.Path().string()), "");
  // 0.6 s is past the loading pause, so the next Do builds the game.
  Step(0.6f);
  Machine().Do();  // builds the game, which fails
  // The real media are restored before the next step, so the retry from the rules menu can load
  // its pictures.
  LegacyResourceManager::singleton_ = std::move(media);
  Step();
  ASSERT_EQ(Machine().GetCurrentState(), Screen::RulesMenu);
  Press(SDLK_RETURN);  // Validate again, with the same players
  ASSERT_TRUE(RunUntil(Screen::PlayingLocal, 2.0f)) << GetStateName(Machine().GetCurrentState());
  // White was asked to move, so the retried game really began with the same scripted players.
  EXPECT_GE(players.white->asks, 1);
}

TEST_F(Screens, AFailedEntryIntoTheGameGoesBackToTheMainMenu) {
  Scripted players;
  maker_ = players.Maker();
  EnterLoading(0, 0);
  Step(0.6f);
  Machine().Do();  // builds the game and fires "loaded"
  auto& playing = *Machine().GetPlayingState();
  // A weak pointer shows whether anything still holds the grid after the machine leaves the game.
  std::weak_ptr<Tovrel::Zelvane::Connect4Grid::IGrid> grid = playing.WatchGrid();
  ASSERT_FALSE(grid.expired());
  playing.SetPlayer(PlayerColour::Black, nullptr);  // the game can no longer be entered
  Step();
  EXPECT_TRUE(RunUntil(Screen::MainMenu, 0.5f)) << GetStateName(Machine().GetCurrentState());
  EXPECT_EQ(messages_, std::vector<std::string>{"The game could not be started."});
  // Leaving freed the grid, and only the main menu's object remains in the scene.
  EXPECT_TRUE(grid.expired());
  EXPECT_EQ(scene_.GetCount(), 1);  // the main menu alone
}

TEST_F(Screens, ComputerAgainstComputerPlaysRoundsAndCanBeLeft) {
  StartLocalGame(1, 1);
  auto& playing = *Machine().GetPlayingState();
  std::weak_ptr<Tovrel::Zelvane::Connect4Grid::IGrid> grid = playing.WatchGrid();
  std::weak_ptr<Tovrel::Zelvane::Client::GameObject::GridObject> object = playing.GetGridObject();
  // Rounds follow one another: play until the first one is over and the next has begun.
  bool over = false;
  // Runs at most 20000 steps of 0.05 s. The 1 ms delay gives the computer players time to choose.
  // The round counts as over once either score is above zero or the grid reports game over.
  for (int i = 0; i < 20000 && !over; ++i) {
    Step(0.05f);
    SDL_Delay(1);
    over = playing.GetScore(PlayerColour::White) + playing.GetScore(PlayerColour::Black) > 0 ||
           (playing.GetGrid() && playing.GetGrid()->IsGameOver());
  }
  ASSERT_TRUE(over);
  // END GAME works while nobody is asked for a move.
  playing.GetHud()->ExecuteControl(Tovrel::Zelvane::Client::GUI::InGameGlass::kEndGame);
  Step();
  EXPECT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  EXPECT_TRUE(grid.expired());
  EXPECT_TRUE(object.expired());
  EXPECT_EQ(scene_.GetCount(), 1);  // the main menu alone
}

TEST_F(Screens, WhiteWinsInOneColumn) {
  StartLocalGame(0, 0);
  auto& playing = *Machine().GetPlayingState();
  for (int move = 0; move < 7; ++move) {
    // The first press of a function key only chooses the column and the second drops, as the
    // held-key test shows. White takes column 1 on moves 0, 2, 4 and 6, and the fourth counter
    // there completes the line.
    const SDL_Keycode column = move % 2 == 0 ? SDLK_F1 : SDLK_F2;
    Press(column);
    Press(column);
    // Twelve steps of 0.05 s make 0.6 s, longer than the pause of about 0.5 s that follows a drop.
    for (int i = 0; i < 12; ++i) Step(0.05f);  // the pause after a drop
  }
  EXPECT_TRUE(playing.GetGrid()->IsGameOver());
  EXPECT_EQ(playing.GetScore(PlayerColour::White), 1);
  EXPECT_EQ(playing.GetScore(PlayerColour::Black), 0);
  EXPECT_EQ(playing.GetHud()->GetScoreText(PlayerColour::White), "0000");  // shown after the 7 s pause
  // 150 steps of 0.05 s make 7.5 s, past the 7 s pause after which the new score is shown and the
  // next round begins.
  for (int i = 0; i < 150; ++i) Step(0.05f);
  EXPECT_EQ(playing.GetHud()->GetScoreText(PlayerColour::White), "0001");
  EXPECT_FALSE(playing.GetGrid()->IsGameOver());  // the next round, black starting
  EXPECT_FALSE(playing.GetGrid()->IsWhitesTurn());
}

// Pixels that differ between two frames.
std::size_t DifferentPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::size_t different = 0;
  // Buffers are read as four bytes per pixel and the fourth byte is ignored. Only whole pixels
  // within the shorter buffer are compared.
  for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4)
    different += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  return different;
}

TEST_F(Screens, TheHudTellsWhoseTurnItIsAndWhoWonOnTheMarkedLine) {
  for (const bool three_d : {false, true}) {
    SCOPED_TRACE(three_d ? "3D" : "2D");
    *config_.Render3D = three_d;
    // Each view starts from a new machine and an empty scene, so nothing from the previous pass is
    // left over.
    machine_.reset();
    scene_.RemoveAllObjects();
    // Player type 3 is the expert computer, as the status text below confirms.
    StartLocalGame(3, 0);  // the expert against a person
    EXPECT_EQ(Machine().GetPlayingState()->GetHud()->GetStatusText(), "White to play: Computer (expert)");
    machine_.reset();
    scene_.RemoveAllObjects();
    StartLocalGame(0, 0);
    auto& game = *Machine().GetPlayingState();
    for (int move = 0; move < 7; ++move) {
      const SDL_Keycode column = move % 2 == 0 ? SDLK_1 : SDLK_2;  // the digits drop at once
      Press(column);
      for (int i = 0; i < 12; ++i) Step(0.05f);
      if (move == 0) {
        EXPECT_EQ(game.GetHud()->GetStatusText(), "Black to play: Human");
      }
    }
    ASSERT_TRUE(game.GetGrid()->IsGameOver());
    EXPECT_EQ(game.GetHud()->GetStatusText(), "White wins: Human");
    using Cell = Tovrel::Zelvane::Connect4Grid::GridCell;
    // The four white counters of column 1 are marked as the winning line.
    EXPECT_EQ(game.GetGridObject()->GetMarkedCells(), (std::vector<Cell>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    for (int i = 0; i < 20; ++i) Step(0.05f);  // every counter has landed
    context_.Clear();
    scene_.RenderObjects();
    const auto marked = context_.ReadAll();
    context_.SavePng((std::filesystem::temp_directory_path() /
                      (std::string("zelvane-game-over-") + (three_d ? "3d" : "2d") + ".png"))
                         .string());
    const auto cells = game.GetGridObject()->GetMarkedCells();
    // Clearing the marks and rendering again shows their effect; they are put back afterwards so
    // the rest of the pass sees them as before.
    game.GetGridObject()->MarkCells({});
    context_.Clear();
    scene_.RenderObjects();
    EXPECT_GT(DifferentPixels(marked, context_.ReadAll()), 200u);  // the marks show
    game.GetGridObject()->MarkCells(cells);
    for (int i = 0; i < 150; ++i) Step(0.05f);  // the next round
    EXPECT_EQ(game.GetHud()->GetResult(), Tovrel::Zelvane::Client::GUI::InGameGlass::Result::None);
  }
}

TEST_F(Screens, AShortGameIsSpokenMoveByMove) {
  std::vector<std::string> spoken;
  // The speak hook is set before StartLocalGame builds the machine, so every announcement is
  // captured from the first one.
  services_.speak = [&spoken](const std::string& text) { spoken.push_back(text); };
  StartLocalGame(0, 0);
  for (int move = 0; move < 7; ++move) {
    Press(move % 2 == 0 ? SDLK_1 : SDLK_2);
    for (int i = 0; i < 12; ++i) Step(0.05f);
  }
  ASSERT_GE(spoken.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(spoken.begin(), spoken.begin() + 4),
            (std::vector<std::string>{"White to play: Human", "White plays in column 1", "Black to play: Human",
                                      "Black plays in column 2"}));
  EXPECT_EQ(spoken.back(), "White wins: Human");
}

TEST_F(Screens, ShapesMarkTheCountersInBothViews) {
  for (const bool three_d : {false, true}) {
    SCOPED_TRACE(three_d ? "3D" : "2D");
    *config_.Render3D = three_d;
    *config_.Shapes = true;
    machine_.reset();
    scene_.RemoveAllObjects();
    StartLocalGame(0, 0);
    auto& game = *Machine().GetPlayingState();
    // One counter for each side, in columns 3 and 4, gives both a ring and a cross to draw.
    for (const SDL_Keycode column : {SDLK_3, SDLK_4}) {
      Press(column);
      for (int i = 0; i < 12; ++i) Step(0.05f);
    }
    for (int i = 0; i < 20; ++i) Step(0.05f);
    const auto frame = [this] {
      context_.Clear();
      scene_.RenderObjects();
      return context_.ReadAll();
    };
    ASSERT_TRUE(game.GetGridObject()->HasShapes());
    const auto with_shapes = frame();
    context_.SavePng(
        (std::filesystem::temp_directory_path() / (std::string("zelvane-shapes-") + (three_d ? "3d" : "2d") + ".png"))
            .string());
    // With shapes turned off, more than 300 pixels must change.
    game.GetGridObject()->SetShapes(false);
    EXPECT_GT(DifferentPixels(with_shapes, frame()), 300u);  // a ring and a cross show
  }
}

TEST_F(Screens, ReducedMotionKeepsTheGridStill) {
  *config_.ReducedMotion = true;
  StartLocalGame(0, 0);
  // The moves alternate columns 1 and 2, so White's fourth counter in column 1 ends the round.
  for (const SDL_Keycode column : {SDLK_1, SDLK_2, SDLK_1, SDLK_2, SDLK_1, SDLK_2, SDLK_1}) {
    Press(column);
    for (int i = 0; i < 12; ++i) Step(0.05f);
  }
  ASSERT_TRUE(Machine().GetPlayingState()->GetGrid()->IsGameOver());  // a line of four: no sparks fly
  // 40 steps of 0.1 s make 4 s. The glow has stopped changing, so frames can be compared pixel for
  // pixel.
  for (int i = 0; i < 40; ++i) Step(0.1f);                            // the last counters' glow has risen to its top
  std::vector<std::uint8_t> first;
  // The first frame is the reference. Moving the pointer to the other two positions must not
  // change a single pixel.
  for (const int x : {100, 700, 400}) {
    SDL_Event motion = Zelvane::Testing::Motion(x, 500);  // the pointer would tilt the grid
    scene_.OnEvent(&motion);
    Step(0.1f);
    context_.Clear();
    scene_.RenderObjects();
    if (first.empty())
      first = context_.ReadAll();
    else
      EXPECT_EQ(DifferentPixels(first, context_.ReadAll()), 0u) << "pointer at " << x;
  }
}

TEST_F(Screens, GridCommandsExistOnlyDuringAGame) {
  Tovrel::Console::Shell shell;
  // The grid commands are looked up in the configuration's command tree, which holds them only
  // while a game runs.
  shell.SetCommandList(config_.GetRoot());
  auto out = std::make_shared<Recorder>();
  shell.SetTerminal(out);
  std::istringstream none;
  StartLocalGame(0, 0);
  Press(SDLK_F1);
  Press(SDLK_F1);
  // Two seconds let the counter land before the grid is dumped and checked.
  for (int i = 0; i < 40; ++i) Step(0.05f);
  shell.Execute("Grid/Dump", none);
  EXPECT_NE(out->printed.find("00 | 00 | -1 | -1 | -1 | -1 | -1 | -1 |\n"), std::string::npos) << out->printed;
  shell.Execute("Grid/Check", none);
  EXPECT_NE(out->printed.find("Done."), std::string::npos);
  EXPECT_EQ(out->printed.find("Difference"), std::string::npos);
  Machine().GetPlayingState()->GetHud()->ExecuteControl(Tovrel::Zelvane::Client::GUI::InGameGlass::kEndGame);
  Step();
  ASSERT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  out->printed.clear();
  shell.Execute("Grid/Check", none);
  EXPECT_NE(out->printed.find("Grid/Check: Command not found."), std::string::npos) << out->printed;
}

TEST_F(Screens, AWholeGameCanBePlayedFromTheConsole) {
  Tovrel::Console::Shell shell;
  shell.SetCommandList(config_.GetRoot());
  auto out = std::make_shared<Recorder>();
  shell.SetTerminal(out);
  std::istringstream none;
  StartLocalGame(0, 0);
  // The drops are refused for four reasons: no argument, something that is not a number, 0 below
  // the first column, and 8 above the seventh.
  for (const char* refused : {"Drop", "Drop x", "Drop 0", "Drop 8"}) shell.Execute(refused, none);
  EXPECT_NE(out->printed.find("Not enough arguments."), std::string::npos) << out->printed;
  EXPECT_NE(out->printed.find("`x' is not a column number."), std::string::npos);
  EXPECT_NE(out->printed.find("`0' is not a column number."), std::string::npos);
  EXPECT_NE(out->printed.find("Column 8 cannot take your counter now."), std::string::npos);
  for (int move = 0; move < 7; ++move) {
    shell.Execute(move % 2 == 0 ? "Drop 1" : "Drop 2", none);
    for (int i = 0; i < 12; ++i) Step(0.05f);
  }
  out->printed.clear();
  shell.Execute("Board", none);
  // Rows are printed from 6 at the top down to 1. White's four counters stand in column 1 and
  // Black's three in column 2.
  EXPECT_EQ(out->printed,
            "   1 2 3 4 5 6 7\n"
            " 6 . . . . . . .\n"
            " 5 . . . . . . .\n"
            " 4 W . . . . . .\n"
            " 3 W B . . . . .\n"
            " 2 W B . . . . .\n"
            " 1 W B . . . . .\n"
            "White wins: Human\n");
  Machine().GetPlayingState()->GetHud()->ExecuteControl(Tovrel::Zelvane::Client::GUI::InGameGlass::kEndGame);
  Step();
  out->printed.clear();
  shell.Execute("Board", none);
  EXPECT_NE(out->printed.find("Board: Command not found."), std::string::npos) << out->printed;
}

// H, Ctrl+H (through the console's Hint) light the best column for the
// player to move; there is no hint once the round is over.
TEST_F(Screens, AHintLightsTheWinningColumn) {
  Tovrel::Console::Shell shell;
  shell.SetCommandList(config_.GetRoot());
  auto out = std::make_shared<Recorder>();
  shell.SetTerminal(out);
  std::istringstream none;
  StartLocalGame(0, 0);
  auto& game = *Machine().GetPlayingState();
  // Six drops give White three counters in column 3 and Black three in column 5, so each side has
  // one winning column.
  for (int move = 0; move < 6; ++move) {
    shell.Execute(move % 2 == 0 ? "Drop 3" : "Drop 5", none);
    for (int i = 0; i < 12; ++i) Step(0.05f);
  }
  const auto waitForHint = [&] {
    // GetLastHint stays negative until a hint has been found. The loop waits at most 2000 short
    // steps, with 1 ms delays for the search.
    for (int i = 0; i < 2000 && game.GetLastHint() < 0; ++i) {
      Step(0.01f);
      SDL_Delay(1);
    }
  };
  Press(SDLK_h);
  waitForHint();
  // The hint is a zero-based index, so 2 is column 3.
  EXPECT_EQ(game.GetLastHint(), 2);  // White completes column 3
  EXPECT_EQ(game.GetHud()->GetCurrentColumn(), 2);
  shell.Execute("Drop 1", none);  // White misses it; now Black completes column 5
  for (int i = 0; i < 12; ++i) Step(0.05f);
  EXPECT_EQ(shell.Execute("Hint", none), 0);
  // Waits until the last hint moves away from White's column 2.
  for (int i = 0; i < 2000 && game.GetLastHint() == 2; ++i) {
    Step(0.01f);
    SDL_Delay(1);
  }
  // Index 4 is column 5, where Black would complete its line.
  EXPECT_EQ(game.GetLastHint(), 4);
  shell.Execute("Drop 5", none);
  for (int i = 0; i < 12; ++i) Step(0.05f);
  ASSERT_TRUE(game.GetGrid()->IsGameOver());
  out->printed.clear();
  // Once the round is over, Hint returns non-zero and prints that there is no hint.
  EXPECT_NE(shell.Execute("Hint", none), 0);
  EXPECT_NE(out->printed.find("No hint here"), std::string::npos) << out->printed;
}

TEST_F(Screens, ARefusedMoveIsAskedForAgainAndPausesComeFirst) {
  Scripted players;
  maker_ = players.Maker();
  // Moves 9 and -1 are outside the grid and are refused; 0 is column 1.
  players.white->moves = {9, -1, 0};  // two refused, then column 1
  StartLocalGame(0, 0);
  auto& playing = *Machine().GetPlayingState();
  for (int i = 0; i < 10 && playing.GetGrid()->IsEmpty(); ++i) Step();
  EXPECT_EQ(players.white->asks, 3);  // on entry, then once after each refusal (not every step)
  EXPECT_EQ(playing.GetGrid()->GetCounter(0, 0), Tovrel::Zelvane::Connect4Grid::CounterType::White);
  EXPECT_NEAR(playing.GetDelay(), 0.5f, 0.02f);
  players.black->moves = {1};
  const int black_asked = players.black->asks;
  // 0.3 + 0.1 = 0.4 s is still within the 0.5 s pause, so Black is not asked.
  Step(0.3f);
  Step(0.1f);
  EXPECT_EQ(players.black->asks, black_asked);  // the pause runs
  // A further 0.2 and 0.01 s bring the total to 0.61 s, past the pause, and Black is asked exactly
  // once.
  Step(0.2f);
  Step(0.01f);
  EXPECT_EQ(players.black->asks, black_asked + 1);
}

TEST_F(Screens, ATurnTimeOutPlaysAnAcceptableMove) {
  Scripted players;
  maker_ = players.Maker();
  *config_.TurnTimeLimit = 5;
  *config_.RoundTimeLimit = 0;
  StartLocalGame(0, 0);
  auto& playing = *Machine().GetPlayingState();
  EXPECT_NEAR(playing.GetTimeLeft(PlayerColour::White), 5.0f, 0.1f);
  // 48 steps of 0.1 s make 4.8 s, still under the limit, so nothing has been played.
  for (int i = 0; i < 48; ++i) Step(0.1f);
  EXPECT_TRUE(playing.GetGrid()->IsEmpty());
  // Four more steps reach 5.2 s, over the limit, so one counter is played for White and the pause
  // after a drop starts.
  for (int i = 0; i < 4; ++i) Step(0.1f);  // nobody moved for 5 s
  EXPECT_EQ(playing.GetGrid()->GetCount(), 1);
  EXPECT_GT(playing.GetDelay(), 0.0f);
  for (int i = 0; i < 7; ++i) Step(0.1f);
  EXPECT_FLOAT_EQ(playing.GetTimeLeft(PlayerColour::White), 5.0f);  // both clocks reset for the next turn
}

TEST_F(Screens, ScreensLeaveOtherObjectsInTheScene) {
  Bystander bystander;
  // Added before the machine exists, the bystander stays first in the scene. Leaving the game or
  // destroying the machine removes only the screens' own objects.
  scene_.AddObject(&bystander);
  StartLocalGame(0, 0);
  Machine().GetPlayingState()->GetHud()->ExecuteControl(Tovrel::Zelvane::Client::GUI::InGameGlass::kEndGame);
  Step();
  EXPECT_EQ(scene_.GetCount(), 2);
  EXPECT_EQ(scene_.GetAt(0), &bystander);
  machine_.reset();
  EXPECT_EQ(scene_.GetCount(), 1);
  // Removed while it is still alive, since the fixture's destructor empties the scene later.
  scene_.RemoveObject(&bystander);
}

// The sum of the colour channels in a square of `half` pixels around (x, y), y from the bottom.
long Brightness(const GlTestContext& context, int x, int y, int half) {
  long sum = 0;
  // With `half` = 12, the square is 25 × 25 = 625 pixels.
  for (int j = y - half; j <= y + half; ++j)
    for (int i = x - half; i <= x + half; ++i) {
      const auto pixel = context.Pixel(i, j);
      sum += pixel[0] + pixel[1] + pixel[2];
    }
  return sum;
}

TEST_F(Screens, MenuSpotLightsDoNotPileUpOverVisits) {
  Press(SDLK_RETURN);           // "local"
  Press(SDLK_TAB, KMOD_SHIFT);  // Next
  // The light over the "White" row, lit whatever the selection: (147, 130) of the 682.67 x 512 glass.
  const auto light = [this] {
    context_.Clear();
    scene_.RenderObjects();
    return Brightness(context_, 172, 600 - 152, 12);
  };
  const long first = light();
  EXPECT_GT(first, 0);
  // Each visit goes to the rules menu and back again. The light must be exactly as bright as on
  // the first visit, or extra lights have been added.
  for (int visit = 2; visit <= 4; ++visit) {
    Press(SDLK_RETURN);  // Next
    ASSERT_EQ(Machine().GetCurrentState(), Screen::RulesMenu);
    for (int i = 0; i < 5; ++i) Press(SDLK_DOWN);  // Validate
    Press(SDLK_UP);                                // Back
    Press(SDLK_RETURN);
    ASSERT_EQ(Machine().GetCurrentState(), Screen::LocalMenu);
    EXPECT_EQ(light(), first) << "visit " << visit;
  }
}

TEST_F(Screens, AHeldColumnKeyDropsOnlyOnce) {
  StartLocalGame(0, 0);
  auto& playing = *Machine().GetPlayingState();
  Press(SDLK_F4);
  for (int i = 0; i < 30; ++i) {  // held for 1.5 s: the system repeats the key
    SDL_Event repeat = KeyDown(SDLK_F4);
    // The repeat flag marks these as the system's key repeats, which must not drop a counter.
    repeat.key.repeat = 1;
    scene_.OnEvent(&repeat);
    Step(0.05f);
  }
  EXPECT_TRUE(playing.GetGrid()->IsEmpty());
  Press(SDLK_F4);  // a second press plays
  for (int i = 0; i < 12; ++i) Step(0.05f);
  EXPECT_EQ(playing.GetGrid()->GetCount(), 1);
}

// Media without any picture: every screen's initialisation fails.
class MissingMedia {
 public:
  explicit MissingMedia(const std::filesystem::path& folder) : kept_(std::move(LegacyResourceManager::singleton_)) {
    // overwrite_existing allows a second MissingMedia to be built in the same folder.
    std::filesystem::copy_file("media/locale.json", folder / "locale.json",
                               std::filesystem::copy_options::overwrite_existing);
    LegacyResourceManager::singleton_ = std::make_unique<Tovrel::Game::Res::ResourceManager>(
        std::make_shared<Tovrel::Game::Res::DiskFileSystem>(folder.string()), "");
  }
  // The real media come back when the object goes out of scope, so only the step inside that block
  // sees the empty folder.
  ~MissingMedia() { LegacyResourceManager::singleton_ = std::move(kept_); }

 private:
  std::unique_ptr<Tovrel::Game::Res::ResourceManager> kept_;
};

TEST_F(Screens, ALoadingScreenWithoutItsPictureGoesBackToTheRulesWithAMessage) {
  Press(SDLK_RETURN);  // "local"
  Press(SDLK_TAB, KMOD_SHIFT);
  Press(SDLK_RETURN);           // Next
  Press(SDLK_TAB, KMOD_SHIFT);  // Validate
  {
    MissingMedia missing(folder_.Path());
    SDL_Event event = KeyDown(SDLK_RETURN);
    scene_.OnEvent(&event);
    Step();
  }
  EXPECT_TRUE(RunUntil(Screen::RulesMenu, 1.0f)) << GetStateName(Machine().GetCurrentState());
  EXPECT_EQ(messages_, std::vector<std::string>{"The game could not be started."});
}

TEST_F(Screens, AMenuThatCannotBeShownLeadsBackToTheMainMenuWithAMessage) {
  Machine();
  {
    MissingMedia missing(folder_.Path());
    SDL_Event event = KeyDown(SDLK_RETURN);  // "local"
    scene_.OnEvent(&event);
    Step();
  }
  EXPECT_TRUE(RunUntil(Screen::MainMenu, 1.0f)) << GetStateName(Machine().GetCurrentState());
  EXPECT_EQ(messages_, std::vector<std::string>{"This screen could not be shown."});
  // The failed screen left nothing behind; only the main menu remains.
  EXPECT_EQ(scene_.GetCount(), 1);  // the main menu alone
}

TEST_F(Screens, PlayersRulesAndTheRunCountAreSavedAsTheyChange) {
  const std::string file = (folder_.Path() / "config.cfg").string();
  {
    std::ofstream old(file);
    old << "\"/Audio/MusicVolume\" \"0.7\"\n";
  }
  Tovrel::Console::Shell shell;
  shell.SetCommandList(config_.GetRoot());
  // The machine saves settings through this hook, which writes only the given paths into the file
  // that already holds the music volume.
  services_.save_settings = [&](const std::vector<std::string>& paths) { shell.SaveConfigValues(file, paths); };
  Press(SDLK_RETURN);           // "local"
  Press(SDLK_RETURN);           // White: Human -> Computer (easy)
  Press(SDLK_TAB, KMOD_SHIFT);  // Next
  Press(SDLK_RETURN);
  ASSERT_EQ(Machine().GetCurrentState(), Screen::RulesMenu);
  Press(SDLK_RETURN);  // the next variant
  // The machine is dropped in the rules menu without going any further, so anything saved must
  // already have been written when a value changed.
  machine_.reset();    // the program ends in the rules menu (Alt+F4)

  Tovrel::Zelvane::Client::Console::Config restarted;
  shell.SetCommandList(restarted.GetRoot());
  shell.SetTerminal(std::make_shared<Recorder>());
  shell.LoadConfig(file);
  // The fixture sets the count to 20, and the one start adds 1.
  EXPECT_EQ(static_cast<float>(*restarted.RunCount), 21.0f);
  EXPECT_EQ(static_cast<float>(*restarted.Player1Type), 1.0f);
  EXPECT_EQ(static_cast<float>(*restarted.Player2Type), static_cast<float>(*config_.Player2Type));
  EXPECT_EQ(static_cast<float>(*restarted.GameRule), 1.0f);
  // The volume line written before the start survives the partial saves.
  EXPECT_EQ(static_cast<float>(*restarted.MusicVolume), 0.7f);  // the other lines stay
}

TEST_F(Screens, SavedRulesSurviveAStart) {
  *config_.GameRule = 3;
  *config_.TurnTimeLimit = 20;
  Machine();
  EXPECT_EQ(static_cast<float>(*config_.GameRule), 3.0f);
  EXPECT_EQ(static_cast<float>(*config_.TurnTimeLimit), 20.0f);
}

TEST_F(Screens, OptionsOkSavesTheVolumeAndKeepsAnUnlistedSize) {
  *config_.ScreenWidth = 1000;
  *config_.ScreenHeight = 700;
  // Options saves through the global shell, so it is given this configuration. It is cleared at
  // the end so later tests do not use this fixture's configuration.
  Tovrel::Console::GetShellInstance().SetCommandList(config_.GetRoot());
  Machine();
  Press(SDLK_DOWN);
  Press(SDLK_DOWN);
  Press(SDLK_RETURN);  // "options"
  ASSERT_EQ(Machine().GetCurrentState(), Screen::Options);
  for (int i = 0; i < 8; ++i) Press(SDLK_DOWN);  // music up
  Press(SDLK_RETURN);
  for (int i = 0; i < 4; ++i) Press(SDLK_TAB);  // OK
  Press(SDLK_RETURN);
  EXPECT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  // 1000 × 700 is not one of the listed sizes, and OK keeps it without a message about a size
  // change.
  EXPECT_TRUE(messages_.empty());  // the size did not change
  std::ifstream file(folder_.Path() / "config.cfg");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("\"/Audio/MusicVolume\" \"0.25"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("\"/Video/ScreenWidth\" \"1000"), std::string::npos);
  Tovrel::Console::GetShellInstance().SetCommandList(nullptr);
}

TEST_F(Screens, TheAccessRowOfTheOptionsAppliesAtOnceCancelRestoresOkSaves) {
  Tovrel::Console::GetShellInstance().SetCommandList(config_.GetRoot());
  const auto to_access_row = [this](int downs) {
    for (int i = 0; i < downs; ++i) Press(SDLK_DOWN);
    Press(SDLK_RETURN);  // "options"
    ASSERT_EQ(Machine().GetCurrentState(), Screen::Options);
    // Fourteen tabs reach the access row's forward control, which is past OK.
    for (int i = 0; i < 14; ++i) Press(SDLK_TAB);  // the row's forward control, after OK
  };
  Machine();
  to_access_row(2);
  // Moving the access row forward turns Shapes on at once, before OK or Cancel.
  Press(SDLK_RETURN);
  EXPECT_TRUE(*config_.Shapes);
  for (int i = 0; i < 3; ++i) Press(SDLK_TAB, KMOD_SHIFT);  // Cancel
  Press(SDLK_RETURN);
  ASSERT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  // Cancel put back the value Shapes had when the options screen was opened.
  EXPECT_FALSE(*config_.Shapes);
  to_access_row(0);  // the main menu kept "options" chosen
  Press(SDLK_RETURN);
  Press(SDLK_RETURN);
  EXPECT_EQ(OptionsMenuState::GetAccessText(2), "Safe colours");
  EXPECT_EQ(OptionsMenuState::GetAccessText(5), "Shapes + Reduced motion");
  for (int i = 0; i < 2; ++i) Press(SDLK_TAB, KMOD_SHIFT);  // OK
  Press(SDLK_RETURN);
  EXPECT_TRUE(*config_.SafeColours);
  std::ifstream file(folder_.Path() / "config.cfg");
  std::stringstream text;
  text << file.rdbuf();
  // OK wrote the access choice into config.cfg.
  EXPECT_NE(text.str().find("\"/Access/SafeColours\" \"true\""), std::string::npos) << text.str();
  Tovrel::Console::GetShellInstance().SetCommandList(nullptr);
}

}  // namespace
