// The screen on which a game is played. It owns the grid, the object that
// draws it, the in-game HUD and the two players the state machine gives it;
// it runs the turns (asks the mover, drops the counter, tells both players),
// keeps scores and clocks, applies turn and round time-outs and starts a new
// round, the starting colour alternating, until the user leaves.
//
// Local games keep the round's history: Undo and Redo go back and forth
// through it (against the computer to the person's turns, between two
// people one move at a time), and a game can start from a saved game.
//
// Pauses: 0.5 s after a drop, 7 s after the last drop of a round, 5 s after a
// round time-out; the mover is asked (OnPlay) only after the pause.
//
// A network game (SetNetworkGame) also has the chat (and its console command
// "Chat"), reports scores and round time-outs to the server, applies the
// opponent's round time-outs the server relays, and stops playing once the
// opponent has left or the connection is lost (the user then ends the game).
// Main thread only.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "Solver/GameReview.h"
#include "Tovrel/Game/Scene/SceneManager.h"
#include "Tovrel/Net/ClientSessionManager.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/GUI/InGameGlass.h"
#include "Tovrel/Zelvane/Client/GameState/ScreenServices.h"
#include "Tovrel/Zelvane/Client/GameState/State.h"
#include "Tovrel/Zelvane/Client/IPlayerInput.h"
#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"
#include "Tovrel/Zelvane/GameHistory.h"
#include "Tovrel/Zelvane/GameReplay.h"
#include "Tovrel/Zelvane/GameRules.h"
#include "Tovrel/Zelvane/Player.h"
#include "Tovrel/Zelvane/PlayerColour.h"
#include "Tovrel/Zelvane/SavedGame.h"

namespace Tovrel::Console {
class CommandList;
}
namespace Tovrel::Zelvane::AI {
class PerfectPlayer;
}
namespace Tovrel::Zelvane::Client::GUI {
class InGameGlass;
class ResignButton;
}  // namespace Tovrel::Zelvane::Client::GUI
namespace Tovrel::Zelvane::Client::GameObject {
class ChatObject;
class GridObject;
}  // namespace Tovrel::Zelvane::Client::GameObject
namespace Tovrel::Zelvane::Client::Console::Commands {
class CheckGrid;
class DropCounter;
class DumpGrid;
class Analysis;
class Hint;
class Review;
class ShowBoard;
}  // namespace Tovrel::Zelvane::Client::Console::Commands

namespace Tovrel::Zelvane::Client::GameState {

class PlayingState : public ScreenObject, private Tovrel::Event::IActionListener {
 public:
  // `current_state` gives the machine's current screen (for the grid check).
  PlayingState(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config, std::function<int()> current_state,
               ScreenServices services);
  ~PlayingState() override;

  // What a human player is bound to: the HUD of whatever game is current.
  std::shared_ptr<IPlayerInput> GetPlayerInput() const;
  void SetPlayer(PlayerColour colour, std::shared_ptr<Player> player);
  void SetGameRules(const GameRules& rules) { rules_ = rules; }
  // Makes the coming game a network game over `net` between the players
  // named; the local player is the one that is not a distant player. The
  // game releases all of it when it ends, so a later local game has none.
  // `resignable`: the server takes "resign" (it announced its extensions),
  // so the HUD shows a Resign button.
  void SetNetworkGame(std::shared_ptr<Net::ClientSessionManager> net, std::string white_name, std::string black_name,
                      bool resignable = false);
  bool IsNetworkGame() const { return net_ != nullptr; }
  // After SetNetworkGame: this machine (`own_name`) only watches the game,
  // which `watchers` watch so far. It sends nothing of the game; its chat is
  // the watchers' and the HUD says it is watching. Released with the game.
  void SetSpectating(std::string own_name, int watchers);
  bool IsSpectating() const { return !spectator_name_.empty(); }
  // The coming game is the replay of a kept game (at least one round): no
  // one moves and no clock runs; it opens at the first round's start, and
  // Right/Left, Home/End and Page Down/Page Up (also Redo/Undo) move through
  // it, Backspace leaves it; the status line says where and the game's result. The analysis and
  // hints work as in a local game. Released with the game.
  void SetReplay(ReplayedGame game);
  bool IsReplay() const { return replay_.has_value(); }
  // Moves the replay; false when it did not move (or there is none).
  bool StepReplay(ReplayCursor::Step step);
  const ReplayCursor* GetReplayCursor() const { return cursor_ ? &*cursor_ : nullptr; }
  // Makes the chat of a network game (by default a ChatObject over the
  // game's connection). A chat that fails to start leaves the game without
  // one; the game keeps its connection.
  using ChatMaker = std::function<std::shared_ptr<GameObject::ChatObject>(
      std::shared_ptr<Net::ClientSessionManager> net, std::string own_name, std::string opponent_name)>;
  void SetChatMaker(ChatMaker maker) { chat_maker_ = std::move(maker); }
  const GameRules& GetGameRules() const { return rules_; }

