// How the panels learn the scene's size: the 4:3 viewport in pixels, which
// mouse coordinates are relative to. Main thread only.
#pragma once

#include <functional>
#include <glm/glm.hpp>

namespace Tovrel::Zelvane::Client::GUI {

using SceneSizeFunction = std::function<glm::ivec2()>;

}  // namespace Tovrel::Zelvane::Client::GUI
