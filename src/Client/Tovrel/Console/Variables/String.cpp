/*
 * Both assignments store the new text, then run the change callback, even when the text is
 * unchanged.
 */
#include "Tovrel/Console/Variables/String.h"

namespace Tovrel::Console::Variables {

String& String::operator=(const char* value) {
  value_ = value ? value : "";
  Changed();
  return *this;
}

String& String::operator=(const std::string& value) {
  value_ = value;
  Changed();
  return *this;
}

}  // namespace Tovrel::Console::Variables
