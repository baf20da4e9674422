#pragma once

#include <string>

#include "Tovrel/Console/IVariable.h"

namespace Tovrel::Console::Variables {

// A text setting; LoadValue stores a copy of the text (null stores "").
class String : public CallbackVariable {
 public:
  // Does not run the callback. A null value is the empty text.
  String(std::string name, const char* value) : CallbackVariable(std::move(name)), value_(value ? value : "") {}
  String(std::string name, std::string value) : CallbackVariable(std::move(name)), value_(std::move(value)) {}

  int GetType() const override { return kString; }
  void LoadValue(const char* text) override { *this = text; }
  std::string ToString() const override { return value_; }

  // The pointer stays valid until the next change of the value.
  operator const char*() const { return value_.c_str(); }
  operator std::string() const { return value_; }
  // Store the value (null is ""), then run the callback.
  String& operator=(const char* value);
  String& operator=(const std::string& value);

 private:
  std::string value_;
};

}  // namespace Tovrel::Console::Variables
