// The lobby's list of a player's last games (the server's "ratings"
// extension): asked of the server, shown in the room list's place, and one of
// them opened for replay by asking for its record.
//
// Answers come back in order on the one connection; an "error" of the codes
// these requests get (no such game, too many requests, an unknown action on
// a server without the extension) ends the request it answers and becomes
// the list's notice. Main thread only, as the connection.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Tovrel/Net/IConnection.h"
#include "Tovrel/Zelvane/GameReplay.h"

namespace Tovrel::Zelvane::Client::ScreenModel {

class GamesBrowser {
 public:
  // `connection` outlives the browser.
  explicit GamesBrowser(Net::IConnection& connection) : connection_(connection) {}

  // Opens the list of `user`'s games and asks the server for it.
  void Show(std::string user);
  void Close();
  bool IsOpen() const { return open_; }
  const std::string& User() const { return user_; }
  const std::vector<ListedGame>& Games() const { return games_; }
  // The selected row, -1 with no games.
  int Selected() const { return selected_; }
  void Select(int row);
  void MoveSelection(int delta) { Select(selected_ + delta); }
  // Asks for the selected game's record; false (nothing sent) with no
  // selection or while an answer is awaited.
  bool OpenSelected();
  // Why the list shows no games (English, a translation key, with "{}" for
  // the user where it has one): asked, none kept, refused; empty otherwise.
  const char* Notice() const { return notice_; }

  // "games" for the user shown; "error" while an answer is awaited. Anything
  // else is left alone. True when the message was this list's own: an
  // error it tells as its notice, not to be shown elsewhere too.
  bool OnMessage(Net::Action action, const Net::ActionArgs& args);
  // A "record" answer: the game when it is the one asked for and it replays;
  // nothing otherwise (the notice then says why when it was asked for; the
  // reason is logged).
  std::optional<ReplayedGame> TakeRecord(const Net::ActionArgs& args);

 private:
  Net::IConnection& connection_;
  bool open_ = false;
  std::string user_;
  std::vector<ListedGame> games_;
  int selected_ = -1;
  // Requests not answered yet, oldest first: the server answers each, in
  // order. At most one record is asked for at a time.
  enum class Request { List, Record };
  std::deque<Request> unanswered_;
  long long asked_id_ = 0;
  const char* notice_ = "";
};

}  // namespace Tovrel::Zelvane::Client::ScreenModel
