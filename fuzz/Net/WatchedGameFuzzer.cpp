// ParseWatchedGame on any "watch" answer, and DescribeWatchEnd on the same
// arguments as an "unwatch": lines of name=value become its arguments.
// Neither throws or crashes; what is accepted replays whole into a grid with
// clocks that are never negative, and a refusal always says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Tovrel/Zelvane/GridFactory.h"
#include "Tovrel/Zelvane/WatchedGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Tovrel::Zelvane;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Tovrel::Net::ActionArgs args;
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos) args[std::string(line.substr(0, equals))] = line.substr(equals + 1);
    input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
  }
  DescribeWatchEnd(args, "ann", "bob", [](const std::string& text) { return text; });
  std::string error;
  const auto watched = ParseWatchedGame(args, &error);
  if (!watched) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!GridFactory::MakeGridFromRecord(watched->game.record)) std::abort();
  for (float left : watched->game.timeLeft) {
    if (!(left >= 0)) std::abort();
  }
  return 0;
}
