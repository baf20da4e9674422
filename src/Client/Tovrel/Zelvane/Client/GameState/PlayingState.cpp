/*
 * Runs the screen on which a game is played. The game is set up first (players, rules, optionally
 * network, watching, replay or a starting game). PreInitialize then builds the grid, its drawing
 * object and the HUD into the state's own scene, and OnEntry registers console commands and the
 * network handler, resets flags and clocks and starts the round. Each frame, Update counts down
 * `delay_` and the mover's clock, then Do either asks the mover (AwaitMove) or ends the pause
 * (EndOfPause). DropCounter feeds a move to the grid, history, players and adviser and starts a
 * pause. OnExit and Destroy release everything, including network, names and replay, so the next
 * game must be set up again.
 */
#include "Tovrel/Zelvane/Client/GameState/PlayingState.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <charconv>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/AI/AiPlayer.h"
#include "Tovrel/Zelvane/AI/PerfectPlay.h"
#include "Tovrel/Zelvane/Client/Console/Commands/GridCommands.h"
#include "Tovrel/Zelvane/Client/Console/Commands/PlayCommands.h"
#include "Tovrel/Zelvane/Client/GUI/InGameGlass.h"
#include "Tovrel/Zelvane/Client/GUI/ResignButton.h"
#include "Tovrel/Zelvane/Client/GUI/TextFieldKeys.h"
#include "Tovrel/Zelvane/Client/GameObject/C2DGridObject.h"
#include "Tovrel/Zelvane/Client/GameObject/C3DGridObject.h"
#include "Tovrel/Zelvane/Client/GameObject/ChatObject.h"
#include "Tovrel/Zelvane/Connect4Grid/LinesOfFour.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace Tovrel::Zelvane::Client::GameState {

using Connect4Grid::CounterType;

// Forwards to the HUD of the current game, so that a human player can be
// bound before the game (and its HUD) exists.
class PlayingState::HudInput : public IPlayerInput {
 public:
  // Between games there is no HUD, and the request is dropped.
  void AskPlayerInput(bool ask) override {
    if (hud) hud->AskPlayerInput(ask);
  }
  // Without a HUD no move is reported.
  bool GetPlayed(CounterType& type, int& column) override { return hud && hud->GetPlayed(type, column); }
  std::shared_ptr<GUI::InGameGlass> hud;
};

// `input_` is made once and handed out by GetPlayerInput; only its `hud` is swapped per game, so a
// human player bound earlier stays bound to whatever game is current.
PlayingState::PlayingState(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config,
                           std::function<int()> current_state, ScreenServices services)
    : scene_(scene),
      config_(config),
      current_state_(std::move(current_state)),
      services_(std::move(services)),
      own_scene_(std::make_unique<Tovrel::Game::Scene::SceneManager>()),
      input_(std::make_shared<HudInput>()) {}

std::shared_ptr<IPlayerInput> PlayingState::GetPlayerInput() const {
  return input_;
}

// `own_scene_` is reset only after Destroy, which still uses it.
PlayingState::~PlayingState() {
  DropReview();  // its worker reads the stop flag
  // The HUD and the grid object must go while the scene that lists them lives.
  own_scene_->RemoveAllObjects();
  Destroy();
  own_scene_.reset();
}

void PlayingState::SetNetworkGame(std::shared_ptr<Net::ClientSessionManager> net, std::string white_name,
                                  std::string black_name, bool resignable) {
  net_ = std::move(net);
  resignable_ = resignable;
  names_ = {std::move(white_name), std::move(black_name)};
}

const std::string& PlayingState::LocalName() const {
  // White is the local side unless White's player is distant; with no White player yet, names_[0]
  // is taken.
  const bool white_is_distant = slots_[0].player && slots_[0].player->GetPlayerType() == PlayerType::Distant;
  return names_[white_is_distant ? 1 : 0];
}

