// What the frame needs of the two objects that capture input while shown:
// the in-game console window and the modal message box. Their classes (or
// small adapters over them) implement these; the frame reaches them through
// g_terminal_object and g_message_box_object, which stay null until the
// objects exist. Main thread only.
#pragma once

#include <string>

#include "Tovrel/Game/Scene/IObject.h"

namespace Tovrel {

class IFrameConsole : public Game::Scene::IObject {
 public:
  virtual bool IsVisible() const = 0;
  virtual void Activate() = 0;
  virtual void Hide() = 0;
};

class IFrameMessageBox : public Game::Scene::IObject {
 public:
  // True while the box is shown.
  virtual bool IsActive() const = 0;
  virtual const std::string& GetText() const = 0;
  virtual void Show(const std::string& text) = 0;
  virtual void Hide() = 0;
};

}  // namespace Tovrel