  // Builds the grid, its object and the HUD for the coming game; false (with
  // an ERROR record) when something is missing or fails.
  bool PreInitialize();

  void OnEntry() override;
  void OnExit() override;
  void Do() override;
  bool Initialize() override;
  void Destroy() override;
  void Update(float delta_time) override;
  void Render() const override;
  void OnEvent(SDL_Event* event) override;

  PlayerColour GetCurrentPlayer() const;
  // False (WARN, nothing changed) for a column the grid refuses.
  bool DropCounter(int column, Connect4Grid::CounterType type);
  // A random move among the acceptable (column, type) pairs.
  void TurnTimeOut();
  void RoundTimeOut();
  // Sends "score" with the two scores (decimal text).
  void SendScore() const;
  // The network handler: the opponent's "roundTimeOut" (taken whenever the
  // distant player is to move), "leaveGame".
  void OnReceiveMessage(Net::Session* session, Net::Action action, const Net::ActionArgs& args);
  // False once the opponent of a network game has left or the connection is
  // lost: no more moves are asked for.
  bool IsPlayable() const;
  // True in a network game that is over (left, or a watched game's end, kept
  // on screen a few seconds), or while the opponent or the connection is away.
  bool ClocksStopped() const;
  // "watchers": how many watch, on the HUD.
  void ShowWatchers(const Net::ActionArgs& args);
  // The connection is being won back: the chat keeps quiet about its loss.
  void SetReconnecting(bool reconnecting);

  int GetScore(PlayerColour colour) const { return slots_[Index(colour)].score; }
  float GetTimeLeft(PlayerColour colour) const { return slots_[Index(colour)].time_left; }
  float GetDelay() const { return delay_; }
  const std::shared_ptr<Connect4Grid::IGrid>& GetGrid() const { return grid_; }
  const std::shared_ptr<GameObject::GridObject>& GetGridObject() const { return grid_object_; }
  const std::shared_ptr<GUI::InGameGlass>& GetHud() const { return hud_; }
  const std::shared_ptr<GameObject::ChatObject>& GetChat() const { return chat_; }
  const std::shared_ptr<GUI::ResignButton>& GetResignButton() const { return resign_button_; }
  std::weak_ptr<Connect4Grid::IGrid> WatchGrid() const { return grid_; }

  // Starts looking for the best column for the player to move (local games
  // only; the console's "Hint", H and Ctrl+H); it lights up on the HUD when
  // found, a frame or a second later: the search runs on a worker. False
  // when there is no hint to give (a network game, a round over).
  bool AskHint();
  // The column of the last hint given, -1 before any.
  int GetLastHint() const { return last_hint_; }
  // The analysis overlay (off at first; the console's "Analysis", A): above
  // each column the value of playing there for the player to move, worked
  // out by the adviser's worker after every drop, undo, redo and round start
  // (a search under way is dropped), and shown when found. Empty text when
  // done, else why not (AI::kNoAnalysisInNetworkGames, shown on the HUD).
  std::string SetAnalysis(bool on);
  bool IsAnalysisOn() const { return analysis_on_; }
  // The review of a finished classic local round (the console's "Review";
  // started by itself at the round's end while the analysis is on): each
  // player's first move that changed the game's value, worked out on a
  // worker, then logged and shown on the HUD. Empty text when started, else
  // why not (shown on the HUD). A new round, undo or leaving drops it.
  std::string StartReview();
  static constexpr const char* kNoReview = "Only a finished classic local game can be reviewed.";
  // Every text of the review, for the translations.
  static std::span<const char* const> ReviewTexts();
  // The review's lines once found (translated), empty before.
  const std::vector<std::string>& GetReviewLines() const { return review_lines_; }
  // The record of the round on the grid (undone moves left out).
  GameRecord GetRecord() const { return history_.Current(); }
  // The game as it would be saved: record, scores, clocks and players.
  SavedGame GetSavedGame() const;
  // The coming game starts from `game` (its round's rules replace the rules
  // set) instead of an empty grid; used once, by the next OnEntry.
  void SetStartingGame(SavedGame game);
  // Whether a local game is shown whose round is not over: worth keeping.
  bool HasUnfinishedGame() const;
  // Undo and redo: an empty text when done, else why not (in English, its
  // key in the translations), which the HUD also shows. Refused in network
  // games and when there is nothing to undo or redo.
  std::string Undo();
  std::string Redo();
  // Every reason Undo and Redo give, for the translations.
  static std::span<const char* const> HistoryMessages();
  // Called with the clipboard's text when Ctrl+V is pressed in a local game.
  std::function<void(const std::string&)> on_paste;

 private:
  struct Slot {
    std::shared_ptr<Player> player;
    int score = 0;
    float time_left = 0;
  };
  class HudInput;
  static constexpr float kDropPause = 0.5f, kRoundOverPause = 7.0f, kTimeOutPause = 5.0f;

