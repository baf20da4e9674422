// GameRules::Parse on any text: never throws or crashes, and whatever it
// accepts survives a round trip through Dump.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Tovrel/Zelvane/GameRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Tovrel::Zelvane::GameRules;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto rules = GameRules::Parse(text);
  if (!rules) return 0;
  GameRules::ConvertTimeToString(rules->turnTimeLimit);
  GameRules::ConvertTimeToString(rules->roundTimeLimit);
  const auto again = GameRules::Parse(rules->Dump());
  if (!again || !(*again == *rules)) std::abort();
  return 0;
}
