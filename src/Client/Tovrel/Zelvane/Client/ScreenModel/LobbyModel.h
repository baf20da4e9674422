// What the lobby knows and does, apart from drawing and input devices: the
// users and rooms the server announces, the user's own room and its ready
// flags, the chat history and input line, flood control, away detection,
// and the checks on "startGame". Everything the server sends is checked:
// malformed actions throw (the session logs "Packet processing failed: "
// and nothing changes), lists are bounded, names and texts stay text.
//
// Time comes in through Tick (a monotonic clock), sounds and notices leave
// through LobbyEvents. Main thread only; no SDL, no GL.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tovrel/Net/IConnection.h"
#include "Tovrel/Zelvane/Client/GUI/LineEditor.h"
#include "Tovrel/Zelvane/GameRules.h"

namespace Tovrel::Zelvane::Client::ScreenModel {

inline constexpr std::size_t kMaxLobbyUsers = 10000;
inline constexpr std::size_t kMaxLobbyRooms = 10000;
inline constexpr std::size_t kChatHistoryLines = 200;
inline constexpr std::size_t kChatInputBytes = 159;
inline constexpr std::size_t kChatMessageBytes = 512;  // of a received message, before wrapping
inline constexpr std::size_t kChatInputHistory = 9;
inline constexpr std::chrono::seconds kAwayAfter{300};
// Where the server's ratings start (Glicko-2's customary start).
inline constexpr int kStartRating = 1500;
inline constexpr std::size_t kMaxUserRatings = 32;  // variants a user's "ratings" may list

enum class LobbySound { NewMessage, NewPlayer, PlayerExit, CreateRoom, Machine };

struct LobbyEvents {
  std::function<void(LobbySound)> play;                  // only while the lobby is shown
  std::function<void(const std::string&)> show_message;  // the message box
  std::function<void(const std::string&)> fire;          // an action for the state machine
  std::function<void()> beep;
};

// Case-insensitive (ASCII) order of user names.
struct NameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
bool SameName(const std::string& a, const std::string& b);

class LobbyModel {
 public:
  enum class Status : std::uint8_t { Chatting = 0, InRoom = 1, Playing = 2, Unknown = 255 };
  // A player's rating in one variant, whole points.
  struct Rating {
    int points = 0;
    bool provisional = true;
    bool operator==(const Rating&) const = default;
  };
  struct User {
    Status status = Status::Unknown;
    bool away = false;
    // Whether the server rates this user ("ratings" extension; guests and
    // plain servers: never), and the ratings by variant (its system name).
    bool rated = false;
    std::map<std::string, Rating> ratings;
  };
  // Where the server stands on quick match for us: nothing asked, asked and
  // not yet confirmed, or waiting for an opponent.
  enum class QuickMatch { Off, Asked, Waiting };
  struct Room {
    int id = 0;
    bool supported = false;
    GameRules rules;
    std::string white, black;
    std::string Owner() const { return white.empty() ? black : white; }
  };
  struct ChatLine {
    std::string text;
    float r = 0, g = 0, b = 0;
  };

  LobbyModel(std::shared_ptr<Net::IConnection> net, LobbyEvents events);

  // A new visit: empty lists, no room, no selection; the chat history stays.
  void Reset(std::chrono::steady_clock::time_point now);
  void SetIdentity(std::string own_name, bool guest);
  // The connection came back: the server sends its lists again, so the old
  // ones go (the room, the selection and the typed line stay).
  void ForgetLists();
  const std::string& OwnName() const { return own_name_; }
  bool IsGuest() const { return guest_; }

  // The session manager's handler: every action the lobby cares about.
  void OnReceiveMessage(Net::Action action, const Net::ActionArgs& args);

  // The away flag, the flood level; "afk" is sent when the flag changes.
  void Tick(std::chrono::steady_clock::time_point now, float seconds);
  void NoteActivity(std::chrono::steady_clock::time_point now) { last_activity_ = now; }

  // Buttons. Each refused one shows its notice; each sent one plays "Machine".
  bool FloodGuard();  // true when the button may act (else a notice is shown)
  // Joins the selected room, or asks to watch its game when one is being
  // played there ("watch"; the state machine takes the answer).
  void Join();
  void Ready();
  void Leave();
  void CreateRoom(const GameRules& rules);
  // Asks the server for a game of `rules` with whoever waits for the same,
  // or, while asked or waiting, stops waiting. Pairing starts the game as a
  // joined room's does ("joinRoom", then "startGame").
  void ToggleQuickMatch(const GameRules& rules);
  QuickMatch QuickMatchState() const { return quick_match_; }
  // The input line: sent, echoed, remembered; a beep when it cannot be sent.
  void SendInputLine();
  bool SendChatMessage(const std::string& text);
  void AddChatMessage(const std::string& text, float r, float g, float b);
  // A click on a user's name: a private message to them begins in the input line.
  void InsertUserName(const std::string& name);
  // Browsing the sent lines: the first step back keeps the line being typed,
  // and a step forward past the newest brings it back. A beep at either end.
  void HistoryOlder();
  void HistoryNewer();
  // A cursor or deleting key on the input line; a beep when it can do
  // nothing there (at the start, at the end).
  enum class InputEdit { Backspace, Delete, Home, End, Left, Right };
  void EditInput(InputEdit edit);

