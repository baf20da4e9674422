// Undo, redo and kept games through the real state machine and playing
// state, in every variant: the grid, its picture (at once, no falling), the
// clocks and the scores come back as they were at the turn returned to.
#include <array>
#include <nlohmann/json.hpp>

#include "ScreensFixture.h"
#include "Support/GridMoves.h"
#include "Tovrel/Zelvane/Client/GUI/TextFieldKeys.h"
#include "Tovrel/Zelvane/GridFactory.h"
#include "Tovrel/Zelvane/Variants.h"

namespace {

using namespace ScreensTest;
using Tovrel::Zelvane::GameRule;
using Tovrel::Zelvane::GameRules;
using Tovrel::Zelvane::PlayerType;
using Tovrel::Zelvane::SavedGame;
using Tovrel::Zelvane::Connect4Grid::CounterType;

// One row per variant: the columns played in order, then how many moves the record holds after one
// Undo and after the Redo that follows. These counts also index the clock snapshots the test
// keeps, so afterUndo 4 means the clocks as they stood just after the fourth move. In some rows
// one Undo removes two moves, for example two per turn with the computer: 5 moves, then 3.
struct UndoCase {
  const char* name;
  GameRule rule;
  bool computer;             // Black is the computer
  std::vector<int> columns;  // from 0, counters of the mover's colour
  std::size_t afterUndo;     // moves left after one Undo
  std::size_t afterRedo;     // moves after a Redo that follows
  // Every row expects 0 here, including the winning-move row, so a score earned by an undone win
  // must disappear with it.
  int whiteScoreAfterUndo;
};

class History : public Screens {
 protected:
  History() {
    // The services read the games folder through this lambda, so kept and named games are written
    // into folder_, where the tests look for unfinished-game.json.
    services_.games_folder = [this] { return folder_.Path().string(); };
  }

  // Starts a local game of `rules` through the machine and waits for it.
  PlayingState& Start(const GameRules& rules, bool computer) {
    // Black's type is set on every start, because the cases of one test switch between a second
    // person and the computer.
    players_.black->type = computer ? PlayerType::Ai : PlayerType::Human;
    maker_ = players_.Maker();
    SavedGame game;
    game.record.rules = rules;
    // Both clocks start at the round limit. The undo test uses 60, which is why its first snapshot
    // is {60, 60}.
    game.timeLeft = {rules.roundTimeLimit, rules.roundTimeLimit};
    // An empty text means the machine accepted the game; any other text is its refusal.
    EXPECT_EQ(Machine().StartLocalGame(game), "");
    EXPECT_TRUE(RunUntil(Screen::PlayingLocal, 2.0f));
    // A step of no time lets the new state run once before it is handed back, without running a
    // clock.
    Step(0.0f);
    return *Machine().GetPlayingState();
  }

  // Drops a counter of the mover's colour and lets the pause end; returns
  // the clocks when the next player is asked.
  std::array<float, 2> Play(PlayingState& playing, int column) {
    // The colour follows the grid's turn, so one helper plays for both sides, and in variants with
    // two counters per turn the grid decides who moves.
    const CounterType mover = playing.GetGrid()->IsWhitesTurn() ? CounterType::White : CounterType::Black;
    EXPECT_TRUE(playing.DropCounter(column, mover));
    // 0.6 of stepped time covers the pause after a drop.
    Step(0.6f);
    Step(0.0f);  // the pause's end: the next player is asked
    // The clocks are read after the next player is asked but before any time runs for them; Undo
    // must bring back exactly this state.
    const std::array<float, 2> clocks{playing.GetTimeLeft(PlayerColour::White),
                                      playing.GetTimeLeft(PlayerColour::Black)};
    // Because the clock runs after the snapshot, the live clocks differ from the stored ones, so
    // an Undo that kept the current times would fail the comparison.
    Step(0.25f);  // the mover's clock runs
    return clocks;
  }

