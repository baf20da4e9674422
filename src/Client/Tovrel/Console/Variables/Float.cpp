#include "Tovrel/Console/Variables/Float.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "Tovrel/Console/Internal/NumberText.h"

namespace Tovrel::Console::Variables {

void Float::LoadValue(const char* text) {
  if (text == nullptr) text = "";
  // Throws before anything changes.
  const float value = static_cast<float>(Internal::ReadDecimal(text));
  // A size or a time limit must stay a number: beyond the float range is refused too.
  if (!std::isfinite(value)) throw std::out_of_range("stod");
  *this = value;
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
