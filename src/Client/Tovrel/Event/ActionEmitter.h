// String-named actions fired by screens and widgets to whoever listens.
// Main thread only.
#pragma once

#include <string>
#include <vector>

namespace Tovrel::Event {

class IActionListener {
 public:
  virtual ~IActionListener() = default;
  virtual void OnActionPerformed(const std::string& action) = 0;
};

class ActionEmitter {
 public:
  virtual ~ActionEmitter() = default;

  // Appends a listener (not owned, no duplicate check, no removal: a listener
  // outlives the emitters it listens to).
  void AddActionListener(IActionListener* listener);

  // Tells every listener, in the order they were added (one added during the
  // call is told as well).
  void FireActionPerformed(const std::string& action);
  void FireActionPerformed(const char* action) { FireActionPerformed(std::string(action)); }

 private:
  std::vector<IActionListener*> listeners_;
};

}  // namespace Tovrel::Event