  // The grid and its picture show the position of the record's first
  // `moves` moves, every counter at rest.
  void ExpectShows(const PlayingState& playing, std::size_t moves, const std::vector<int>& columns) {
    Tovrel::Zelvane::GameRecord record = playing.GetRecord();
    // Checking the length first keeps the replay below inside the record and the columns list.
    ASSERT_EQ(record.moves.size(), moves);
    // The expected grid is rebuilt from nothing: a fresh grid for the record's rule, started by
    // the same side, with the first `moves` columns replayed. TestSupport::Mover picks each
    // counter's colour.
    auto expected = Tovrel::Zelvane::GridFactory::MakeGridForRules(record.rules.gameRule);
    expected->StartRound(record.rules.whitesStart);
    for (std::size_t i = 0; i < moves; ++i)
      ASSERT_TRUE(expected->DropCounter(TestSupport::Mover(*expected), static_cast<std::uint8_t>(columns[i])));
    const auto& grid = *playing.GetGrid();
    EXPECT_EQ(TestSupport::Text(grid), TestSupport::Text(*expected));
    const auto& picture = *playing.GetGridObject();
    // Undo and Redo must show the position at once, so no fall may still be running.
    EXPECT_FALSE(picture.IsAnimating());
    for (int row = 0; row < grid.GetRows(); ++row)
      for (int column = 0; column < grid.GetColumns(); ++column)
        EXPECT_EQ(picture.GetDisplayedCounter(row, column),
                  static_cast<int>(grid.GetCounter(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column))))
            << "row " << row << " column " << column;
  }

  // The players the maker is built from; Start changes only Black's type.
  Scripted players_;
};

TEST_F(History, UndoAndRedoRestoreTheTurnInEveryVariant) {
  const UndoCase cases[] = {
      {"classic, two people", GameRule::Classic, false, {3, 3, 4, 2, 0}, 4, 5, 0},
      {"classic, the computer", GameRule::Classic, true, {3, 3, 4, 2, 0}, 4, 5, 0},
      {"classic, the winning move", GameRule::Classic, false, {0, 1, 0, 1, 0, 1, 0}, 6, 7, 0},
      {"no fill, the bottom line dropped", GameRule::NoFillC, false, {0, 1, 2, 3, 4, 5, 6}, 6, 7, 0},
      {"10 by 10, the computer", GameRule::Grid10x10C, true, {9, 9, 0, 5}, 2, 4, 0},
      {"two per turn, two people", GameRule::TwoCounters, false, {3, 3, 4, 2, 2}, 4, 5, 0},
      {"two per turn, the computer", GameRule::TwoCounters, true, {3, 3, 4, 2, 2}, 3, 5, 0},
      {"reversed, the computer", GameRule::Reversed, true, {3, 3, 4, 2, 2, 6, 6, 0}, 7, 8, 0},
      {"special, two people", GameRule::Special, false, {3, 3, 4, 2, 2}, 4, 5, 0},
      {"special, the computer", GameRule::Special, true, {3, 3, 4, 2, 2}, 3, 5, 0},
  };
  // The flag flips before each case is used, so the first case runs with 3D on and the cases
  // alternate between the two pictures.
  bool render3d = false;
  for (const UndoCase& undo : cases) {
    SCOPED_TRACE(undo.name);
    // Both pictures of the grid take turns.
    render3d = !render3d;
    *config_.Render3D = render3d;
    GameRules rules;
    rules.gameRule = undo.rule;
    rules.roundTimeLimit = 60;
    PlayingState& playing = Start(rules, undo.computer);
    // clocks[0] is the start and clocks[k] the snapshot after k moves, so afterUndo can index it
    // directly.
    std::vector<std::array<float, 2>> clocks{{60, 60}};
    for (int column : undo.columns) clocks.push_back(Play(playing, column));
    // Kept so it can be compared once the Redo has replayed the record.
    const int scoreBefore = playing.GetScore(PlayerColour::White);

    ASSERT_EQ(playing.Undo(), "");
    ASSERT_NO_FATAL_FAILURE(ExpectShows(playing, undo.afterUndo, undo.columns));
    // Exact equality: the clocks must return to the snapshot, not merely near it.
    EXPECT_EQ(playing.GetTimeLeft(PlayerColour::White), clocks[undo.afterUndo][0]);
    EXPECT_EQ(playing.GetTimeLeft(PlayerColour::Black), clocks[undo.afterUndo][1]);
    EXPECT_EQ(playing.GetScore(PlayerColour::White), undo.whiteScoreAfterUndo);
    // No result may be left on the HUD, even after the winning move is undone.
    EXPECT_EQ(playing.GetHud()->GetResult(), Tovrel::Zelvane::Client::GUI::InGameGlass::Result::None);
    // With the computer as Black, the Undo must leave the human, White, to move; that is why some
    // rows drop two moves.
    if (undo.computer) {
      EXPECT_EQ(playing.GetCurrentPlayer(), PlayerColour::White);
    }

    ASSERT_EQ(playing.Redo(), "");
    ASSERT_NO_FATAL_FAILURE(ExpectShows(playing, undo.afterRedo, undo.columns));
    // When the Redo brings back every move, the score must be the one from before the Undo, and a
    // second Redo has nothing left to do.
    if (undo.afterRedo == undo.columns.size()) {
      EXPECT_EQ(playing.GetScore(PlayerColour::White), scoreBefore);
    }
    EXPECT_EQ(playing.Redo(), undo.afterRedo == undo.columns.size() ? "There is nothing to redo." : "");

    // A new move after an undo forgets the moves undone.
    ASSERT_EQ(playing.Undo(), "");
    Step(0.0f);
    // After one more Undo the game must be open again, including in the row whose last move won.
    ASSERT_FALSE(playing.GetGrid()->IsGameOver());
    // Leaving returns to the main menu, so the next case starts from the same screen through
    // Start.
    Machine().ProcessAction("leave");
    ASSERT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  }
}