const std::string& PlayingState::OpponentName() const {
  // Compares addresses, not text, so the other entry is returned even when both players share a
  // name.
  return names_[&LocalName() == &names_[0] ? 1 : 0];
}

void PlayingState::SetSpectating(std::string own_name, int watchers) {
  spectator_name_ = std::move(own_name);
  watchers_ = watchers;
}

void PlayingState::SetPlayer(PlayerColour colour, std::shared_ptr<Player> player) {
  slots_[Index(colour)].player = std::move(player);
}

bool PlayingState::CreateGrid() {
  LOGI("In-Game: Creating game grid...");
  try {
    // The factory may throw for a rule it cannot build; that is logged and reported as false.
    grid_ = GridFactory::MakeGridForRules(rules_.gameRule);
  } catch (const std::exception& error) {
    LOGE("Grid creation failed: {}", error.what());
    return false;
  }
  // Read once per game: a change applies to the next game.
  if (*config_.Render3D) {
    LOGI("In-Game: Showing the 3D grid.");
    grid_object_ = std::make_shared<GameObject::C3DGridObject>(config_, services_.scene_size);
  } else {
    LOGI("In-Game: Showing the 2D grid.");
    grid_object_ = std::make_shared<GameObject::C2DGridObject>();
  }
  // The object gets the grid, then the grid gets the object as its renderer; Destroy undoes this
  // mutual link.
  if (!grid_object_->Create(grid_)) {
    LOGE("Grid object creation returned an error.");
    return false;
  }
  grid_->SetRenderGrid(grid_object_);
  if (*config_.SafeColours) {
    // Orange and blue: a pair that eyes without red or green cones still tell apart.
    grid_object_->SetCountersColor(CounterType::White, glm::vec3(0.9f, 0.6f, 0.0f));
    grid_object_->SetCountersColor(CounterType::Black, glm::vec3(0.0f, 0.45f, 0.7f));
  }
  grid_object_->SetShapes(*config_.Shapes);
  return true;
}

bool PlayingState::PreInitialize() {
  // This early return has nothing to release; each later failure calls Destroy so a half-built
  // game is torn down.
  if (!slots_[0].player || !slots_[1].player) {
    LOGE("Unable to start the game: a player is missing.");
    return false;
  }
  if (!CreateGrid()) {
    Destroy();
    LOGE("Unable to create the game grid.");
    return false;
  }
  // The state listens to the HUD's actions and passes them on through OnActionPerformed.
  hud_ = std::make_shared<GUI::InGameGlass>(config_, services_.scene_size, grid_, rules_);
  hud_->AddActionListener(this);
  hud_->SetGameRules(rules_);
  hud_->SetStatusAboveChat(IsNetworkGame());
  hud_->SetWatchers(watchers_, IsSpectating());
  // Binds the shared HudInput to this game's HUD, so a human player's moves come from it.
  input_->hud = hud_;
  if (!own_scene_->AddObject(hud_.get())) {
    Destroy();
    LOGE("Unable to load score object.");
    return false;
  }
  if (!own_scene_->AddObject(grid_object_.get()) || !own_scene_->AddObject(&hud_->GetNotesLayer())) {
    Destroy();
    LOGE("Not enough memory to add an object to the scene manager.");
    return false;
  }
  // Chat only in network games; the Resign button also needs the server's consent recorded in
  // `resignable_`.
  if (net_) CreateChat();
  if (net_ && resignable_) CreateResignButton();
  return true;
}

void PlayingState::CreateResignButton() {
  // The button's action sends "resign" only while the game is still playable.
  resign_button_ = std::make_shared<GUI::ResignButton>(services_.scene_size, [this] {
    if (net_ && IsPlayable()) net_->Send(Net::Action::Resign, {});
  });
  // A refused button leaves the game running without it.
  if (!own_scene_->AddObject(resign_button_.get())) {
    LOGW("The Resign button could not be made; the console's Resign command still works.");
    resign_button_.reset();
  }
}

