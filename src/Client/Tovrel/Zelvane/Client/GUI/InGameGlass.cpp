/*
 * Builds and draws the in-game HUD panel, and turns keyboard and mouse input into a move for the
 * player at this machine. All lighting state lives in lit_mask. SetCurrentPlayer,
 * UpdateTimeLimitLights, SetCurrentCounterType and SetCurrentColumn each clear their own group of
 * bits and then set at most one, and the spot lights added in Initialize carry masks made of the
 * same bits. A move flows from OnEvent through the key and button handlers into Play, which checks
 * it with CanPlay and stores it in played_type_ and played_column_ until GetPlayed reads it.
 * Initialize resets the round state and loads the panel, lights and sounds; Destroy frees the
 * panel and the sounds.
 */
#include "Tovrel/Zelvane/Client/GUI/InGameGlass.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/SoundSample.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/GUI/RgbaCanvas.h"

namespace Tovrel::Zelvane::Client::GUI {

using Connect4Grid::CounterType;
using Tovrel::Game::Res::LegacyResourceManager;

namespace {

// Mask with all 32 lit-mask bits set.
constexpr std::uint32_t kAll = 0xFFFFFFFFu;
// Indexed by the value of Sound (Slash, Machine, TimeDing, Knocker), so this order must match that
// enum; Initialize loads them into sounds_ in this order.
constexpr const char* kSoundNames[4] = {"Sounds/GUI/Slash.wav", "Sounds/GUI/Machine.wav", "Sounds/InGame/TimeDing.wav",
                                        "Sounds/InGame/Knocker.wav"};
// Milliseconds that the END GAME control blocks in SDL_Delay after its machine sound, before the
// "leave" action is fired.
constexpr int kLeaveDelayMs = 450;
// Vertical glass positions of the four counter-type lamps drawn in Render, for types 0 to 3; the
// spot lights at x 770 use the same heights.
constexpr float kTypeLampY[4] = {97.0f, 147.0f, 197.0f, 255.0f};

// One spot light: its position in glass units and the lit-mask bits it belongs to.
struct Spot {
  float x, y;
  std::uint32_t mask;
};
// Every light but the column lights, by glass position (from the top).
const std::vector<Spot>& FixedSpotLights() {
  // Masks use the header's lit-mask bits: 1 and 2 are the white and black turn, 4, 8, 16 and 32
  // are CounterTypeBit(0) to (3), 64 and 128 are the white and black clocks, and 192 is both
  // clocks. The list is built on the first call and shared by every glass.
  static const std::vector<Spot> spots = {
      {30, 25, kAll},
      {40, 25, kAll},
      {115, 25, kAll},
      {170, 27, kAll},
      {225, 24.5f, kAll},
      {285, 24.5f, kAll},
      {398.44f, 25, 1},
      {429.69f, 25.5f, 1},
      {495.31f, 25, 1},
      {520.31f, 25, 1},
      {540.63f, 25.5f, 1},
      {703.13f, 25, 2},
      {648.44f, 25, 2},
      {718.75f, 24.5f, 2},
      {750, 25, 2},
      {773.44f, 25, 2},
      {770, 97, 4},  // beside the lamp of counter type 0
      {770, 147, 8},
      {770, 197, 16},
      {770, 255, 32},
      {18.75f, 206.25f, 192},
      {64.06f, 204.69f, 192},
      {39.06f, 237.5f, 64},
      {21.88f, 278.13f, 64},
      {64.06f, 273.44f, 64},
      {40.63f, 326.56f, 128},
      {25, 364.06f, 128},
      {67.19f, 365.63f, 128},
      {765.63f, 573.44f, kAll},
      {718.75f, 573.44f, kAll},
  };
  return spots;
}

// Width and left end of the row of column lights and of the columns under the pointer.
float LightsWidth(int columns) {
  // With 10 columns the lights span 470 units from x 165, so the spacing is 470 / 9 ≈ 52.2 and
  // column 9 sits at 635; any other count spans 435 units from x 182.5. AddSpotLights and
  // RenderNotes both place columns by these values, so the notes line up under the lights.
  return columns == 10 ? 470.0f : 435.0f;
}
float LightsLeft(int columns) {
  return columns == 10 ? 165.0f : 182.5f;
}
float PointerWidth(int columns) {
  // Width of the pointer area that GetColumn maps onto the columns, centred on the 800-unit glass:
  // 480 units for 10 columns, 445 otherwise.
  return columns == 10 ? 480.0f : 445.0f;
}

// Turns any std::exception from the resource manager into a runtime_error carrying `failure`,
// which is the message MakeGameGlassTexture then logs.
std::shared_ptr<Tovrel::Game::Res::Image> LoadImage(const char* name, const char* failure) {
  try {
    return LegacyResourceManager::GetInstance().LoadImage(name);
  } catch (const std::exception&) {
    throw std::runtime_error(failure);
  }
}

}  // namespace

InGameGlass::InGameGlass(const Console::Config& config, SceneSizeFunction scene_size,
                         std::shared_ptr<Connect4Grid::IGrid> grid, const GameRules& rules)
    : Glass(config, std::move(scene_size)), grid_(std::move(grid)), rules_(rules) {}

InGameGlass::~InGameGlass() = default;

// Composes the panel picture in an RgbaCanvas: the base glass, then the ten-column light strip at
// (74, 50) when the grid has 10 columns, then the no-time panel at (0, 168) when neither time
// limit is set. Any failed step ends the whole build: the error is logged and nullptr is returned.
std::shared_ptr<Tovrel::Game::Res::Texture> InGameGlass::MakeGameGlassTexture() const {
  try {
    RgbaCanvas canvas(*LoadImage("Textures/GUI/InGame HUD/In Game Glass.png", "Failed to load in-game glass image."));
    if (grid_->GetColumns() == 10)
      canvas.Blit(*LoadImage("Textures/GUI/InGame HUD/In Game Glass - 10 Columns Lights.png",
                             "Failed to load in-game 10 columns lights image."),
                  74, 50);
    if (!HasTimeLimit())
      canvas.Blit(*LoadImage("Textures/GUI/InGame HUD/In Game Glass - No Time Left.png",
                             "Failed to load in-game no time panel image."),
                  0, 168);
    return canvas.ToTexture();
  } catch (const std::exception& e) {
    LOGE("Failed to make the in-game glass texture: {}", e.what());
    return nullptr;
  }
}

// Resets every per-round field before building, so a glass reused for a new round starts with
// White to play, no choice, no pending move, zeroed scores and clocks, and no result.
bool InGameGlass::Initialize() {
  if (!grid_) return false;
  current_player_ = PlayerColour::White;
  played_type_ = played_column_ = kNone;
  input_asked_ = false;
  scores_ = {};
  score_texts_ = {"0000", "0000"};
  time_texts_ = {"00:00", "00:00"};
  counter_type_ = kNone;
  column_ = -1;
  pressed_control_ = -1;
  result_ = Result::None;
  auto panel = MakeGameGlassTexture();
  auto controls = LegacyResourceManager::GetInstance().LoadImage("Textures/GUI/InGame HUD/In Game Controls.png");
  SetGlassSize(0.0f, 800.0f, 0.0f, 600.0f);
  Glass::Initialize(std::move(panel), std::move(controls));
  KeepPicture(true);  // the game screen's first layer, redrawn only when its lights change
  AddSpotLights();
  // Sets the white turn bit, sets the white clock bit when a limit applies, and clears the type
  // and column bits.
  SetCurrentPlayer(PlayerColour::White);
  // Each slot matches a Sound value by index; PlaySound skips any slot that holds no sample.
  for (std::size_t i = 0; i < sounds_.size(); ++i)
    sounds_[i] = LegacyResourceManager::GetInstance().LoadSound(kSoundNames[i]);
  return true;
}

// Adds the fixed lights first, then one light per grid column at y 75. The column lights are
// spaced evenly across LightsWidth from LightsLeft, and each is tied to its ColumnBit.
void InGameGlass::AddSpotLights() {
  for (const Spot& spot : FixedSpotLights()) AddSpotLight(spot.x, spot.y, spot.mask);
  const int columns = grid_->GetColumns();
  for (int i = 0; i < columns; ++i)
    AddSpotLight(static_cast<float>(i) * LightsWidth(columns) / static_cast<float>(columns - 1) + LightsLeft(columns),
                 75.0f, ColumnBit(i));
}

// Frees the Glass resources and drops the sound samples; PlaySound is silent afterwards because
// every slot is empty.
void InGameGlass::Destroy() {
  Free();
  for (auto& sound : sounds_) sound.reset();
}

// Does nothing for a sound slot that holds no sample.
void InGameGlass::PlaySound(Sound sound) {
  if (auto& sample = sounds_[static_cast<std::size_t>(sound)]) sample->Play();
}

bool InGameGlass::HasTimeLimit() const {
  // A positive turn limit or round limit counts; zero or negative limits mean no clock.
  return rules_.turnTimeLimit > 0 || rules_.roundTimeLimit > 0;
}

void InGameGlass::SetGameRules(const GameRules& rules) {
  rules_ = rules;
  // Only the clock lights follow the new rules here; the panel picture built in Initialize is left
  // as it is.
  UpdateTimeLimitLights();
}

// Plays one knock for each point between the stored score and the new one, so going from 2 to 5
// knocks three times; a lower or equal score plays none. The text is zero-padded to four digits,
// so 42 becomes "0042".
void InGameGlass::SetScore(PlayerColour colour, int score) {
  int& stored = scores_[Index(colour)];
  for (int i = stored; i < score; ++i) PlaySound(Sound::Knocker);
  stored = score;
  score_texts_[Index(colour)] = fmt::format("{:04}", score);
}

// Starting a turn drops any notice, swaps the turn bit and moves the clock bit. It also clears the
// chosen type, the column and any pending move, so GetPlayed never reports a move left over from
// the previous turn.
void InGameGlass::SetCurrentPlayer(PlayerColour colour) {
  current_player_ = colour;
  notice_.clear();
  lit_mask &= ~(kWhiteToPlay | kBlackToPlay);
  lit_mask |= colour == PlayerColour::White ? kWhiteToPlay : kBlackToPlay;
  UpdateTimeLimitLights();
  SetCurrentCounterType(kNone);
  SetCurrentColumn(-1);
  played_type_ = played_column_ = kNone;
}

void InGameGlass::UpdateTimeLimitLights() {
  // Both clock bits are cleared first, so at most one clock is lit, and only while a time limit
  // exists.
  lit_mask &= ~(kWhiteTimeRunning | kBlackTimeRunning);
  if (HasTimeLimit()) lit_mask |= current_player_ == PlayerColour::White ? kWhiteTimeRunning : kBlackTimeRunning;
}

// The text is refreshed on every call, but the ding and the spoken warning follow only when
// time_warning_ rings for this time.
void InGameGlass::SetPlayerTimeLeft(PlayerColour colour, float seconds) {
  const ClockTime time = ToClockTime(seconds);
  time_texts_[Index(colour)] = ClockText(time);
  if (!time_warning_.Ring(time)) return;
  PlaySound(Sound::TimeDing);
  if (!speak) return;
  using Tovrel::Game::Res::Translate;
  // Picks the largest nonzero unit: whole minutes, else seconds, else "Time is up". The translated
  // format is only known at run time, hence fmt::runtime.
  if (time.minutes > 0)
    speak(fmt::format(fmt::runtime(Translate("{} minutes left")), time.minutes));
  else if (time.seconds > 0)
    speak(fmt::format(fmt::runtime(Translate("{} seconds left")), time.seconds));
  else
    speak(Translate("Time is up"));
}

// Takes an int so that kNone (255) and -1 both fall outside 0 to 3 and are refused before the grid
// is asked.
bool InGameGlass::CanUseType(int type) const {
  return type >= 0 && type <= 3 && grid_ && grid_->CanDropCounterOfType(static_cast<CounterType>(type));
}

// Needs a chosen counter type, an in-range column, and a grid that accepts that type in that
// column; a -1 from a failed lookup is refused here.
bool InGameGlass::CanPlay(int column) const {
  return counter_type_ != kNone && column >= 0 && column < grid_->GetColumns() &&
         grid_->CanDropCounter(static_cast<CounterType>(counter_type_), static_cast<std::uint8_t>(column));
}

// Ending input clears the highlights. Starting it drops any earlier pending move and keeps the
// current type if it is still usable, else picks the lowest usable type, else none. For example,
// with type 0 unusable and type 1 usable, type 1 is chosen.
void InGameGlass::AskPlayerInput(bool ask) {
  input_asked_ = ask;
  if (!ask) {
    SetCurrentCounterType(kNone);
    SetCurrentColumn(-1);
    return;
  }
  played_type_ = played_column_ = kNone;
  int type = CanUseType(counter_type_) ? counter_type_ : -1;
  for (int t = 0; type < 0 && t <= 3; ++t)
    if (CanUseType(t)) type = t;
  SetCurrentCounterType(type < 0 ? kNone : static_cast<std::uint8_t>(type));
}

// Reports the pending move without clearing it; the move stays until AskPlayerInput(true) or
// SetCurrentPlayer drops it.
bool InGameGlass::GetPlayed(CounterType& type, int& column) {
  if (played_type_ == kNone || played_column_ == kNone) return false;
  type = static_cast<CounterType>(played_type_);
  column = played_column_;
  return true;
}

// Every type bit is cleared first, so at most one type bit is lit; values above 3 store kNone.
void InGameGlass::SetCurrentCounterType(std::uint8_t type) {
  for (int t = 0; t <= 3; ++t) lit_mask &= ~CounterTypeBit(t);
  counter_type_ = type <= 3 ? type : kNone;
  if (counter_type_ != kNone) lit_mask |= CounterTypeBit(counter_type_);
}

void InGameGlass::SetCurrentColumn(int column) {
  // Clears the bits for columns 0 to 9, then sets at most one; without a grid, or for an
  // out-of-range column, the highlight becomes -1.
  for (int i = 0; i < 10; ++i) lit_mask &= ~ColumnBit(i);
  column_ = grid_ && column >= 0 && column < grid_->GetColumns() ? column : -1;
  if (column_ >= 0) lit_mask |= ColumnBit(column_);
}

// Maps scene pixels to the 800 × 600 glass and refuses points in the top 42 units. It then spreads
// the pointer width over columns - 1 gaps and rounds. For example, a 1600 × 1200 scene, the point
// (800, 600) and 10 columns give position = 400 - 160 = 240; then 9 × 240 / 480 = 4.5, which
// lround turns into 5.
int InGameGlass::GetColumn(int x, int y) const {
  const glm::ivec2 scene = GetSceneSize();
  // Guards the divisions by the scene size below.
  if (!grid_ || scene.x <= 0 || scene.y <= 0) return -1;
  if (static_cast<float>(y) * 600.0f / static_cast<float>(scene.y) <= 42.0f) return -1;
  const int columns = grid_->GetColumns();
  const float width = PointerWidth(columns);
  const float position = static_cast<float>(x) * 800.0f / static_cast<float>(scene.x) - (800.0f - width) / 2.0f;
  const long column = std::lround(static_cast<float>(columns - 1) * position / width);
  return column >= 0 && column < columns ? static_cast<int>(column) : -1;
}

// Any number above kEndGame from the control map is reported as -1, so callers see only 0 to 4 or
// -1.
int InGameGlass::GetControlAtScreenPosition(int x, int y) const {
  const int control = GetControlAt(x, y);
  return control > kEndGame ? -1 : control;
}

// Records the move without checking input_asked_; the calls from OnEvent are already gated on it,
// and PlayColumn checks it itself.
void InGameGlass::Play(int column) {
  if (!CanPlay(column)) return;
  played_type_ = counter_type_;
  played_column_ = static_cast<std::uint8_t>(column);
}

bool InGameGlass::PlayColumn(int column) {
  if (!input_asked_ || !CanPlay(column)) return false;
  Play(column);
  return true;
}

// The first press of an F-key highlights its column and a second press of the same key plays it. A
// key for a column that cannot take the chosen type clears the highlight.
void InGameGlass::ChooseColumnKey(int column) {
  if (!CanPlay(column)) {
    SetCurrentColumn(-1);
  } else if (column_ == column) {
    Play(column);
  } else {
    SetCurrentColumn(column);
  }
}

// Walks from the highlighted column in the direction of `step` to the nearest column that can take
// a counter, skipping full ones; if none is found, the highlight stays. With no highlight (-1),
// Right starts at column 0, while Left finds nothing.
void InGameGlass::MoveHighlight(int step) {
  for (int column = column_ + step; column >= 0 && column < grid_->GetColumns(); column += step)
    if (grid_->CanDropCounterInColumn(static_cast<std::uint8_t>(column))) {
      SetCurrentColumn(column);
      return;
    }
}

// Cycles to the next usable type after the current one, wrapping around. With none chosen, start
// is -1, so types 0 to 3 are tried in order. From type 2 the order is 3, 0, 1, then 2 itself, so a
// lone usable type stays chosen.
void InGameGlass::SelectNextType() {
  const int start = counter_type_ == kNone ? -1 : counter_type_;
  for (int i = 1; i <= 4; ++i) {
    const int type = (start + i + 4) % 4;
    if (CanUseType(type)) {
      SetCurrentCounterType(static_cast<std::uint8_t>(type));
      return;
    }
  }
}

// Keys act only while input is asked. Mouse motion moves the highlight to the column under the
// pointer, or to none, and button events go to the press and release handlers.
void InGameGlass::OnEvent(SDL_Event* event) {
  switch (event->type) {
    case SDL_KEYDOWN: {
      // A held key must not count as the second press that plays a column.
      if (!input_asked_ || event->key.repeat != 0) return;
      const SDL_Keycode key = event->key.keysym.sym;
      // SDL keycodes for F1 to F10, and for the digits, run consecutively, so subtracting the
      // first one gives the column.
      if (key >= SDLK_F1 && key <= SDLK_F10) {
        ChooseColumnKey(key - SDLK_F1);
      } else if (key >= SDLK_0 && key <= SDLK_9) {
        Play(key == SDLK_0 ? 9 : key - SDLK_1);  // the keys' order on the keyboard: 0 is the tenth
      } else if (key == SDLK_RIGHT || key == SDLK_LEFT) {
        MoveHighlight(key == SDLK_RIGHT ? 1 : -1);
      } else if (key == SDLK_DOWN) {
        // Plays the highlighted column; with none highlighted, CanPlay refuses -1.
        Play(column_);
      } else {
        // Keypad 1 selects type 0, keypad 0 type 1, and keypad 2 and 3 their own numbers; any
        // other key gives -1, which CanUseType refuses.
        const int type = key == SDLK_KP_1 ? 0 : key == SDLK_KP_0 ? 1 : key == SDLK_KP_2 ? 2 : key == SDLK_KP_3 ? 3 : -1;
        if (CanUseType(type)) SetCurrentCounterType(static_cast<std::uint8_t>(type));
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (input_asked_) SetCurrentColumn(GetColumn(event->motion.x, event->motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
      OnButtonDown(event->button);
      break;
    case SDL_MOUSEBUTTONUP:
      OnButtonUp(event->button);
      break;
    default:
      break;
  }
}

// The right button cycles counter types. A left press on a control only arms it, with a slash
// sound the first time it is armed. END GAME is always allowed; type buttons are allowed only
// while input is asked and the type is usable. A left press elsewhere plays the column under the
// pointer.
void InGameGlass::OnButtonDown(const SDL_MouseButtonEvent& button) {
  if (button.button == SDL_BUTTON_RIGHT) {
    if (input_asked_) SelectNextType();
    return;
  }
  if (button.button != SDL_BUTTON_LEFT) return;
  const int control = GetControlAtScreenPosition(button.x, button.y);
  if (control >= 0) {
    const bool allowed = control == kEndGame || (input_asked_ && CanUseType(control));
    if (control != pressed_control_ && allowed) {
      pressed_control_ = control;
      PlaySound(Sound::Slash);
    }
    return;
  }
  if (input_asked_) Play(GetColumn(button.x, button.y));
}

// Runs the armed control only if the button comes up over that same control, so sliding off before
// release cancels it.
void InGameGlass::OnButtonUp(const SDL_MouseButtonEvent& button) {
  if (button.button != SDL_BUTTON_LEFT) return;
  const int pressed = pressed_control_;
  pressed_control_ = -1;  // released wherever the button comes up
  if (pressed >= 0 && GetControlAtScreenPosition(button.x, button.y) == pressed) ExecuteControl(pressed);
}

// Type buttons play the machine sound even when the type cannot be used and the choice stays
// unchanged.
void InGameGlass::ExecuteControl(int control) {
  if (control >= kWhiteCounter && control <= kNeutralCounter) {
    if (CanUseType(control)) SetCurrentCounterType(static_cast<std::uint8_t>(control));
    PlaySound(Sound::Machine);
  } else if (control == kEndGame) {
    PlaySound(Sound::Machine);
    // Blocks this thread for 450 ms before the "leave" action is fired.
    SDL_Delay(kLeaveDelayMs);
    FireActionPerformed("leave");
  } else {
    LOGF("Unknown control ID: {}", control);
  }
}

void InGameGlass::SetPlayerLabels(std::string white, std::string black) {
  labels_ = {std::move(white), std::move(black)};
}

// Any result replaces the notice; going back to None also drops the review lines.
void InGameGlass::SetResult(Result result) {
  result_ = result;
  notice_.clear();
  if (result == Result::None) review_lines_.clear();
}

// Priority goes to a notice, then the round's result, then whose turn it is. The player's label is
// appended after ": " when it is not empty; a draw names no one.
std::string InGameGlass::GetStatusText() const {
  using Tovrel::Game::Res::Translate;
  const auto with_label = [this](const std::string& text, PlayerColour colour) {
    const std::string& label = labels_[Index(colour)];
    return label.empty() ? text : text + ": " + label;
  };
  if (!notice_.empty()) return notice_;
  switch (result_) {
    case Result::WhiteWins:
      return with_label(Translate("White wins"), PlayerColour::White);
    case Result::BlackWins:
      return with_label(Translate("Black wins"), PlayerColour::Black);
    case Result::Draw:
      return Translate("Draw");
    case Result::None:
      break;
  }
  return with_label(Translate(current_player_ == PlayerColour::White ? "White to play" : "Black to play"),
                    current_player_);
}

void InGameGlass::SetWatchers(int count, bool watching) {
  watchers_ = count;
  watching_ = watching;
}

std::string InGameGlass::GetWatchersText() const {
  using Tovrel::Game::Res::Translate;
  // Nothing is shown while the count is unknown (-1), or when nobody watches and this machine is a
  // player.
  if (watchers_ < 0 || (watchers_ == 0 && !watching_)) return {};
  // For a watcher the line reads "Watching: <white label> / <black label> - Watchers: 3", with the
  // fixed parts translated.
  const std::string count = fmt::format(fmt::runtime(Translate("Watchers: {}")), watchers_);
  // A watcher sees who plays whom as well: the status line names only the mover.
  return watching_ ? Translate("Watching") + ": " + labels_[0] + " / " + labels_[1] + " - " + count : count;
}

// Centres the status on x 400 within 480 units at scale 1.3. It is drawn at y 532 when the chat is
// shown and at 572 otherwise; a result is drawn in warm yellow instead of white.
void InGameGlass::RenderStatus() const {
  constexpr float kCentre = 400.0f, kRoom = 480.0f, kScale = 1.3f;
  const float y = status_above_chat_ ? 532.0f : 572.0f;
  const std::string text = GetStatusText();
  const float width = std::min(TextWidth(text, kScale), kRoom);
  const glm::vec3 colour = result_ == Result::None ? glm::vec3(1.0f) : glm::vec3(1.0f, 0.85f, 0.3f);
  RenderTextInWidth(text, kCentre - width / 2.0f, y, kScale, kRoom, colour);
}

void InGameGlass::SetColumnNotes(std::vector<ColumnNote> notes, std::string legend) {
  notes_ = std::move(notes);
  legend_ = std::move(legend);
}

// Draws review lines centred from y 522, one every 19 units. Then each column's note is centred
// under its light at y 128, within the light spacing less 4 units, and the legend goes at y 530.
// Notes beyond the column count are ignored and empty texts are skipped.
void InGameGlass::RenderNotes() const {
  constexpr float kReviewScale = 0.8f, kReviewRoom = 500.0f;
  for (std::size_t i = 0; i < review_lines_.size(); ++i) {
    const float width = std::min(TextWidth(review_lines_[i], kReviewScale), kReviewRoom);
    RenderTextInWidth(review_lines_[i], 400.0f - width / 2.0f, 522.0f + 19.0f * static_cast<float>(i), kReviewScale,
                      kReviewRoom, glm::vec3(1.0f, 0.85f, 0.3f));
  }
  if (notes_.empty()) return;
  constexpr float kScale = 0.9f, kY = 128.0f;
  const int columns = grid_->GetColumns();
  const float spacing = LightsWidth(columns) / static_cast<float>(columns - 1);
  for (std::size_t i = 0; i < notes_.size() && i < static_cast<std::size_t>(columns); ++i) {
    const std::string& text = notes_[i].text;
    if (text.empty()) continue;
    const float room = spacing - 4.0f;
    const float width = std::min(TextWidth(text, kScale), room);
    const float centre = static_cast<float>(i) * spacing + LightsLeft(columns);
    RenderTextInWidth(text, centre - width / 2.0f, kY, kScale, room, notes_[i].colour);
  }
  if (legend_.empty()) return;
  constexpr float kLegendScale = 0.75f, kRoom = 500.0f;
  const float width = std::min(TextWidth(legend_, kLegendScale), kRoom);
  RenderTextInWidth(legend_, 400.0f - width / 2.0f, 530.0f, kLegendScale, kRoom, glm::vec3(0.85f));
}

// Draws the panel through Glass::Render, then the texts, lamps, status and watchers on top, in
// that order.
void InGameGlass::Render() const {
  Glass::Render();
  const glm::vec3 white(1.0f);
  const std::string rules_name =
      LegacyResourceManager::GetInstance().GetText(GameRules::GetGameRuleName(rules_.gameRule));
  RenderText(rules_name, 83.0f, 40.0f, 1.7f, white);
  RenderText(score_texts_[0], 481.0f, 40.0f, 1.7f, white);
  RenderText(score_texts_[1], 709.0f, 40.0f, 1.7f, white);
  // The clock digits show only while a clock bit is lit, which needs a time limit. "mm:ss" is
  // split into minutes (characters 0–1) and seconds (characters 3–4), drawn in separate boxes.
  if ((lit_mask & (kWhiteTimeRunning | kBlackTimeRunning)) != 0) {
    const float middle = (GetTop() - GetBottom()) / 2.0f - 100.0f;
    const float rows[2] = {middle + 91.0f, middle + 179.0f};
    for (std::size_t i = 0; i < 2; ++i) {
      RenderText(time_texts_[i].substr(0, 2), 4.0f, rows[i], 1.7f, white);
      RenderText(time_texts_[i].substr(3, 2), 45.0f, rows[i], 1.7f, white);
    }
  }
  // The four type lamps light while input is asked and their type is usable; the END GAME lamp
  // lights while that control is pressed and armed.
  std::vector<LightBulb> lamps;
  for (int type = 0; type <= 3; ++type)
    lamps.push_back({728.0f, kTypeLampY[type], 48.0f, 48.0f, input_asked_ && CanUseType(type)});
  lamps.push_back({703.0f, 578.0f, 48.0f, 48.0f, pressed_control_ == kEndGame});
  RenderLightBulbs(lamps);
  RenderStatus();
  if (const std::string watchers = GetWatchersText(); !watchers.empty()) {
    RenderText(watchers, 83.0f, 64.0f, 1.0f, glm::vec3(1.0f, 0.85f, 0.3f));
  }
}

}  // namespace Tovrel::Zelvane::Client::GUI
