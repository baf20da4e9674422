#include "Tovrel/Event/ActionEmitter.h"

namespace Tovrel::Event {

void ActionEmitter::AddActionListener(IActionListener* listener) {
  listeners_.push_back(listener);
}

void ActionEmitter::FireActionPerformed(const std::string& action) {
  // By index: a listener added during the call is reached too, and no iterator goes stale.
  for (std::size_t i = 0; i < listeners_.size(); ++i)
    if (listeners_[i]) listeners_[i]->OnActionPerformed(action);
}

}  // namespace Tovrel::Event