void PlayingState::CreateChat() {
  // A watcher's chat has no opponent: it is the watchers'.
  const std::string own = IsSpectating() ? spectator_name_ : LocalName();
  const std::string opponent = IsSpectating() ? std::string() : OpponentName();
  // A maker set by SetChatMaker replaces the default ChatObject; a maker returning null leaves the
  // game without a chat.
  chat_ =
      chat_maker_ ? chat_maker_(net_, own, opponent) : std::make_shared<GameObject::ChatObject>(net_, own, opponent);
  if (!chat_) return;
  if (!own_scene_->AddObject(chat_.get())) {
    // The game keeps its connection: scores, time-outs and the opponent's
    // leaving still count without a chat.
    LOGW("Chat creation failed; Chat will be disabled for now.");
    chat_.reset();
    return;
  }
  // The chat becomes a console command only once the scene has accepted it.
  config_.GetRoot()->AddCommand(chat_);
}

void PlayingState::RemoveChat() {
  if (!chat_) return;
  // The chat is released even when its command was not found.
  if (!config_.GetRoot()->RemoveCommand(chat_->GetName()))
    LOGE("Chat command was not found, so it could not be removed.");
  chat_.reset();
}

std::shared_ptr<Tovrel::Console::CommandList> PlayingState::FindGridCommandList() const {
  auto list = config_.GetRoot()->FindCommandList("Grid");
  if (!list) LOGW("Grid command list not found in console.");
  return list;
}

// Without the "Grid" list, none of the commands are added, including the root ones (Board, Drop,
// Hint, Analysis, Review).
void PlayingState::AddGridCommands() {
  auto list = FindGridCommandList();
  if (!list) return;
  check_command_ = std::make_shared<Console::Commands::CheckGrid>(grid_, grid_object_, current_state_);
  dump_command_ = std::make_shared<Console::Commands::DumpGrid>(grid_);
  list->AddCommand(check_command_);
  list->AddCommand(dump_command_);
  // Board and Drop read `hud_` when run, not when made; RemoveGridCommands in OnExit takes them
  // away before Destroy clears the HUD.
  board_command_ = std::make_shared<Console::Commands::ShowBoard>(grid_, [this] { return hud_->GetStatusText(); });
  drop_command_ =
      std::make_shared<Console::Commands::DropCounter>([this](int column) { return hud_->PlayColumn(column); });
  config_.GetRoot()->AddCommand(board_command_);
  config_.GetRoot()->AddCommand(drop_command_);
  hint_command_ = std::make_shared<Console::Commands::Hint>([this] { return AskHint(); });
  config_.GetRoot()->AddCommand(hint_command_);
  analysis_command_ = std::make_shared<Console::Commands::Analysis>([this] { return analysis_on_; },
                                                                    [this](bool on) { return SetAnalysis(on); });
  config_.GetRoot()->AddCommand(analysis_command_);
  review_command_ = std::make_shared<Console::Commands::Review>([this] { return StartReview(); });
  config_.GetRoot()->AddCommand(review_command_);
}

void PlayingState::RemoveGridCommands() {
  // Removal goes by name and tolerates commands that were never added.
  if (auto list = config_.GetRoot()->FindCommandList("Grid")) {
    list->RemoveCommand("Check");
    list->RemoveCommand("Dump");
  }
  config_.GetRoot()->RemoveCommand("Board");
  config_.GetRoot()->RemoveCommand("Drop");
  config_.GetRoot()->RemoveCommand("Hint");
  config_.GetRoot()->RemoveCommand("Analysis");
  config_.GetRoot()->RemoveCommand("Review");
  hint_command_.reset();
  analysis_command_.reset();
  review_command_.reset();
  check_command_.reset();
  dump_command_.reset();
  board_command_.reset();
  drop_command_.reset();
}

