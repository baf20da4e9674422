// The server's answers a replay reads, on any text: a first byte 'l' makes
// the rest a list of games, anything else a game's record lines. Neither
// throws or crashes; what they accept holds what they promise (known
// results, positive ids, rounds that replay whole) and a refusal says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Tovrel/Zelvane/GameReplay.h"
#include "Tovrel/Zelvane/GridFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Tovrel::Zelvane;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string error;
  if (data[0] == 'l') {
    const auto games = ParseGameList(text, &error);
    if (!games) {
      if (error.empty()) std::abort();
      return 0;
    }
    for (const ListedGame& game : *games)
      if (game.id <= 0 || (game.result != "white" && game.result != "black" && game.result != "draw")) std::abort();
    return 0;
  }
  const auto game = ParseReplayedGame(text, &error);
  if (!game) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (game->rounds.empty() || game->rounds.size() > kMaxReplayRounds || game->white.empty()) std::abort();
  for (const GameRecord& round : game->rounds)
    if (!GridFactory::MakeGridFromRecord(round)) std::abort();
  return 0;
}