  static std::size_t Index(PlayerColour colour) { return colour == PlayerColour::White ? 0 : 1; }
  void OnActionPerformed(const std::string& action) override { FireActionPerformed(action); }
  bool CreateGrid();
  std::shared_ptr<Tovrel::Console::CommandList> FindGridCommandList() const;
  void AddGridCommands();
  void RemoveGridCommands();
  void StartRound();
  // How the status line names the player of `colour`.
  std::string PlayerLabel(PlayerColour colour) const;
  // The round's result on the HUD, its lines of four marked on the grid.
  void ShowResult(GUI::InGameGlass::Result result);
  void CreateChat();
  void CreateResignButton();
  void RemoveChat();
  void EndNetworkGame();
  const std::string& LocalName() const;
  const std::string& OpponentName() const;
  void EndOfPause();
  void AwaitMove();
  void ShowClocks();
  void ResetClocks(float seconds);
  Slot& Mover() { return slots_[Index(mover_)]; }
  // The state of this moment, as undo would restore it.
  TurnPoint CurrentPoint(bool round_over) const;
  // Against the computer undo and redo stop at a person's turns.
  bool PlaysTheComputer() const;
  // Shows the grid, players, clocks and scores of `point` at once.
  void RestorePoint(const TurnPoint& point);
  // Plays the starting game's moves without animation.
  void ReplayStartingGame();
  std::string Refuse(const char* reason);
  GUI::InGameGlass::Result GridResult() const;

  Tovrel::Game::Scene::SceneManager& scene_;
  Console::Config& config_;
  std::function<int()> current_state_;
  ScreenServices services_;
  std::unique_ptr<Tovrel::Game::Scene::SceneManager> own_scene_;
  GameRules rules_;
  std::shared_ptr<Net::ClientSessionManager> net_;
  std::optional<Net::HandlerId> handler_;
  std::array<std::string, 2> names_;  // white, black
  bool game_ended_ = false;
  bool opponent_away_ = false;
  std::array<Slot, 2> slots_;
  PlayerColour mover_ = PlayerColour::White;
  std::shared_ptr<Connect4Grid::IGrid> grid_;
  std::shared_ptr<GameObject::GridObject> grid_object_;
  std::shared_ptr<GUI::InGameGlass> hud_;
  std::shared_ptr<HudInput> input_;
  std::shared_ptr<GameObject::ChatObject> chat_;
  ChatMaker chat_maker_;
  bool resignable_ = false;
  std::string spectator_name_;  // empty: a player's own game
  int watchers_ = -1;           // -1: not told
  std::shared_ptr<GUI::ResignButton> resign_button_;
  std::shared_ptr<Console::Commands::CheckGrid> check_command_;
  std::shared_ptr<Console::Commands::DumpGrid> dump_command_;
  std::shared_ptr<Console::Commands::ShowBoard> board_command_;
  std::shared_ptr<Console::Commands::DropCounter> drop_command_;
  std::shared_ptr<Console::Commands::Hint> hint_command_;
  std::shared_ptr<Console::Commands::Analysis> analysis_command_;
  std::shared_ptr<Console::Commands::Review> review_command_;
  // Follows local games to give hints; null in network games.
  std::shared_ptr<AI::PerfectPlayer> adviser_;
  bool hint_asked_ = false;      // light the adviser's column when it comes
  bool advice_pending_ = false;  // the adviser is working on the position shown
  bool analysis_on_ = false;
  int last_hint_ = -1;
  void AskAdvice();
  // Drops the advice of the position left (the notes, a hint on its way).
  void ForgetAdvice();
  // After the position changed: forgets, and asks again for the overlay.
  void FollowPosition();
  void CollectAdvice();
  std::future<Solver::GameReview> review_;
  std::atomic<bool> review_stop_{false};
  bool review_first_white_ = true;  // White made the round's first move
  std::vector<std::string> review_lines_;
  void DropReview();
  void CollectReview();
  bool round_limited_ = false, turn_limited_ = false;
  // The server declared the distant player's round time out; applied as soon
  // as that player is to move, whatever our own clock of it says (clocks
  // differ by the network's delay and by frames not drawn).
  bool distant_time_out_ = false;
  // A round time-out ended the round: the next pause's end starts a new one.
  bool round_timed_out_ = false;
  float delay_ = 0;
  int last_dropper_ = -1;
  bool refusal_logged_ = false;
  std::mt19937 random_{std::random_device{}()};
  GameHistory history_;
  std::optional<SavedGame> starting_game_;
  std::optional<ReplayedGame> replay_;
  std::optional<ReplayCursor> cursor_;
  // Shows the cursor's round from its start (PlayingReplay.cpp).
  void ShowReplayRound();
  // Shows the cursor's move of the round shown.
  void ShowReplayMove();
  // A key of the replay screen (an SDL key code and modifiers); false when it is not one.
  bool OnReplayKey(int sym, int mod, bool repeat);
};

}  // namespace Tovrel::Zelvane::Client::GameState
