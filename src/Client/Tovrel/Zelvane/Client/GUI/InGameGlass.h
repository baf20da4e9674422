// The in-game HUD: the glass over a game with the rules' name, the scores,
// the clocks, the counter-type buttons, one light per column and the END
// GAME button. It is also where the person at this machine chooses a move
// (IPlayerInput): F1..F10, the arrow keys and the mouse pick a column (the
// digits 1..9 and 0 drop in columns 1 to 10 at once), the keypad and the
// buttons a counter type. Key repeats are ignored: a held key is one press.
// A status line under the grid tells whose turn it is, or the round's result.
//
// Glass units: 800 × 600, y from the top for positions.
// Threads: main thread only; Initialize, Render and Destroy need the GL
// context and the resource manager.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Tovrel/Event/ActionEmitter.h"
#include "Tovrel/Game/Scene/IObject.h"
#include "Tovrel/Zelvane/Client/GUI/Glass.h"
#include "Tovrel/Zelvane/Client/GUI/TimeWarning.h"
#include "Tovrel/Zelvane/Client/IPlayerInput.h"
#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"
#include "Tovrel/Zelvane/GameRules.h"
#include "Tovrel/Zelvane/PlayerColour.h"

struct SDL_MouseButtonEvent;
union SDL_Event;

namespace Tovrel::Game::Res {
class SoundSample;
}

