// Protocol extensions a client may announce at login, in the argument "ext":
// names separated by commas. A server without them ignores the argument; this
// one sends an extension's actions only to the clients that announced it.
//
//   "resume"  the server gives a "resumeToken"; a dropped player's seat is kept
//             ("away", "back", "resumeGame", "forfeit")
//   "resign"  "resign" ends a game, "rematch" starts the next one
//   "watch"   "watch" follows a game in progress read-only, "unwatch" stops;
//             players and watchers hear "watchers" (how many watch)
//   "ratings" ratings in "users", rated rooms, "leaderboard", "games",
//             "record" and "quickMatch" (see LobbyRatings.cpp)
#pragma once

#include <string_view>

namespace Tovrel::Server {

enum Extension : unsigned {
  kExtResume = 1u << 0,
  kExtResign = 1u << 1,
  kExtWatch = 1u << 2,
  kExtRatings = 1u << 3,
};

// The bits of the names in `list` that this server knows; others are skipped.
inline unsigned ParseExtensions(std::string_view list) {
  unsigned bits = 0;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (name == "resume") bits |= kExtResume;
    if (name == "resign") bits |= kExtResign;
    if (name == "watch") bits |= kExtWatch;
    if (name == "ratings") bits |= kExtRatings;
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
  return bits;
}

}  // namespace Tovrel::Server
