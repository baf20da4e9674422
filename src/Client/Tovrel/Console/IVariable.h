// A console variable: a named, typed value read and written as text, with an
// optional callback run after every successful change.
//
// Threads: main thread only. Variables are held through shared handles.
#pragma once

#include <string>

namespace Tovrel::Console {

class IVariable {
 public:
  // Values of GetType(); 1 belongs to no kind.
  static constexpr int kBoolean = 0;
  static constexpr int kFloat = 2;
  static constexpr int kString = 3;

  virtual ~IVariable() = default;

  virtual std::string GetName() const = 0;
  virtual int GetType() const = 0;
  // Parses `text` and sets the value, then runs the callback. A null text
  // reads as the empty text. Throws std::invalid_argument / std::out_of_range
  // with the message "stoi" (boolean) or "stod" (float) when the text holds
  // no usable number; the value is then unchanged and no callback runs.
  virtual void LoadValue(const char* text) = 0;
  // The value as text; LoadValue(ToString()) restores it.
  virtual std::string ToString() const = 0;
  // True for a value that must never be shown, such as a password: the shell's
  // echo, its "<path> = <value>" lines and the listings show kHiddenValue in
  // its place. The configuration file still holds the real value.
  virtual bool IsSecret() const { return false; }
};

// What is shown instead of a secret value.
inline constexpr const char* kHiddenValue = "***";

// The value as a person may see it: ToString(), or kHiddenValue for a secret.
inline std::string ShownValue(const IVariable& variable) {
  return variable.IsSecret() ? kHiddenValue : variable.ToString();
}

// Orders variables by name without regard to ASCII case.
bool operator<(const IVariable& a, const IVariable& b);

// The base of the three variable kinds: a fixed name and a callback.
class CallbackVariable : public IVariable {
 public:
  // A plain function: a callback that needs the value reads it through its
  // own reference to the variable.
  using Callback = void (*)();

  explicit CallbackVariable(std::string name) : name_(std::move(name)) {}

  std::string GetName() const override { return name_; }
  bool IsSecret() const override { return secret_; }

  // Marks the value as secret (see IsSecret); not secret by default.
  void SetSecret(bool secret) { secret_ = secret; }

  // Installs the function run after every successful set, also when the
  // value did not change; null removes it. Installing does not run it.
  void SetCallback(Callback callback) { callback_ = callback; }
  Callback GetCallback() const { return callback_; }

 protected:
  // Called by the kinds after they stored a new value.
  void Changed() const {
    if (callback_) callback_();
  }

 private:
  Callback callback_ = nullptr;
  std::string name_;
  bool secret_ = false;
};

}  // namespace Tovrel::Console
