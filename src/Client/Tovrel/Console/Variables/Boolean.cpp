/*
 * Parses a Boolean's text form and stores it through operator=, so each successful load runs the
 * change callback once.
 */
#include "Tovrel/Console/Variables/Boolean.h"

#include <string>

#include "Tovrel/Console/Internal/CaseInsensitive.h"

namespace Tovrel::Console::Variables {

void Boolean::LoadValue(const char* text) {
  if (text == nullptr) text = "";
  if (Internal::EqualsNoCase(text, "false")) {
    *this = false;
  } else if (Internal::EqualsNoCase(text, "true")) {
    *this = true;
  } else {
    *this = std::stoi(text) != 0;  // throws before anything changes
  }
}

// Assigning the value it already holds still runs the callback.
Boolean& Boolean::operator=(bool value) {
  value_ = value;
  Changed();
  return *this;
}

}  // namespace Tovrel::Console::Variables