void PlayingState::SetStartingGame(SavedGame game) {
  // Calling this before PreInitialize makes CreateGrid build the grid for the saved round's rule.
  rules_ = game.record.rules;
  starting_game_ = std::move(game);
}

void PlayingState::OnEntry() {
  // OnEntry needs a successful PreInitialize; otherwise "error" fires and nothing is registered.
  if (!grid_ || !hud_ || !scene_.AddObject(this)) {
    LOGE("Could not initialize Playing state.");
    services_.ShowMessage(Tovrel::Game::Res::Translate("The game could not be started."));
    FireActionPerformed("error");
    return;
  }
  AddGridCommands();
  // The handler's id is kept so Destroy can remove it.
  if (net_)
    handler_ = net_->AddMessagesHandler([this](Net::Session* session, Net::Action action, const Net::ActionArgs& args) {
      OnReceiveMessage(session, action, args);
    });
  game_ended_ = false;
  opponent_away_ = false;
  // Local games and replays get an adviser for hints and the analysis; network games get none.
  if (!net_) {
    adviser_ = std::make_shared<AI::PerfectPlayer>();
    adviser_->ServeAsAdviser();
    adviser_->EstimateColumns(analysis_on_);
  }
  hint_asked_ = advice_pending_ = false;
  last_hint_ = -1;
  delay_ = 0;
  last_dropper_ = -1;
  refusal_logged_ = false;
  distant_time_out_ = round_timed_out_ = false;
  // A turn limit takes precedence when setting the first clocks: with turnTimeLimit 30 and
  // roundTimeLimit 300, both clocks start at 30.
  turn_limited_ = rules_.turnTimeLimit > 0;
  round_limited_ = rules_.roundTimeLimit > 0;
  ResetClocks(turn_limited_ ? rules_.turnTimeLimit : (round_limited_ ? rules_.roundTimeLimit : 0.0f));
  ShowClocks();
  slots_[0].score = slots_[1].score = 0;
  StartRound();
  hud_->SetPlayerLabels(PlayerLabel(PlayerColour::White), PlayerLabel(PlayerColour::Black));
  hud_->speak = [this](const std::string& text) { services_.Speak(text); };
  // A replay or a starting game builds its own position from here, instead of asking the first
  // mover.
  if (replay_) {
    ShowReplayRound();
    return;
  }
  if (starting_game_) {
    ReplayStartingGame();
    return;
  }
  hud_->SetScore(PlayerColour::White, 0);
  hud_->SetScore(PlayerColour::Black, 0);
  hud_->SetCurrentPlayer(mover_);
  services_.Speak(hud_->GetStatusText());
  // The opening turn point is noted before the mover is asked, so undo can come back to it.
  history_.NoteTurn(CurrentPoint(false));
  Mover().player->OnPlay();
}

std::string PlayingState::PlayerLabel(PlayerColour colour) const {
  const std::string& name = names_[Index(colour)];
  // In network games and replays, a known name wins over a type label.
  if ((net_ || replay_) && !name.empty()) return name;
  const Player* player = slots_[Index(colour)].player.get();
  // The perfect player is tested before AiPlayer so it gets its own label.
  if (dynamic_cast<const AI::PerfectPlayer*>(player)) return Tovrel::Game::Res::Translate("Computer (perfect)");
  if (const auto* computer = dynamic_cast<const AI::AiPlayer*>(player)) {
    constexpr const char* kStrengths[3] = {"Computer (easy)", "Computer (medium)", "Computer (expert)"};
    // The difficulty is reduced modulo 3 to pick one of the three labels: 1 gives "Computer
    // (medium)", 4 also gives it.
    return Tovrel::Game::Res::Translate(kStrengths[static_cast<int>(computer->GetDifficulty()) % 3]);
  }
  // Other players fall back to the name, which may be empty.
  return player && player->GetPlayerType() == PlayerType::Human ? Tovrel::Game::Res::Translate("Human") : name;
}