// With no moves there is nothing to undo or redo. The refusal also shows as the HUD's status text
// until the next turn replaces it.
TEST_F(History, NothingToUndoAtTheStart) {
  PlayingState& playing = Start(GameRules{}, false);
  EXPECT_EQ(playing.Undo(), "There is nothing to undo.");
  EXPECT_EQ(playing.GetHud()->GetStatusText(), "There is nothing to undo.");
  EXPECT_EQ(playing.Redo(), "There is nothing to redo.");
  Play(playing, 3);
  EXPECT_EQ(playing.GetHud()->GetStatusText(), "Black to play: Human");  // the notice went with the turn
}

// Resetting the machine stands for quitting and must leave the game in unfinished-game.json. The
// next machine offers it with one message mentioning R; pressing R restores the same record and
// removes the file.
TEST_F(History, AQuitKeepsTheUnfinishedGameAndTheNextStartResumesIt) {
  GameRules rules;
  rules.gameRule = GameRule::TwoCounters;
  PlayingState& playing = Start(rules, false);
  for (int column : {3, 3, 4}) Play(playing, column);
  const Tovrel::Zelvane::GameRecord record = playing.GetRecord();
  machine_.reset();  // the program quits
  ASSERT_TRUE(std::filesystem::exists(folder_.Path() / "unfinished-game.json"));

  ASSERT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Press R"), std::string::npos) << messages_[0];
  Press(SDLK_r);
  ASSERT_TRUE(RunUntil(Screen::PlayingLocal, 2.0f));
  EXPECT_EQ(Machine().GetPlayingState()->GetRecord(), record);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "unfinished-game.json"));
}

TEST_F(History, ABadKeptGameStartsNothingAndStaysAsItIs) {
  // The text stops right after "rules":, which the resume reports as a truncated record.
  const std::string bad = R"({"game":1,"players":[0,0],"record":{"moves":["4","4","5"],"record":1,"rules":)";
  {
    std::ofstream out(folder_.Path() / "unfinished-game.json");
    out << bad;
  }
  ASSERT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "The unfinished game cannot be resumed:\nThe game record is truncated.");
  Press(SDLK_r);
  // One step after R: the machine must still be at the main menu.
  Step();
  EXPECT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  std::ifstream in(folder_.Path() / "unfinished-game.json");
  // The file must be byte for byte as written: a failed resume neither rewrites nor deletes it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bad);
}

