// ParseGameRecord on any text: never throws or crashes, and whatever it
// accepts survives a round trip through its text form and replays whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Tovrel/Zelvane/GameRecord.h"
#include "Tovrel/Zelvane/GridFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Tovrel::Zelvane;
  const std::string text(reinterpret_cast<const char*>(data), size);
  RecordError error;
  const auto record = ParseGameRecord(text, &error);
  if (!record) {
    if (error.Text().empty()) std::abort();
    return 0;
  }
  const auto again = ParseGameRecord(RecordToText(*record));
  if (!again || !(*again == *record)) std::abort();
  if (!GridFactory::MakeGridFromRecord(*record)) std::abort();
  return 0;
}
