#include "TestSupport.h"

#include <atomic>
#include <random>

#include "Tovrel/Log/Log.h"

namespace Zelvane::Testing {

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  std::random_device seed;
  path_ = std::filesystem::temp_directory_path() /
          ("zelvane-res-" + std::to_string(seed()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Write(const std::string& name, const std::string& content) const {
  MediaTool::WriteFile(path_ / name, content);
}

void TempFolder::WritePng(const std::string& name, const MediaTool::Picture& picture) const {
  MediaTool::WriteFile(path_ / name, MediaTool::EncodePng(picture));
}

LogCapture::LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
  Tovrel::Log::UseTextLayout(*sink_);
  Tovrel::Log::AddSink(sink_);
}

LogCapture::~LogCapture() {
  Tovrel::Log::RemoveSink(sink_);
}

std::vector<std::string> LogCapture::Lines() const {
  return sink_->last_formatted();
}

bool LogCapture::Contains(const std::string& text) const {
  for (const std::string& line : Lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

MediaTool::Picture Pattern(int width, int height, int channels) {
  MediaTool::Picture picture(width, height, channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = picture.At(x, y);
      for (int c = 0; c < channels; ++c) pixel[c] = static_cast<std::uint8_t>((x * 7 + y * 13 + c * 61 + 5) & 0xFF);
    }
  }
  return picture;
}

}  // namespace Zelvane::Testing
