/*
 * Encodes pictures as PNG and mono sounds as 16-bit WAV into byte vectors and writes bytes or text
 * to files. PNG encoding goes through stb_image_write's callback interface into a vector, so no
 * file I/O happens there. The WAV header is assembled by hand from little-endian fields. WriteFile
 * creates the target's folders first.
 */
#include "MediaWriters.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

// The font rasteriser is shared by every generator that letters text.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Zelvane::MediaTool {

namespace {

// Callback for stb_image_write: `context` is the output vector, and each chunk of encoded bytes is
// appended to it.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// WAV fields are little-endian, so the low byte goes first.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
  // Rejects any size or channel count the pixel buffer does not exactly fill before the encoder
  // reads it.
  if (picture.width <= 0 || picture.height <= 0 || picture.channels < 1 || picture.channels > 4 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width * picture.height * picture.channels))
    throw std::runtime_error("bad picture");
  std::vector<std::uint8_t> out;
  // The stride is width × channels, because rows are packed with no padding.
  if (stbi_write_png_to_func(AppendBytes, &out, picture.width, picture.height, picture.channels, picture.pixels.data(),
                             picture.width * picture.channels) == 0)
    throw std::runtime_error("PNG encoding failed");
  return out;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sample_rate) {
  const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  PutTag(out, "RIFF");
  // The RIFF size counts everything after this field: the remaining 36 header bytes plus the
  // samples.
  Put32(out, 36 + data_size);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<std::uint32_t>(sample_rate));
  // Byte rate and block align (2) follow from one channel of 2-byte samples.
  Put32(out, static_cast<std::uint32_t>(sample_rate * 2));
  Put16(out, 2);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, data_size);
  for (float sample : samples) {
    // The sample is clipped first, then scaled and rounded: 0.5 becomes lround(16383.5) = 16384,
    // and -1 becomes -32767.
    const auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    Put16(out, static_cast<std::uint16_t>(value));
  }
  return out;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // The output file is truncated on open. Failure is checked only after the write, which covers
  // both failing to open and failing to write.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  WriteFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace Zelvane::MediaTool