void PlayingState::ShowResult(GUI::InGameGlass::Result result) {
  hud_->SetResult(result);
  services_.Speak(hud_->GetStatusText());
  grid_object_->MarkCells(Connect4Grid::FindLinesOfFour(*grid_));
}

void PlayingState::StartRound() {
  // The order matters: players get the rules and White is marked, the grid starts with the
  // starting colour, the history restarts, the mover is read from the grid, then the players
  // start. Both players must be set, since they are dereferenced.
  if (hud_) hud_->SetResult(GUI::InGameGlass::Result::None);
  slots_[0].player->SetGameRules(rules_, true);
  slots_[1].player->SetGameRules(rules_, false);
  grid_->StartRound(rules_.whitesStart);
  history_.StartRound(rules_);
  mover_ = GetCurrentPlayer();
  slots_[0].player->StartRound();
  slots_[1].player->StartRound();
  if (adviser_) {
    adviser_->SetGameRules(rules_, true);
    adviser_->StartRound();
  }
  // The position changed, so a review under way is dropped and the overlay is asked for again.
  DropReview();
  FollowPosition();
}

void PlayingState::OnExit() {
  // Commands go first, since their lambdas reach the HUD and adviser.
  RemoveGridCommands();
  adviser_.reset();  // stops its search
  DropReview();
  scene_.RemoveObject(this);
  Destroy();
}

bool PlayingState::Initialize() {
  // Only checks what PreInitialize built; nothing is created here.
  return grid_ && grid_object_ && slots_[0].player && slots_[1].player;
}

void PlayingState::Destroy() {
  // The scene lists the chat: it goes before the chat is released.
  own_scene_->RemoveAllObjects();
  RemoveChat();
  resign_button_.reset();
  resignable_ = false;
  // The grid holds its object as renderer and the object holds the grid.
  if (grid_) grid_->SetRenderGrid(nullptr);
  if (grid_object_) grid_object_->Release();
  input_->hud.reset();
  grid_.reset();
  grid_object_.reset();
  hud_.reset();
  slots_[0].player.reset();
  slots_[1].player.reset();
  // A network game's connection and names are its own: the next game is
  // local unless it is set up again.
  if (net_ && handler_) net_->RemoveMessagesHandler(*handler_);
  handler_.reset();
  net_.reset();
  names_ = {};
  replay_.reset();
  cursor_.reset();
  spectator_name_.clear();
  watchers_ = -1;
}

PlayerColour PlayingState::GetCurrentPlayer() const {
  // With no grid, Black is reported.
  return grid_ && grid_->IsWhitesTurn() ? PlayerColour::White : PlayerColour::Black;
}

void PlayingState::ResetClocks(float seconds) {
  slots_[0].time_left = slots_[1].time_left = seconds;
}

void PlayingState::ShowClocks() {
  hud_->SetPlayerTimeLeft(PlayerColour::White, slots_[0].time_left);
  hud_->SetPlayerTimeLeft(PlayerColour::Black, slots_[1].time_left);
}

void PlayingState::Update(float delta_time) {
  // `delay_` states: above 0 a pause is counting, -1 the pause just ended (Do calls EndOfPause), 0
  // a move is awaited. With a 0.5 s pause and 0.2 s frames: 0.5, 0.3, 0.1, -0.1, which is set to
  // exactly -1 so Do's test matches.
  if (delay_ > 0) {
    delay_ -= delta_time;
    if (delay_ <= 0) delay_ = -1;
  } else if (delay_ == 0 && (turn_limited_ || round_limited_) && hud_ && !ClocksStopped()) {
    Slot& mover = Mover();
    // The time is shown before it is reduced. Once below zero it stays there and shows 0;
    // AwaitMove reads below zero as out of time.
    if (mover.time_left >= 0) {
      hud_->SetPlayerTimeLeft(mover_, mover.time_left);
      mover.time_left -= delta_time;
    } else {
      hud_->SetPlayerTimeLeft(mover_, 0);
    }
  }
  // The button shows only while moves can still be sent.
  if (resign_button_) resign_button_->SetShown(IsPlayable());
  if (advice_pending_ && adviser_ && hud_) CollectAdvice();
  if (review_.valid()) CollectReview();
  own_scene_->UpdateObjects(delta_time);
}

