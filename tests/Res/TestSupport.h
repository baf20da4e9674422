// Temporary media folders and log capture for the resource tests.
#pragma once

#include <spdlog/sinks/ringbuffer_sink.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MediaWriters.h"

namespace Zelvane::Testing {

// A fresh folder below the system's temporary folder, removed on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& Path() const { return path_; }
  std::string Root() const { return path_.string(); }
  void Write(const std::string& name, const std::string& content) const;
  void WritePng(const std::string& name, const MediaTool::Picture& picture) const;

 private:
  std::filesystem::path path_;
};

// Records written through the logger while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> Lines() const;
  bool Contains(const std::string& text) const;

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// A picture whose every pixel differs, of the given channel count.
MediaTool::Picture Pattern(int width, int height, int channels);

// The minimal "locale.json" with no texts.
inline constexpr const char* kEmptyLocale = "{}";

}  // namespace Zelvane::Testing
