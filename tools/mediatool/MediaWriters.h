// Writers of the media formats the game reads: PNG pictures and WAV sounds.
// Output is deterministic: the same input gives the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Zelvane::MediaTool {

// 8-bit pixels, `channels` (1 to 4) interleaved, rows from the top down.
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<std::uint8_t> pixels;

  Picture() = default;
  Picture(int w, int h, int c) : width(w), height(h), channels(c), pixels(static_cast<std::size_t>(w * h * c), 0) {}
  std::uint8_t* At(int x, int y) { return &pixels[static_cast<std::size_t>((y * width + x) * channels)]; }
};

// The PNG file of a picture. Throws std::runtime_error on a bad picture.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

// A 16-bit PCM WAV file of mono samples in [-1, 1] (clipped).
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sample_rate);

// Writes `bytes` to `path`, creating its folders. Throws std::runtime_error.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void WriteFile(const std::filesystem::path& path, const std::string& text);

}  // namespace Zelvane::MediaTool