void PlayingState::Do() {
  // In a replay no one is asked to move.
  if (!grid_ || !Mover().player || replay_) return;
  if (!IsPlayable()) {
    // The HUD stops taking input once the opponent has left or the connection is lost.
    hud_->AskPlayerInput(false);
    return;
  }
  if (delay_ == 0)
    AwaitMove();
  else if (delay_ == -1)
    EndOfPause();
}

void PlayingState::AwaitMove() {
  Slot& mover = Mover();
  // Both flags read the same clock; which limit is set decides whether running out ends the turn
  // or the round.
  const bool turn_over = turn_limited_ && mover.time_left < 0;
  const bool round_over = round_limited_ && mover.time_left < 0;
  CounterType type = CounterType::None;
  int column = -1;
  if (mover.player->GetPlayed(type, column, turn_over, round_over)) {
    // A refused move is asked for again, not retried every step.
    if (!DropCounter(column, type)) mover.player->OnPlay();
    return;
  }
  // A distant player's time-out comes only from the server's message, never from the local clock
  // of that player.
  const bool distant = mover.player->GetPlayerType() == PlayerType::Distant;
  if (distant && distant_time_out_) {
    distant_time_out_ = false;
    RoundTimeOut();
  } else if (turn_over && !distant) {
    TurnTimeOut();
  } else if (round_over && !distant) {
    RoundTimeOut();
  }
}

void PlayingState::EndOfPause() {
  // Scores reach the HUD only after the pause, so the result stays on screen first.
  delay_ = 0;
  hud_->SetScore(PlayerColour::White, slots_[0].score);
  hud_->SetScore(PlayerColour::Black, slots_[1].score);
  // Only a full grid or a declared round time-out ends the round: the server
  // and the opponent see both the same way. (A turn time-out's random move
  // does not end it, even with a round limit.)
  if (grid_->IsGameOver() || round_timed_out_) {
    round_timed_out_ = false;
    LOGI("In-Game: Game over.");
    // Each new round gives the first move to the other colour.
    rules_.whitesStart = !rules_.whitesStart;
    StartRound();
    // The round clock restarts only with a new round; a turn clock restarts every turn.
    if (round_limited_) ResetClocks(rules_.roundTimeLimit);
  }
  mover_ = GetCurrentPlayer();
  if (turn_limited_) ResetClocks(rules_.turnTimeLimit);
  ShowClocks();
  hud_->SetCurrentPlayer(mover_);
  services_.Speak(hud_->GetStatusText());
  history_.NoteTurn(CurrentPoint(false));
  Mover().player->OnPlay();
}