namespace Tovrel::Zelvane::Client::GUI {

class InGameGlass : public Tovrel::Game::Scene::IObject,
                    public Tovrel::Event::ActionEmitter,
                    public IPlayerInput,
                    private Glass {
 public:
  // 0 to 3 select that counter type, 4 ends the game.
  enum Control { kWhiteCounter = 0, kBlackCounter = 1, kDeleteCounter = 2, kNeutralCounter = 3, kEndGame = 4 };
  enum class Sound { Slash, Machine, TimeDing, Knocker };
  // Lit-mask bits.
  static constexpr std::uint32_t kWhiteToPlay = 1, kBlackToPlay = 2, kWhiteTimeRunning = 0x40, kBlackTimeRunning = 0x80;
  static constexpr std::uint32_t CounterTypeBit(int type) { return 4u << type; }
  static constexpr std::uint32_t ColumnBit(int column) { return 256u << column; }
  static constexpr std::uint8_t kNone = 255;
  enum class Result { None, WhiteWins, BlackWins, Draw };

  // `grid` is the game's grid (read only); `config` and the scene size as for Glass.
  InGameGlass(const Console::Config& config, SceneSizeFunction scene_size, std::shared_ptr<Connect4Grid::IGrid> grid,
              const GameRules& rules);
  ~InGameGlass() override;

  // False without a grid. Builds the panel (logging "Failed to make the
  // in-game glass texture: ..." at ERROR when its pictures are missing),
  // loads the control map, the lamps, lights and sounds.
  bool Initialize() override;
  void Destroy() override;
  void Update(float) override {}
  void Render() const override;
  void OnEvent(SDL_Event* event) override;

  void SetGameRules(const GameRules& rules);
  // Plays the knock once per point gained.
  void SetScore(PlayerColour colour, int score);
  // Also lights the colour's turn (and clock) and clears the choice.
  void SetCurrentPlayer(PlayerColour colour);
  // Shows mm:ss, ringing at whole minutes and at 10, 5, 3, 2, 1, 0 seconds.
  void SetPlayerTimeLeft(PlayerColour colour, float seconds);
  void AskPlayerInput(bool ask) override;
  bool GetPlayed(Connect4Grid::CounterType& type, int& column) override;
  void SetCurrentCounterType(std::uint8_t type);
  std::uint8_t GetCurrentCounterType() const { return counter_type_; }
  // Highlights `column` (-1 or out of range: none).
  void SetCurrentColumn(int column);
  int GetCurrentColumn() const { return column_; }
  // The column under the scene point (pixels from the scene's top left), -1
  // above the grid (y ≤ 42 of 600) or beside it.
  int GetColumn(int x, int y) const;
  // The control (0 to 4) under the scene point, -1 for none.
  int GetControlAtScreenPosition(int x, int y) const;
  void UpdateTimeLimitLights();
  void ExecuteControl(int control);
  // Plays `column` (from 0) with the chosen counter type, as a click there
  // would; false when no move is asked for or the grid refuses it.
  bool PlayColumn(int column);
  // Who plays each colour, as the status line names them (a person's name,
  // or the computer's strength); already translated.
  void SetPlayerLabels(std::string white, std::string black);
  // With a chat on screen (a network game) the status line moves to the top
  // of its panel, clear of the chat's newest lines and input.
  void SetStatusAboveChat(bool above) { status_above_chat_ = above; }
  // How many watch the game (-1, the default: not told, nothing shown), and
  // whether this machine is one of them ("Watching" and the players' labels
  // are then shown too).
  void SetWatchers(int count, bool watching);
  // The watchers' line as shown (translated), or "" when none is shown.
  std::string GetWatchersText() const;
  // The round's result; None (the default) while it runs.
  void SetResult(Result result);
  // A short notice (translated) shown on the status line instead of the
  // status until the next SetCurrentPlayer or SetResult.
  void SetNotice(std::string text) { notice_ = std::move(text); }
  Result GetResult() const { return result_; }
  // The coach's notes: a short text (translated) in its colour under each
  // column's light (empty texts leave a column bare), and a legend line above
  // the status line. An empty list hides them.
  struct ColumnNote {
    std::string text;
    glm::vec3 colour{1.0f};
  };
  void SetColumnNotes(std::vector<ColumnNote> notes, std::string legend);
  const std::vector<ColumnNote>& GetColumnNotes() const { return notes_; }
  const std::string& GetNotesLegend() const { return legend_; }
  // Lines (translated) shown over the lower part of the grid until the next
  // round or an empty list: the review of a game.
  void SetReviewLines(std::vector<std::string> lines) { review_lines_ = std::move(lines); }
  // The object that draws the notes and review lines: added to the scene
  // after the grid's object, so that they show over the grid's top row
  // (where a column with a note is always empty).
  Tovrel::Game::Scene::IObject& GetNotesLayer() { return notes_layer_; }
  // The status line, translated: "White to play: <label>" (or Black), or at
  // the end of a round "White wins: <label>" (or Black), or "Draw".
  std::string GetStatusText() const;
  // Told each time warning as a text ("10 seconds left", translated), for
  // spoken play; may be empty.
  std::function<void(const std::string&)> speak;

  std::uint32_t GetLitMask() const { return lit_mask; }
  const std::string& GetScoreText(PlayerColour colour) const { return score_texts_[Index(colour)]; }
  const std::string& GetTimeText(PlayerColour colour) const { return time_texts_[Index(colour)]; }
  int GetPressedControl() const { return pressed_control_; }

 protected:
  // Plays a sound of the HUD; tests listen here.
  virtual void PlaySound(Sound sound);

 private:
  static std::size_t Index(PlayerColour colour) { return colour == PlayerColour::White ? 0 : 1; }
  bool HasTimeLimit() const;
  bool CanUseType(int type) const;
  bool CanPlay(int column) const;
  void Play(int column);
  void ChooseColumnKey(int column);
  void MoveHighlight(int step);
  void SelectNextType();
  void OnButtonDown(const SDL_MouseButtonEvent& button);
  void OnButtonUp(const SDL_MouseButtonEvent& button);
  std::shared_ptr<Tovrel::Game::Res::Texture> MakeGameGlassTexture() const;
  void AddSpotLights();
  void RenderStatus() const;
  void RenderNotes() const;

  std::shared_ptr<Connect4Grid::IGrid> grid_;
  GameRules rules_;
  std::array<int, 2> scores_{};
  std::array<std::string, 2> score_texts_{"0000", "0000"};
  std::array<std::string, 2> time_texts_{"00:00", "00:00"};
  TimeWarning time_warning_;
  PlayerColour current_player_ = PlayerColour::White;
  std::string notice_;
  bool input_asked_ = false;
  std::uint8_t counter_type_ = kNone;
  int column_ = -1;
  std::uint8_t played_type_ = kNone;
  std::uint8_t played_column_ = kNone;
  int pressed_control_ = -1;
  std::array<std::string, 2> labels_;
  Result result_ = Result::None;
  bool status_above_chat_ = false;
  std::vector<ColumnNote> notes_;
  std::string legend_;
  std::vector<std::string> review_lines_;
  class NotesLayer : public Tovrel::Game::Scene::IObject {
   public:
    explicit NotesLayer(const InGameGlass& glass) : glass_(glass) {}
    bool Initialize() override { return true; }
    void Destroy() override {}
    void Update(float) override {}
    void Render() const override { glass_.RenderNotes(); }
    void OnEvent(SDL_Event*) override {}

   private:
    const InGameGlass& glass_;
  };
  NotesLayer notes_layer_{*this};
  int watchers_ = -1;
  bool watching_ = false;
  std::array<std::shared_ptr<Tovrel::Game::Res::SoundSample>, 4> sounds_;
};

}  // namespace Tovrel::Zelvane::Client::GUI
