/*
 * Drives the online lobby: two glass panels, one for the room list and one for the room the player
 * sits in, share sixteen control ids whose focus, keys, clicks and wheel turn into calls on
 * LobbyModel, which holds rooms, users, chat and quick match, and on GamesBrowser, which lists a
 * user's past games in place of the rooms. The constructor gives LobbyModel callbacks for sounds,
 * messages, screen actions and beeps. OnEntry resets both models and registers a handler that
 * offers each server message to the games list first, then to the lobby. While the rules screen is
 * open, Update, OnEvent and Render go to it instead, and its "validate" action creates a room.
 */
#include "Tovrel/Zelvane/Client/GameState/InternetMenuState.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "Tovrel/Game/OS/OS.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/SoundSample.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Platform.h"
#include "Tovrel/Zelvane/Client/GUI/TextFieldKeys.h"
#include "Tovrel/Zelvane/Client/GameState/RulesMenuState.h"
#include "Tovrel/Zelvane/Client/ScreenModel/Settings.h"

namespace Tovrel::Zelvane::Client::GameState {

namespace {

using Tovrel::Game::Res::LegacyResourceManager;
using Tovrel::Game::Res::Translate;
constexpr int kControlCount = 16;
// One list row is 16 glass units tall, and a room-list arrow scrolls by one row.
constexpr int kRowPixels = 16;
// The lists' windows, glass units from the top.
constexpr float kRoomsTop = 64, kRoomsBottom = 168, kRoomsLeft = 25, kRoomsRight = 630;
constexpr float kUsersTop = 252, kUsersBottom = 420, kUsersLeft = 494, kUsersRight = 638;
constexpr float kRatingScale = 0.8f;
// Visible heights in glass units: 104 for rooms and 168 for users, so six room rows fit (104 /
// 16).
constexpr int kRoomsVisible = static_cast<int>(kRoomsBottom - kRoomsTop);
constexpr int kUsersVisible = static_cast<int>(kUsersBottom - kUsersTop);
constexpr std::size_t kChatRows = 11;
constexpr std::size_t kInputVisible = 34;  // code points of the input line on screen
// Bits of the room panel's lit mask set from the model's ready flags, not from focus.
constexpr std::uint32_t kWhiteReadyLight = 0x8000, kBlackReadyLight = 0x10000;

// Indexed by LobbySound's value, as Play casts the sound to int; index 5 is the slash that
// PlaySlash plays.
const char* const kSoundNames[6] = {"Sounds/GUI/Internet Menu/New Message.wav",
                                    "Sounds/GUI/Internet Menu/New Player.wav",
                                    "Sounds/GUI/Internet Menu/Player Exit.wav",
                                    "Sounds/GUI/Internet Menu/Create Room.wav",
                                    "Sounds/GUI/Machine.wav",
                                    "Sounds/GUI/Slash.wav"};

// Names are told apart without regard to ASCII case, as the server does.
bool SameText(const std::string& a, const std::string& b) {
  // std::equal with both ends compares the lengths too, so names of different length never match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The shown name of the rules a list of games names by their system name.
const char* RuleName(const std::string& variant) {
  // Tries every rule up to Special; a name none of them has is shown as given.
  for (int rule = 0; rule <= static_cast<int>(GameRule::Special); ++rule)
    if (variant == GameRules::GetGameRuleSystemName(static_cast<GameRule>(rule)))
      return GameRules::GetGameRuleName(static_cast<GameRule>(rule));
  return variant.c_str();
}

// Events that count as the player being present, passed on to LobbyModel::NoteActivity: keys,
// mouse motion and presses, and the window being shown, maximised, restored or focused.
bool IsActivity(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
      return true;
    case SDL_WINDOWEVENT:
      return event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
             event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
    default:
      return false;
  }
}

// Every spot light of the lobby: those of both panels first, then the
// outside panel's, then the room panel's (each panel adds its own in order).
enum Panels : unsigned { kOutside = 1, kInside = 2, kBoth = kOutside | kInside };
struct PanelSpot {
  GUI::Glass::SpotLightRow spot;
  unsigned panels;
};
// Each row is added, in table order, to every panel its mask names; the twelve kBoth rows come
// first, so they take the same spot indices on both panels.
constexpr PanelSpot kLights[] = {
    {{54.61f, 235.52f, 480}, kBoth},
    {{75.09f, 404.48f, 0}, kBoth},
    {{184.32f, 404.48f, 0}, kBoth},
    {{314.03f, 404.48f, 0}, kBoth},
    {{81.92f, 286.72f, 224}, kBoth},
    {{245.76f, 337.92f, 224}, kBoth},
    {{375.47f, 286.72f, 224}, kBoth},
    {{430.08f, 399.36f, 0}, kBoth},
    {{532.48f, 235.52f, 0}, kBoth},
    {{546.13f, 281.6f, 0}, kBoth},
    {{552.96f, 384, 0}, kBoth},
    {{320.85f, 476.16f, 0}, kBoth},
    {{54.61f, 25.6f, 31}, kOutside},
    {{116.05f, 56.32f, 0}, kOutside},
    {{293.55f, 56.32f, 0}, kOutside},
    {{450.56f, 56.32f, 0}, kOutside},
    {{580.27f, 56.32f, 0}, kOutside},
    {{68.27f, 92.16f, 7}, kOutside},
    {{163.84f, 92.16f, 7}, kOutside},
    {{279.89f, 92.16f, 7}, kOutside},
    {{443.73f, 92.16f, 7}, kOutside},
    {{580.27f, 92.16f, 7}, kOutside},
    {{68.27f, 138.24f, 7}, kOutside},
    {{163.84f, 138.24f, 7}, kOutside},
    {{279.89f, 138.24f, 7}, kOutside},
    {{443.73f, 138.24f, 7}, kOutside},
    {{580.27f, 138.24f, 7}, kOutside},
    {{457.39f, 184.32f, 0}, kOutside},
    {{607.57f, 184.32f, 0}, kOutside},
    {{68.27f, 25.6f, 31}, kInside},
    {{109.23f, 61.44f, 0}, kInside},
    {{215, 64, 0}, kInside},
    {{320, 61.95f, 0}, kInside},
    {{430, 62.46f, 0}, kInside},
    {{543, 58.88f, 0}, kInside},
    {{95.57f, 102.4f, 0}, kInside},
    {{215, 102.91f, 0}, kInside},
    {{320, 99.84f, 0}, kInside},
    {{425, 104.96f, 0}, kInside},
    {{539.31f, 102.4f, kWhiteReadyLight}, kInside},
    {{559.79f, 97.28f, kWhiteReadyLight}, kInside},
    {{587.09f, 102.4f, kWhiteReadyLight}, kInside},
    {{607.57f, 97.28f, kWhiteReadyLight}, kInside},
    {{109.23f, 148.48f, 0}, kInside},
    {{217, 150.53f, 0}, kInside},
    {{319, 146.94f, 0}, kInside},
    {{424, 148.99f, 0}, kInside},
    {{539.31f, 146.43f, kBlackReadyLight}, kInside},
    {{559.79f, 144.9f, kBlackReadyLight}, kInside},
    {{587.09f, 141.31f, kBlackReadyLight}, kInside},
    {{607.57f, 145.41f, kBlackReadyLight}, kInside},
    {{457.39f, 184.32f, 0}, kInside},
    {{600.75f, 184.32f, 0}, kInside},
};

}  // namespace

// model_ needs net_ and the events, and games_ takes *net_, so both are made in the body once the
// members are set.
InternetMenuState::InternetMenuState(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config,
                                     ScreenServices services, std::shared_ptr<Net::ClientSessionManager> net)
    : scene_(scene),
      config_(config),
      services_(std::move(services)),
      net_(std::move(net)),
      handler_(net_->NoHandler()),
      outside_(config, services_.scene_size),
      inside_(config, services_.scene_size) {
  LobbyEvents events;
  events.play = [this](LobbySound sound) { Play(sound); };
  events.show_message = [this](const std::string& text) { services_.ShowMessage(Translate(text)); };
  events.fire = [this](const std::string& action) { FireActionPerformed(action); };
  events.beep = [] { Tovrel::Game::OS::EmitBeep(); };
  model_ = std::make_unique<LobbyModel>(net_, std::move(events));
  model_->SetRoomListPixels(kRoomsVisible);
  games_ = std::make_unique<ScreenModel::GamesBrowser>(*net_);
}

InternetMenuState::~InternetMenuState() {
  if (registered_) net_->RemoveMessagesHandler(handler_);
}

bool InternetMenuState::Initialize() {
  auto& resources = LegacyResourceManager::GetInstance();
  const auto controls = resources.LoadImage("Textures/GUI/Internet Menu/Internet Controls.png");
  outside_.Initialize(resources.LoadTexture("Textures/GUI/Internet Menu/Internet Glass 1.png", false), controls);
  inside_.Initialize(resources.LoadTexture("Textures/GUI/Internet Menu/Internet Glass 2.png", false), controls);
  selection_bar_ = resources.LoadTexture("Textures/GUI/Internet Menu/Extra/Selection Bar.png", true);
  ready_ = resources.LoadTexture("Textures/GUI/Internet Menu/Extra/Ready.png", true);
  chatting_ = resources.LoadTexture("Textures/GUI/Internet Menu/Status/Chatting.png", true);
  playing_ = resources.LoadTexture("Textures/GUI/Internet Menu/Status/Playing.png", true);
  away_ = resources.LoadTexture("Textures/GUI/Internet Menu/Status/AFK.png", true);
  for (int i = 0; i < 6; ++i) {
    // A missing sound leaves the lobby silent there, not unusable.
    try {
      sounds_[i] = resources.LoadSound(kSoundNames[i]);
    } catch (const std::exception& e) {
      LOGW("{}", e.what());
    }
  }
  for (const PanelSpot& light : kLights) {
    if (light.panels & kOutside) outside_.AddSpotLights({&light.spot, 1});
    if (light.panels & kInside) inside_.AddSpotLights({&light.spot, 1});
  }
  // The rules screen is built here and answers through OnActionPerformed; this state hands it
  // Update, OnEvent and Render while rules_open_ is set.
  rules_menu_ = std::make_shared<RulesMenuState>(scene_, config_, services_);
  rules_menu_->Initialize();
  rules_menu_->AddActionListener(this);
  model_->Reset(std::chrono::steady_clock::now());
  rules_open_ = false;
  focus_ = kInput;
  UpdateLights();
  return true;
}

void InternetMenuState::Destroy() {
  if (rules_menu_) rules_menu_->Destroy();
  rules_menu_.reset();
  outside_.Free();
  inside_.Free();
  selection_bar_.reset();
  ready_.reset();
  chatting_.reset();
  playing_.reset();
  away_.reset();
  for (auto& sound : sounds_) sound.reset();
}

void InternetMenuState::OnEntry() {
  model_->Reset(std::chrono::steady_clock::now());
  games_->Close();
  rules_open_ = false;
  focus_ = kInput;
  UpdateLights();
  logged_out_ = false;
  // A Logout from the server is remembered so that Do does not treat the closed session as a
  // silent end.
  handler_ = net_->AddMessagesHandler([this](Net::Session*, Net::Action action, const Net::ActionArgs& args) {
    if (action == Net::Action::Logout) logged_out_ = true;
    // The list of games tells its own refusals in the player's language.
    if (!games_->OnMessage(action, args)) model_->OnReceiveMessage(action, args);
  });
  registered_ = true;
  if (!scene_.AddObject(this)) LOGE("Could not add the main menu object to the scene manager.");
}

void InternetMenuState::Do() {
  // When the session closed with no Logout message, the model is sent an empty Logout once, so it
  // reacts as it would to the server's.
  if (logged_out_ || !net_->IsClosed()) return;
  logged_out_ = true;
  LOGW("The connection to the server ended without a word.");
  model_->OnReceiveMessage(Net::Action::Logout, {});
}

void InternetMenuState::OnExit() {
  scene_.RemoveObject(this);
  if (registered_) net_->RemoveMessagesHandler(handler_);
  registered_ = false;
}

void InternetMenuState::Play(LobbySound sound) const {
  // Slots whose sound failed to load stay empty and play nothing.
  if (const auto& sample = sounds_[static_cast<int>(sound)]) sample->Play();
}

void InternetMenuState::PlaySlash() const {
  if (sounds_[5]) sounds_[5]->Play();
}

void InternetMenuState::UpdateLights() {
  // A negative focus lights no control.
  const std::uint32_t focus = focus_ >= 0 ? 1u << focus_ : 0;
  outside_.lit_mask = focus;
  // The quick match's bit is the room panel's White-ready light: that panel
  // has no quick match.
  inside_.lit_mask = (focus_ == kQuickMatch ? 0 : focus) | (model_->WhiteReady() ? kWhiteReadyLight : 0) |
                     (model_->BlackReady() ? kBlackReadyLight : 0);
}

void InternetMenuState::SetFocus(int focus) {
  // The slash sounds only when focus changes; lights are refreshed either way.
  if (focus != focus_) PlaySlash();
  focus_ = focus;
  UpdateLights();
}

void InternetMenuState::Update(float delta_time) {
  // With the rules screen open the lobby model is not ticked and the wait and blink timers stand
  // still.
  if (rules_open_) {
    rules_menu_->Update(delta_time);
    return;
  }
  model_->Tick(std::chrono::steady_clock::now(), delta_time);
  // waited_ counts seconds of quick-match waiting and drops to 0 whenever it is off;
  // RenderQuickMatch draws its dots from it.
  waited_ = model_->QuickMatchState() == LobbyModel::QuickMatch::Off ? 0 : waited_ + delta_time;
  blink_ += delta_time;
  // The cursor toggles every half second, and only while the pointer is inside the window;
  // otherwise it stays off.
  if (blink_ >= 0.5f) {
    blink_ = 0;
    cursor_on_ = pointer_inside_ && !cursor_on_;
  }
  UpdateLights();
}

void InternetMenuState::OpenPage(const std::string& url) {
  Play(LobbySound::Machine);
  Platform::OpenUrl(url);
  services_.Pause(450);
}

void InternetMenuState::ExecuteControl(int control) {
  const bool in_room = InRoom();
  // In a room the room-list arrows become the room list, which the switch below ignores, so they
  // do nothing there.
  if (in_room && (control == kRoomsUp || control == kRoomsDown)) control = kRoomList;
  const bool asking = control == kQuickMatch && model_->QuickMatchState() == LobbyModel::QuickMatch::Off;
  // Joining, readying, creating, sending and starting a quick match are dropped when FloodGuard
  // returns false; cancelling a quick match is never held back.
  if ((control == kJoinReady || control == kCreateLeave || control == kSend || asking) && !model_->FloodGuard()) return;
  // With a player's games shown, the room list and Join open the selected game, beeping when none
  // opens, and Create closes the list; focus returns to the list.
  if (GamesShown() && (control == kRoomList || control == kJoinReady || control == kCreateLeave)) {
    if (control == kCreateLeave) {
      games_->Close();
    } else if (!games_->OpenSelected()) {
      Tovrel::Game::OS::EmitBeep();
    }
    SetFocus(kRoomList);
    return;
  }
  switch (control) {
    case kRoomsUp:
    case kRoomsDown:
      model_->ScrollRooms(control == kRoomsUp ? -kRowPixels : kRowPixels, kRoomsVisible);
      break;
    case kJoinReady:
      // Join in the lobby, Ready in a room; focus on either of the two buttons moves to the room
      // list without the slash sound.
      in_room ? model_->Ready() : model_->Join();
      if (focus_ == kJoinReady || focus_ == kCreateLeave) focus_ = kRoomList;
      break;
    case kCreateLeave:
      if (in_room) {
        model_->Leave();
      } else {
        Play(LobbySound::Machine);
        // Create opens the rules screen loaded with the console's rules; a room is made only when
        // that screen answers "validate".
        rules_menu_->LoadConsoleGameRules();
        rules_open_ = true;
      }
      break;
    case kChatUp:
    case kChatDown:
      // ScrollChat takes positive steps for up, while rooms and users take negative pixel offsets
      // for up.
      model_->ScrollChat(control == kChatUp ? 4 : -4);
      break;
    case kSend:
      model_->SendInputLine();
      focus_ = kInput;
      break;
    case kUsersUp:
    case kUsersDown:
      model_->ScrollUsers(control == kUsersUp ? -48 : 48, kUsersVisible);
      break;
    case kBack:
      Play(LobbySound::Machine);
      services_.Pause(450);
      FireActionPerformed("main");
      break;
    case kAccount:
      // The account page opens only for guests.
      if (model_->IsGuest()) OpenPage(static_cast<std::string>(*config_.WebSite) + "/auth/login");
      break;
    case kWebSite:
      OpenPage(*config_.WebSite);
      break;
    case kQuickMatch:
      // A quick match toggles with the rules the console holds, and never from inside a room.
      if (!in_room) model_->ToggleQuickMatch(ConsoleRules());
      break;
    default:
      break;
  }
  UpdateLights();
}

void InternetMenuState::OnActionPerformed(const std::string& action) {
  if (!rules_open_) return;
  rules_open_ = false;
  if (action == "validate") {
    // Only "validate" creates a room; any other action just closes the rules screen.
    model_->CreateRoom(rules_menu_->GetGameRules());
    if (focus_ == kJoinReady || focus_ == kCreateLeave) focus_ = kRoomList;
  }
  UpdateLights();
}

GameRules InternetMenuState::ConsoleRules() const {
  // Reloads the rules screen from the console, then reads its rules back.
  rules_menu_->LoadConsoleGameRules();
  return rules_menu_->GetGameRules();
}

glm::vec2 InternetMenuState::ToGlass(int x, int y) const {
  // Maps window pixels to the glass's 682.67 by 512 units, assuming 800 by 600 when there is no
  // scene size; max(1, ...) keeps a zero size from dividing by zero. E.g. (400, 300) in 800 by 600
  // gives about (341.3, 256).
  const glm::ivec2 size = services_.scene_size ? services_.scene_size() : glm::ivec2(800, 600);
  return {x * 682.6667f / std::max(1, size.x), y * 512.0f / std::max(1, size.y)};
}

int InternetMenuState::GetControlAtScreenPosition(int x, int y) const {
  // Both panels were built from the same controls image, so the outside panel answers for either;
  // the quick match has no control in a room.
  const int control = outside_.GetControlAt(x, y);
  if (control == kQuickMatch && InRoom()) return -1;
  return control >= 0 && control < kControlCount ? control : -1;
}

void InternetMenuState::OnKeyDown(const SDL_Keysym& key) {
  GUI::LineEditor& input = model_->Input();
  // Send counts as the input line too, so typing and editing work while focus is on it.
  const bool editing = focus_ == kInput || focus_ == kSend;
  const bool ctrl = key.mod & KMOD_CTRL, left_alt = key.mod & KMOD_LALT;
  auto edit = [&](auto&& change) {
    if (!editing) return;
    change();
    cursor_on_ = true;
    blink_ = 0;
  };
  switch (key.sym) {
    case SDLK_BACKSPACE:
      return edit([&] { model_->EditInput(LobbyModel::InputEdit::Backspace); });
    case SDLK_DELETE:
      return edit([&] { model_->EditInput(LobbyModel::InputEdit::Delete); });
    case SDLK_HOME:
      return edit([&] { model_->EditInput(LobbyModel::InputEdit::Home); });
    case SDLK_END:
      return edit([&] { model_->EditInput(LobbyModel::InputEdit::End); });
    case SDLK_LEFT:
      return edit([&] { model_->EditInput(LobbyModel::InputEdit::Left); });
    case SDLK_RIGHT:
      return edit([&] { model_->EditInput(LobbyModel::InputEdit::Right); });
    case SDLK_PAGEUP:
      return model_->ScrollChat(1);
    case SDLK_PAGEDOWN:
      return model_->ScrollChat(-1);
    case SDLK_UP:
    case SDLK_DOWN: {
      const bool up = key.sym == SDLK_UP;
      // Up and Down move the games or room selection when the room list has focus, and step
      // through the input history otherwise.
      if (focus_ == kRoomList && GamesShown()) return games_->MoveSelection(up ? -1 : 1);
      if (focus_ == kRoomList) return model_->MoveSelection(up ? -1 : 1);
      return edit([&] { up ? model_->HistoryOlder() : model_->HistoryNewer(); });
    }
    case SDLK_TAB: {
      static constexpr int kOrder[] = {kRoomList, kJoinReady, kCreateLeave, kInput, kSend, kBack};
      const int count = static_cast<int>(std::size(kOrder));
      // A focus outside the Tab order gives at == count, and Tab then lands on kRoomList either
      // way. E.g. from kSend, at index 4: Tab gives kBack, Shift+Tab gives kInput.
      const int at = static_cast<int>(std::find(kOrder, kOrder + count, focus_) - kOrder);
      const int next = (key.mod & KMOD_SHIFT) ? (at + count - 1) % count : (at + 1) % count;
      return SetFocus(kOrder[at == count ? 0 : next]);
    }
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      // Enter on the input line sends it; elsewhere it acts as a click on the focused control.
      return ExecuteControl(focus_ == kInput ? kSend : focus_);
    case SDLK_F2:
      // F2 toggles the player's own games in place of the rooms; in a room it only beeps.
      if (GamesShown()) return games_->Close();
      if (InRoom()) return Tovrel::Game::OS::EmitBeep();
      games_->Show(model_->OwnName());
      return SetFocus(kRoomList);
    case SDLK_v:
      if (ctrl && editing && !input.Insert(GUI::ClipboardText())) Tovrel::Game::OS::EmitBeep();
      return;
    default:
      // Other keys held with exactly one of Ctrl or left Alt beep, since no such combination does
      // anything here.
      if ((ctrl && !left_alt) || (left_alt && !ctrl)) Tovrel::Game::OS::EmitBeep();
      return;
  }
}

void InternetMenuState::OnMouseDown(const SDL_MouseButtonEvent& button) {
  const glm::vec2 at = ToGlass(button.x, button.y);
  const int control = GetControlAtScreenPosition(button.x, button.y);
  // A right click on a user in the lobby shows that user's games. The row is the click's glass y
  // below the list top plus the scroll, in rows: y 300 with scroll 0 gives (300 - 252) / 16 = row
  // 3, the fourth user in the model's order.
  if (button.button == SDL_BUTTON_RIGHT && control == kUserList && !InRoom()) {
    const int row = static_cast<int>((at.y - kUsersTop + model_->UserScroll()) / kRowPixels);
    const auto& users = model_->Users();
    if (row >= 0 && row < static_cast<int>(users.size())) {
      games_->Show(std::next(users.begin(), row)->first);
      SetFocus(kRoomList);
    }
    return;
  }
  // Every other non-left click, a right click off the user list included, pastes the clipboard
  // when over the input line or Send.
  if (button.button != SDL_BUTTON_LEFT) {
    if ((control == kInput || control == kSend) && !model_->Input().Insert(GUI::ClipboardText()))
      Tovrel::Game::OS::EmitBeep();
    return;
  }
  // A left click on a user puts the name into the input line and focuses it.
  if (control == kUserList) {
    const int row = static_cast<int>((at.y - kUsersTop + model_->UserScroll()) / kRowPixels);
    const auto& users = model_->Users();
    if (row >= 0 && row < static_cast<int>(users.size())) {
      model_->InsertUserName(std::next(users.begin(), row)->first);
      SetFocus(kInput);
    }
    return;
  }
  if (control == kRoomList && GamesShown()) {
    // The list's first row is its title.
    games_->Select(GamesFirstRow() + static_cast<int>((at.y - kRoomsTop) / kRowPixels) - 1);
  } else if (control == kRoomList && !InRoom()) {
    // A click past the last room selects nothing, but the list still takes focus below.
    const int row = static_cast<int>((at.y - kRoomsTop + model_->RoomScroll()) / kRowPixels);
    if (row >= 0 && row < static_cast<int>(model_->Rooms().size())) model_->Select(row);
  }
  // Arrows and links act on press and put focus where they act; every other control only takes
  // focus here and acts on release in OnEvent.
  switch (control) {
    case kAccount:
    case kWebSite:
    case kUsersUp:
    case kUsersDown:
      return ExecuteControl(control);
    case kChatUp:
    case kChatDown:
      ExecuteControl(control);
      return SetFocus(kInput);
    case kRoomsUp:
    case kRoomsDown:
      ExecuteControl(control);
      return SetFocus(kRoomList);
    default:
      if (control >= 0) SetFocus(control);
  }
}

void InternetMenuState::OnWheel(int notches) {
  int x = 0, y = 0;
  // The wheel goes to the list under the pointer, not the focused one.
  SDL_GetMouseState(&x, &y);
  const int control = GetControlAtScreenPosition(x, y);
  // One notch scrolls 3 chat lines, 8 room pixels or 16 user pixels, with the lists' signs
  // opposite to the chat's; the ranges take each list with its arrows as consecutive control ids.
  if (control == kInput || control == kSend || (control >= kChatUp && control <= kChatDown))
    model_->ScrollChat(3 * notches);
  else if (control >= kRoomList && control <= kRoomsDown)
    model_->ScrollRooms(-8 * notches, kRoomsVisible);
  else if (control >= kUserList && control <= kUsersDown)
    model_->ScrollUsers(-16 * notches, kUsersVisible);
}

void InternetMenuState::OnEvent(SDL_Event* event) {
  // Activity is noted before anything else, even while hidden or in the rules screen, so input
  // there still counts.
  if (IsActivity(*event)) model_->NoteActivity(std::chrono::steady_clock::now());
  // While the model hides the lobby, events go nowhere else.
  if (model_->IsHidden()) return;
  if (rules_open_) {
    rules_menu_->OnEvent(event);
    return;
  }
  switch (event->type) {
    case SDL_KEYDOWN:
      OnKeyDown(event->key.keysym);
      break;
    case SDL_TEXTINPUT:
      if (focus_ == kInput || focus_ == kSend) {
        if (!model_->Input().Insert(event->text.text)) Tovrel::Game::OS::EmitBeep();
        cursor_on_ = true;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      OnMouseDown(event->button);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event->button.button == SDL_BUTTON_LEFT) {
        const int control = GetControlAtScreenPosition(event->button.x, event->button.y);
        // A left release acts only over the control the press focused, so dragging off a button
        // cancels it.
        if (control == focus_ && control >= 0) ExecuteControl(control);
      }
      break;
    case SDL_MOUSEWHEEL:
      OnWheel(event->wheel.y);
      break;
    case SDL_WINDOWEVENT:
      if (event->window.event == SDL_WINDOWEVENT_ENTER || event->window.event == SDL_WINDOWEVENT_LEAVE) {
        // Leaving the window turns the cursor off; entering shows it at once.
        pointer_inside_ = event->window.event == SDL_WINDOWEVENT_ENTER;
        cursor_on_ = pointer_inside_;
      }
      break;
    default:
      break;
  }
  // Lights follow any focus or ready change the event made.
  UpdateLights();
}

void InternetMenuState::Render() const {
  if (model_->IsHidden()) return;
  if (rules_open_) {
    rules_menu_->Render();
    return;
  }
  const bool in_room = InRoom();
  // Only the frame and the buttons switch panels; RenderChat and RenderUsers always draw through
  // outside_.
  const GUI::Glass& glass = in_room ? inside_ : outside_;
  glass.Render();
  RenderChat();
  RenderUsers();
  const glm::vec3 link(0.4f, 0.6f, 1.0f);
  if (model_->IsGuest()) glass.RenderText(Translate("Join Now!"), 535, 455, 0.7f, link);
  glass.RenderText(*config_.WebSite, 10, 507, 0.8f, link);
  // The top window shows the room, then a player's games, then the room list, in that order of
  // priority.
  in_room ? RenderRoom() : GamesShown() ? RenderGames() : RenderRooms();
  if (!in_room) RenderQuickMatch();
  // The first button reads Ready in a room, the replay label over games, Watch for a running room
  // and Join otherwise.
  const char* join = in_room ? "Ready" : GamesShown() ? kReplayButton : model_->SelectedIsRunning() ? "Watch" : "Join";
  const char* create = in_room ? "Leave" : GamesShown() ? kCloseButton : "Create";
  glass.RenderTextInWidth(Translate(join), 420, 194, 1, 85, glm::vec3(0));
  glass.RenderTextInWidth(Translate(create), 560, 194, 1, 95, glm::vec3(0));
  glass.RenderTextInWidth(Translate("Send"), 414, 414, 1, 52, glm::vec3(0));
  glass.RenderTextInWidth(Translate("Back"), 232, 482, 1.2f, 70, glm::vec3(0));
  glass.RenderLightBulbs({{392, 188, 48, 48, focus_ == kJoinReady},
                          {532, 188, 48, 48, focus_ == kCreateLeave},
                          {387, 408, 48, 48, focus_ == kSend},
                          {192, 475, 64, 64, focus_ == kBack}});
}

void InternetMenuState::RenderChat() const {
  const auto& chat = model_->Chat();
  // ChatScroll is the index of the first line drawn; up to 11 lines rise from y 373, each 11.2
  // units above the one before.
  const std::size_t first = static_cast<std::size_t>(model_->ChatScroll());
  for (std::size_t i = 0; i < kChatRows && first + i < chat.size(); ++i) {
    const auto& line = chat[first + i];
    outside_.RenderText(line.text, 32, 373 - 11.2f * static_cast<float>(i), 0.7f, glm::vec3(line.r, line.g, line.b));
  }
  const GUI::LineEditor& input = model_->Input();
  // The field shows the end of a long line up to the cursor, whole code points only.
  const std::string before(input.Text(), 0, input.CursorByte());
  // At most 33 code points before the cursor stay, leaving room for the cursor. E.g. with 50
  // before and 10 after, the last 33 before and 1 after fill the 34 that the cut keeps.
  const std::size_t shown_before = std::min(GUI::CodePointCount(before), kInputVisible - 1);
  const std::string_view head = GUI::LastCodePoints(before, shown_before);
  const std::string_view after = std::string_view(input.Text()).substr(input.CursorByte());
  std::string visible(head);
  visible += after;
  // Cut after kInputVisible code points (continuation bytes are 10xxxxxx).
  std::size_t points = 0, cut = 0;
  for (; cut < visible.size(); ++cut)
    if ((static_cast<unsigned char>(visible[cut]) & 0xC0) != 0x80 && points++ == kInputVisible) break;
  visible.resize(cut);
  outside_.RenderText(visible, 41, 410, 1, glm::vec3(0));
  if (cursor_on_ && (focus_ == kInput || focus_ == kSend))
    outside_.RenderText("_", 41 + 10.7f * static_cast<float>(shown_before), 410, 1, glm::vec3(0));
}

void InternetMenuState::RenderUsers() const {
  // Ratings are shown for the variant the player's rules name, the one a
  // quick match or a new room would play.
  const GameRule variant = ScreenModel::CheckedGameRule(*config_.GameRule);
  int row = 0;
  for (const auto& [name, user] : model_->Users()) {
    // Each user's y is 12 below the list top plus a row per user, minus the scroll; rows above top
    // + 8 or below the bottom are skipped but still counted.
    const float y = kUsersTop + 12 + static_cast<float>(row++ * kRowPixels - model_->UserScroll());
    if (y < kUsersTop + 8 || y > kUsersBottom) continue;
    // Playing users get the playing icon, Unknown gets none, any other status the chatting one.
    const auto& icon = user.status == LobbyModel::Status::Playing   ? playing_
                       : user.status == LobbyModel::Status::Unknown ? nullptr
                                                                    : chatting_;
    // Sprites hang up from their y, text stands on it: the icon is centred on the name.
    if (icon) outside_.RenderSprite(kUsersLeft + 2, y + 2, 32, 16, *icon);
    if (user.away && away_) outside_.RenderSprite(kUsersLeft + 4, y - 4, 16, 8, *away_);
    const std::string shown(GUI::LastCodePoints(name, 12));
    const auto rating = LobbyModel::RatingFor(user, variant);
    if (!rating) {
      outside_.RenderText(shown, kUsersLeft + 23, y, 1, glm::vec3(0));
      continue;
    }
    // The rating ends at the list's right edge; a long name is drawn narrower beside it.
    const std::string points = LobbyModel::RatingText(*rating);
    const float left = kUsersRight - 2 - GUI::Glass::TextWidth(points, kRatingScale);
    // The name gets the width left between its left edge and 4 units before the rating.
    outside_.RenderTextInWidth(shown, kUsersLeft + 23, y, 1, left - 4 - (kUsersLeft + 23), glm::vec3(0));
    // Dark blue, apart from the names' black; the "?" marks a provisional one.
    outside_.RenderText(points, left, y, kRatingScale, glm::vec3(0.02f, 0.06f, 0.3f));
  }
}

void InternetMenuState::RenderRooms() const {
  int row = 0;
  for (const auto& [id, room] : model_->Rooms()) {
    const int index = row++;
    // Rows are laid out as for users but 16 below the top; the index is kept for the selection
    // even when a row is skipped.
    const float y = kRoomsTop + 16 + static_cast<float>(index * kRowPixels - model_->RoomScroll());
    if (y < kRoomsTop + 8 || y > kRoomsBottom) continue;
    if (index == model_->Selected()) RenderSelectionBar(y);
    // Rooms not marked supported are drawn dark red.
    const glm::vec3 colour = room.supported ? glm::vec3(0) : glm::vec3(0.44f, 0, 0);
    outside_.RenderText(LobbyModel::RoomLine(room), 37, y, 0.8f, colour);
  }
}

void InternetMenuState::RenderSelectionBar(float y) const {
  // Sprites hang up from their y, text stands on it: the bar spans the line
  // standing on `y` (it sat a whole row above it).
  if (selection_bar_) outside_.RenderSprite(kRoomsLeft + 0.6f, y + 4, kRoomsRight - kRoomsLeft, 19, *selection_bar_);
}

int InternetMenuState::GamesFirstRow() const {
  // The selection stays in sight below the title row.
  return std::max(0, games_->Selected() - (kRoomsVisible / kRowPixels - 2));
}

void InternetMenuState::RenderGames() const {
  const glm::vec3 black(0);
  outside_.RenderText(fmt::format(fmt::runtime(Translate(kGamesOf)), games_->User()), 37, kRoomsTop + 16, 0.8f, black);
  // Notice is a C string; when it is non-empty it takes the second row, and with no games nothing
  // follows it.
  if (*games_->Notice()) {
    const std::string notice = fmt::format(fmt::runtime(Translate(games_->Notice())), games_->User());
    outside_.RenderText(notice, 37, kRoomsTop + 16 + kRowPixels, 0.8f, glm::vec3(0.44f, 0, 0));
    if (games_->Games().empty()) return;
  }
  // The rows left after the title, and the notice when there is one: 5 or 4.
  const int first = GamesFirstRow(), shown = kRoomsVisible / kRowPixels - (*games_->Notice() ? 2 : 1);
  for (int index = first; index < first + shown && index < static_cast<int>(games_->Games().size()); ++index) {
    const float y = kRoomsTop + 16 + static_cast<float>((index - first + (*games_->Notice() ? 2 : 1)) * kRowPixels);
    if (index == games_->Selected()) RenderSelectionBar(y);
    const ListedGame& game = games_->Games()[static_cast<std::size_t>(index)];
    const bool white = SameText(game.white, games_->User());
    // A draw is a draw; otherwise the game is won when the winning colour is the one the listed
    // user played.
    const char* result = game.result == "draw" ? kReplayDraw : (game.result == "white") == white ? kGameWon : kGameLost;
    const std::time_t finished = static_cast<std::time_t>(game.finished);
    // finished is taken as a time_t and shown in local time.
    outside_.RenderText(fmt::format("{:%Y-%m-%d %H:%M}", fmt::localtime(finished)), 37, y, 0.8f, black);
    // The opponent is the other side from the user whose games are listed.
    outside_.RenderTextInWidth(white ? game.black : game.white, 190, y, 0.8f, 150, black);
    outside_.RenderTextInWidth(Translate(RuleName(game.variant)), 350, y, 0.8f, 150, black);
    outside_.RenderTextInWidth(Translate(result), 510, y, 0.8f, 110, black);
  }
}

void InternetMenuState::RenderQuickMatch() const {
  const bool off = model_->QuickMatchState() == LobbyModel::QuickMatch::Off;
  outside_.RenderTextInWidth(Translate(off ? "Quick match" : "Cancel"), 276, 194, 1, 85, glm::vec3(0));
  outside_.RenderLightBulbs({{248, 188, 48, 48, focus_ == kQuickMatch}});
  if (off) return;
  // Left of the button, on the dark frame: what the wait is, and that it goes on.
  const std::string dots(1 + static_cast<std::size_t>(waited_ * 2) % 3, '.');
  outside_.RenderTextInWidth(Translate("Waiting for an opponent") + dots, 30, 194, 0.8f, 190,
                             glm::vec3(0.85f, 0.9f, 1.0f));
}

void InternetMenuState::RenderRoom() const {
  const LobbyModel::Room* room = model_->CurrentRoom();
  // With no current room, nothing of the room is drawn over the glass.
  if (!room) return;
  const glm::vec3 black(0);
  inside_.RenderText(Translate(GameRules::GetGameRuleName(room->rules.gameRule)), 175, 70, 1, black);
  inside_.RenderText(room->white, 175, 112, 1, black);
  inside_.RenderText(room->black, 175, 154, 1, black);
  // Ready marks follow the same model flags as the ready lights.
  if (ready_ && model_->WhiteReady()) inside_.RenderSprite(510, 78, 128, 64, *ready_);
  if (ready_ && model_->BlackReady()) inside_.RenderSprite(510, 120, 128, 64, *ready_);
}

}  // namespace Tovrel::Zelvane::Client::GameState