bool PlayingState::DropCounter(int column, CounterType type) {
  LOGI("In-Game: Drop counter {} in column {}.", static_cast<int>(type), column + 1);
  // The range is checked before the cast to uint8: a column of 300 would otherwise wrap to 44.
  if (column < 0 || column >= grid_->GetColumns() || !grid_->CanDropCounter(type, static_cast<std::uint8_t>(column))) {
    // The refusal is logged once, until a valid drop clears the flag.
    if (!refusal_logged_) LOGW("In-Game: Invalid column.");
    refusal_logged_ = true;
    return false;
  }
  refusal_logged_ = false;
  // The highlight is cleared when the dropping colour changes; `last_dropper_` starts at -1, so
  // the first drop always clears it.
  if (last_dropper_ != static_cast<int>(mover_)) {
    last_dropper_ = static_cast<int>(mover_);
    grid_object_->ClearHightlight();
  }
  // The grid, history, speech, both players and the adviser all hear of the move before the
  // overlay is refreshed.
  grid_->DropCounter(type, static_cast<std::uint8_t>(column));
  history_.NoteMove({type, static_cast<std::uint8_t>(column)});
  services_.Speak(fmt::format(
      fmt::runtime(Tovrel::Game::Res::Translate(mover_ == PlayerColour::White ? "White plays in column {}"
                                                                              : "Black plays in column {}")),
      column + 1));
  slots_[0].player->OnDropCounter(type, column);
  slots_[1].player->OnDropCounter(type, column);
  if (adviser_) adviser_->OnDropCounter(type, column);
  FollowPosition();
  hud_->AskPlayerInput(false);
  if (services_.flash_window) services_.flash_window();
  // Every drop pauses; a drop that ends the round adds its points, sends them in network games and
  // replaces the pause with the longer one.
  delay_ = kDropPause;
  if (grid_->IsGameOver()) {
    slots_[0].score += grid_->GetPlayerPoints(PlayerColour::White);
    slots_[1].score += grid_->GetPlayerPoints(PlayerColour::Black);
    ShowResult(GridResult());
    if (net_) SendScore();
    delay_ = kRoundOverPause;
    // The round's final point is noted so undo can return to the finished grid.
    history_.NoteTurn(CurrentPoint(true));
    // The review starts by itself only for classic local rounds while the analysis is on.
    if (analysis_on_ && !net_ && rules_.gameRule == GameRule::Classic) StartReview();
  }
  return true;
}

GUI::InGameGlass::Result PlayingState::GridResult() const {
  // The higher points total wins; equal totals are a draw.
  const int white = grid_->GetPlayerPoints(PlayerColour::White), black = grid_->GetPlayerPoints(PlayerColour::Black);
  return white > black   ? GUI::InGameGlass::Result::WhiteWins
         : black > white ? GUI::InGameGlass::Result::BlackWins
                         : GUI::InGameGlass::Result::Draw;
}

void PlayingState::TurnTimeOut() {
  LOGI("In-Game: Turn time-out.");
  std::vector<std::pair<int, CounterType>> moves;
  // Tries counter types 0 to 3 in every column: with 7 columns and 2 types each grid accepts,
  // there are 14 candidates, one picked uniformly.
  for (int column = 0; column < grid_->GetColumns(); ++column)
    for (int type = 0; type <= 3; ++type)
      if (grid_->CanDropCounter(static_cast<CounterType>(type), static_cast<std::uint8_t>(column)))
        moves.emplace_back(column, static_cast<CounterType>(type));
  // A grid that accepts nothing gets no move.
  if (moves.empty()) return;
  const auto& [column, type] = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random_)];
  DropCounter(column, type);
}

void PlayingState::RoundTimeOut() {
  LOGI("In-Game: Round time-out.");
  hud_->AskPlayerInput(false);
  // The mover loses a point. `round_timed_out_` makes EndOfPause start a new round although the
  // grid is not over.
  Mover().score -= 1;
  round_timed_out_ = true;
  // Out of time, the player on move loses the round.
  ShowResult(mover_ == PlayerColour::White ? GUI::InGameGlass::Result::BlackWins : GUI::InGameGlass::Result::WhiteWins);
  // A watcher reports nothing to the server.
  if (net_ && !IsSpectating()) {
    net_->Send(Net::Action::RoundTimeOut, {});
    SendScore();
  }
  delay_ = kTimeOutPause;
}

void PlayingState::SendScore() const {
  if (!net_ || IsSpectating()) return;
  LOGI("In-Game: Send score {} for whites, {} for blacks.", slots_[0].score, slots_[1].score);
  // Both scores travel as decimal text, e.g. "3" and "-1".
  net_->Send(Net::Action::Score,
             {{"whites", std::to_string(slots_[0].score)}, {"blacks", std::to_string(slots_[1].score)}});
}

