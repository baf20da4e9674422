#pragma once

#include "Tovrel/Console/IVariable.h"

namespace Tovrel::Console::Variables {

// A 32-bit float setting, always finite. It reads text as a double (leading
// white space, decimal or exponent notation; reading stops at the first
// character that cannot continue the number: "0.25x" is 0.25, "0x10" is 0)
// narrowed to float. Text without a decimal number ("", "inf", "nan") throws
// std::invalid_argument("stod"), a number beyond the float range
// std::out_of_range("stod"). Its text is the shortest decimal that reads back
// to the same float, without a trailing ".0": 800 gives "800", 0.6 "0.6".
class Float : public CallbackVariable {
 public:
  // Does not run the callback.
  Float(std::string name, float value) : CallbackVariable(std::move(name)), value_(value) {}

  int GetType() const override { return kFloat; }
  void LoadValue(const char* text) override;
  std::string ToString() const override;

  operator float() const { return value_; }
  // Stores the value, then runs the callback.
  Float& operator=(float value);

 private:
  float value_;
};

}  // namespace Tovrel::Console::Variables