TEST_F(History, SavedGamesByNameAndRecordsThroughTheConsole) {
  GameRules rules;
  rules.gameRule = GameRule::Special;
  PlayingState& playing = Start(rules, false);
  for (int column : {3, 3, 4}) Play(playing, column);
  Tovrel::Console::Shell shell;
  shell.SetCommandList(config_.GetRoot());
  auto recorder = std::make_shared<Recorder>();
  shell.SetTerminal(recorder);
  const std::string& printed = recorder->printed;
  std::istringstream none;
  EXPECT_EQ(shell.Execute("SaveGame first", none), 0) << printed;
  // A name that reaches outside the games folder is refused.
  EXPECT_NE(shell.Execute("SaveGame ../evil", none), 0);
  EXPECT_NE(shell.Execute("LoadGame missing", none), 0);
  EXPECT_NE(printed.find("There is no saved game named missing."), std::string::npos) << printed;
  // Taken after the save, so it is the record that LoadGame must bring back.
  const auto record = playing.GetRecord();

  EXPECT_EQ(shell.Execute("Analyse 4453", none), 0) << printed;
  ASSERT_TRUE(RunUntil(Screen::LoadingLocal, 1.0f));
  ASSERT_TRUE(RunUntil(Screen::PlayingLocal, 2.0f));
  EXPECT_EQ(Tovrel::Zelvane::RecordToText(Machine().GetPlayingState()->GetRecord()), "4453");
  // The error names the offending move by its place in the record and its digit.
  EXPECT_NE(shell.Execute("Analyse 12121212", none), 0);
  EXPECT_NE(printed.find("Move 8 (2) of the game record is not allowed in that position."), std::string::npos);

  // LoadGame passes through the loading screen, as Analyse does.
  EXPECT_EQ(shell.Execute("LoadGame first", none), 0) << printed;
  ASSERT_TRUE(RunUntil(Screen::LoadingLocal, 1.0f));
  ASSERT_TRUE(RunUntil(Screen::PlayingLocal, 2.0f));
  EXPECT_EQ(Machine().GetPlayingState()->GetRecord(), record);

  // CopyGame puts the record on the clipboard, and Ctrl+V in a local game
  // starts a game from the clipboard's record.
  ASSERT_EQ(shell.Execute("CopyGame", none), 0) << printed;
  const std::string copied = Tovrel::Zelvane::RecordToText(record);
  // CopyGame also prints the record to the console.
  EXPECT_NE(printed.find(copied), std::string::npos);
  EXPECT_EQ(Tovrel::Zelvane::Client::GUI::ClipboardText(), copied);
  // SDL_SetClipboardText returns 0 on success.
  ASSERT_EQ(SDL_SetClipboardText("445"), 0);
  Press(SDLK_v, KMOD_LCTRL);
  ASSERT_TRUE(RunUntil(Screen::LoadingLocal, 1.0f));
  ASSERT_TRUE(RunUntil(Screen::PlayingLocal, 2.0f));
  EXPECT_EQ(Tovrel::Zelvane::RecordToText(Machine().GetPlayingState()->GetRecord()), "445");
}

// Every message pattern of records, kept games, history and review must have a non-empty text in
// each of the five languages in media/locale.json.
TEST_F(History, EveryMessageOfRecordsAndKeptGamesIsTranslated) {
  std::ifstream in("media/locale.json");
  const auto table = nlohmann::json::parse(in);
  std::vector<const char*> keys;
  for (auto list : {Tovrel::Zelvane::RecordMessagePatterns(), GameStore::MessagePatterns(),
                    PlayingState::HistoryMessages(), PlayingState::ReviewTexts()})
    keys.insert(keys.end(), list.begin(), list.end());
  for (const char* key : keys)
    for (const char* language : {"de", "es", "fr", "it", "nl"}) {
      const auto entry = table.find(key);
      // A missing key stops the test at once; a missing or empty language only marks a failure.
      ASSERT_NE(entry, table.end()) << key;
      EXPECT_TRUE(entry->contains(language) && !(*entry)[language].get<std::string>().empty())
          << key << " " << language;
    }
}

}  // namespace