  // The room list's selection (an index into Rooms() order), -1 for none.
  // It follows its room while the list changes, and goes with the room.
  void Select(int index);
  int Selected() const;
  // Whether a game is being played in `room`: both seats taken by players
  // the user list shows playing.
  bool IsRunning(const Room& room) const;
  bool SelectedIsRunning() const;
  // Moves the selection and scrolls the list so that it stays in view.
  void MoveSelection(int step);

  // Scrolling, clamped to the content (pixels of 16 a row; chat in lines).
  void ScrollChat(int lines);
  void ScrollRooms(int pixels, int visible_pixels);
  // The height of the room list on screen, for keeping the selection in view.
  void SetRoomListPixels(int pixels) { room_list_pixels_ = pixels; }
  void ScrollUsers(int pixels, int visible_pixels);
  int ChatScroll() const { return chat_scroll_; }
  int RoomScroll() const { return room_scroll_; }
  int UserScroll() const { return user_scroll_; }

  const std::map<std::string, User, NameLess>& Users() const { return users_; }
  const std::map<int, Room>& Rooms() const { return rooms_; }
  const Room* CurrentRoom() const;
  int CurrentRoomId() const { return current_room_; }
  bool WhiteReady() const { return white_ready_; }
  bool BlackReady() const { return black_ready_; }
  // The room being started ("startGame" accepted): names and rules for the game.
  const Room& StartedRoom() const { return started_; }
  const std::vector<ChatLine>& Chat() const { return chat_; }  // newest first
  GUI::LineEditor& Input() { return input_; }
  const GUI::LineEditor& Input() const { return input_; }
  float FloodLevel() const { return flood_; }
  bool IsAway() const { return away_; }

  void SetHidden(bool hidden) { hidden_ = hidden; }
  bool IsHidden() const { return hidden_; }

  // The user's rating shown for `rules`' variant: nothing for users the
  // server does not rate; a rated user new to the variant starts where the
  // server starts everyone, provisionally.
  static std::optional<Rating> RatingFor(const User& user, GameRule variant);
  // "1523", or "1500?" while provisional.
  static std::string RatingText(const Rating& rating);

  // The text of a room's row: its owner, rules and limits, or why it cannot be joined.
  static std::string RoomLine(const Room& room);
  // Splits a chat message into display lines of at most 53 code points,
  // the following ones indented by two blanks.
  static std::vector<std::string> WrapChatMessage(const std::string& text);

 private:
  void OnUsers(const Net::ActionArgs& args);
  void OnRooms(const Net::ActionArgs& args);
  void OnRoomAddOrSet(int id, const Net::ActionArgs& args);
  void OnJoinRoom(const Net::ActionArgs& args);
  void OnReady(const Net::ActionArgs& args);
  void OnStartGame();
  void OnChat(const Net::ActionArgs& args);
  void OnQuickMatch(const Net::ActionArgs& args);
  void OnError(const Net::ActionArgs& args);
  void AddChatLine(std::string text, float r, float g, float b);
  void KeepSelectionVisible();
  void Play(LobbySound sound) const;
  void Show(const std::string& text) const;
  void Fire(const std::string& action) const;
  void Beep() const;
  void RaiseFlood() { flood_ = (flood_ + 0.8f) * (flood_ + 0.8f); }

  std::shared_ptr<Net::IConnection> net_;
  LobbyEvents events_;
  std::string own_name_;
  bool guest_ = false;
  std::map<std::string, User, NameLess> users_;
  std::map<int, Room> rooms_;
  int current_room_ = -1;
  bool white_ready_ = false, black_ready_ = false;
  Room started_;
  std::vector<ChatLine> chat_;
  GUI::LineEditor input_{kChatInputBytes};
  std::vector<std::string> input_history_;  // newest first
  int history_index_ = -1;
  std::string typed_line_;  // the line being typed when browsing began
  int selected_id_ = -1;    // the selected room's id
  int room_list_pixels_ = 104;
  int chat_scroll_ = 0, room_scroll_ = 0, user_scroll_ = 0;
  float flood_ = 0;
  bool away_ = false;
  bool hidden_ = false;
  QuickMatch quick_match_ = QuickMatch::Off;
  std::chrono::steady_clock::time_point last_activity_{};
};

}  // namespace Tovrel::Zelvane::Client::ScreenModel
