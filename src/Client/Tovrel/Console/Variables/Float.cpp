#include "Tovrel/Console/Variables/Float.h"

#include <string>

#include "Tovrel/Console/Internal/NumberText.h"

namespace Tovrel::Console::Variables {

void Float::LoadValue(const char* text) {
  if (text == nullptr) text = "";
  *this = static_cast<float>(std::stod(text));  // throws before anything changes
}

std::string Float::ToString() const {
  return Internal::FloatToText(value_);
}

Float& Float::operator=(float value) {
  value_ = value;
  Changed();
  return *this;
}

}  // namespace Tovrel::Console::Variables
