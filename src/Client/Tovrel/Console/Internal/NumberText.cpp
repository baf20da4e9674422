#include "Tovrel/Console/Internal/NumberText.h"

#include <fmt/format.h>

namespace Tovrel::Console::Internal {

// fmt's default float format is already the shortest round-trip text and
// leaves out ".0".
std::string FloatToText(float value) {
  return fmt::format("{}", value);
}

}  // namespace Tovrel::Console::Internal
