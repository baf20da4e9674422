#pragma once

#include "Tovrel/Console/IVariable.h"

namespace Tovrel::Console::Variables {

// A boolean setting. Text form: "true" / "false". It reads "true" and
// "false" in any case, and any other text as a decimal integer (leading white
// space and a sign allowed, reading stops at the first non-digit) that is true
// when not zero: "2" and " 7" are true, "0abc" is false. "abc" throws
// std::invalid_argument("stoi"), a number beyond int std::out_of_range("stoi").
class Boolean : public CallbackVariable {
 public:
  // Does not run the callback.
  Boolean(std::string name, bool value) : CallbackVariable(std::move(name)), value_(value) {}

  int GetType() const override { return kBoolean; }
  void LoadValue(const char* text) override;
  std::string ToString() const override { return value_ ? "true" : "false"; }

  operator bool() const { return value_; }
  // Stores the value, then runs the callback.
  Boolean& operator=(bool value);

 private:
  bool value_;
};

}  // namespace Tovrel::Console::Variables
