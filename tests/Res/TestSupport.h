// Temporary media folders, log capture and pictures for the resource tests.
#pragma once

#include <string>

#include "MediaWriters.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"

namespace Zelvane::Testing {

// A temporary media folder that can also hold encoded pictures.
class TempFolder : public TestSupport::TempFolder {
 public:
  TempFolder() : TestSupport::TempFolder("zelvane-res") {}
  // Writes `picture` as a PNG file; throws std::runtime_error when it cannot.
  void WritePng(const std::string& name, const MediaTool::Picture& picture) const;
};

using TestSupport::LogCapture;

// A picture whose every pixel differs, of the given channel count.
MediaTool::Picture Pattern(int width, int height, int channels);

// The minimal "locale.json" with no texts.
inline constexpr const char* kEmptyLocale = "{}";

}  // namespace Zelvane::Testing