void PlayingState::OnReceiveMessage(Net::Session*, Net::Action action, const Net::ActionArgs& args) {
  // Messages before a game is set up are ignored.
  if (!grid_ || !Mover().player) return;
  if (action == Net::Action::Watchers) return ShowWatchers(args);
  // The end of a watched game matters only to a watcher.
  if (action == Net::Action::Unwatch && IsSpectating()) {
    LOGI("In-Game: The watched game is over.");
    game_ended_ = true;
    return;
  }
  // The server stops both clocks while either player's connection is down.
  if (action == Net::Action::Away || action == Net::Action::Back) opponent_away_ = action == Net::Action::Away;
  if (action == Net::Action::LeaveGame || action == Net::Action::Logout) {
    LOGI("In-Game: {}", action == Net::Action::LeaveGame ? "The opponent has left the game." : "Logged out.");
    game_ended_ = true;
    return;
  }
  // The server sends it only once it has checked the distant player's clock;
  // AwaitMove applies it when that player is to move and its earlier moves
  // are played.
  if (action == Net::Action::RoundTimeOut && round_limited_) distant_time_out_ = true;
}

void PlayingState::ShowWatchers(const Net::ActionArgs& args) {
  const auto count = args.find("count");
  if (count == args.end()) return;
  int value = -1;
  // The whole text must be a number: "12a" and "-3" are rejected, and a missing "count" changes
  // nothing.
  const auto [end, error] = std::from_chars(count->second.data(), count->second.data() + count->second.size(), value);
  if (error != std::errc() || end != count->second.data() + count->second.size() || value < 0) return;
  // Only a changed count is logged.
  if (value != watchers_) LOGI("In-Game: {} watching.", value);
  watchers_ = value;
  hud_->SetWatchers(watchers_, IsSpectating());
}

bool PlayingState::ClocksStopped() const {
  // A replay never runs clocks; a network game stops them once it ends, the opponent is away or
  // the connection closes.
  return replay_ || (net_ && (game_ended_ || opponent_away_ || net_->IsClosed()));
}

void PlayingState::SetReconnecting(bool reconnecting) {
  if (chat_) chat_->Channel().SetReconnecting(reconnecting);
}

bool PlayingState::IsPlayable() const {
  // A local game is always playable.
  return !net_ || (!game_ended_ && !net_->IsClosed());
}

void PlayingState::Render() const {
  own_scene_->RenderObjects();
}

void PlayingState::OnEvent(SDL_Event* event) {
  // H asks for a hint (Ctrl+H comes through the frame's own keys), A
  // switches the analysis.
  const bool plain_key = event->type == SDL_KEYDOWN && event->key.repeat == 0 &&
                         (event->key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI)) == 0;
  // A held arrow runs through the replay.
  if (replay_ && event->type == SDL_KEYDOWN &&
      OnReplayKey(event->key.keysym.sym, event->key.keysym.mod, event->key.repeat != 0))
    return;
  // The replay's keys are tried first, so in a replay H still reaches the hint.
  if (plain_key && event->key.keysym.sym == SDLK_h) {
    AskHint();
    return;
  }
  // The analysis toggle is refused in network games, which have no adviser.
  if (plain_key && event->key.keysym.sym == SDLK_a && !net_) {
    SetAnalysis(!analysis_on_);
    return;
  }
  // A network game's Ctrl+V belongs to the chat.
  const bool paste = event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_v &&
                     (event->key.keysym.mod & KMOD_CTRL) != 0 && !event->key.repeat;
  // Pasting is only for local play, not replays, and only when `on_paste` is set.
  if (paste && !net_ && !replay_ && on_paste) {
    on_paste(GUI::ClipboardText());
    return;
  }
  // Anything not taken above goes to the HUD, grid, chat and button through the state's own scene.
  own_scene_->OnEvent(event);
}

}  // namespace Tovrel::Zelvane::Client::GameState
