/*
 * Takes a screen shot for the console. Execute picks the file name and opens the file, has the
 * frame drawn, then reads the current viewport with glReadPixels and writes it out as a binary
 * PPM. ReadViewport yields rows from the bottom up, and EncodePpm turns them top down and pads odd
 * sizes to even ones with black. NextScreenShotName numbers the files by the first free index in
 * the folder.
 */
#include "Tovrel/Zelvane/Client/Console/ScreenShot.h"

#include <GL/glew.h>
#include <fmt/format.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Tovrel/Console/ITerminal.h"

namespace Tovrel::Zelvane::Client::Console {

using Tovrel::Console::ErrorLevel;

namespace {

// Number of names tried: indexes 0 to 998.
constexpr int kNameCount = 999;

// The viewport's pixels as RGB, rows from the bottom. Only the viewport is
// read, so nothing outside the framebuffer is touched.
std::vector<std::uint8_t> ReadViewport(const GLint viewport[4]) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(viewport[2]) * viewport[3] * 3, 0);
  GLint pack_alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack_alignment);
  // Pack alignment 1 is needed because a row is width × 3 bytes, which need not be a multiple of
  // 4. At width 101 a row is 303 bytes, and an alignment of 4 would pad each row to 304 and write
  // past the buffer. The caller's value is put back afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, pack_alignment);
  return pixels;
}

}  // namespace

std::string NextScreenShotName(const std::filesystem::path& folder) {
  std::error_code error;
  for (int i = 0; i < kNameCount; ++i) {
    std::string name = (folder / fmt::format("ScreenShot{}.ppm", i)).string();
    if (!std::filesystem::exists(name, error)) return name;
  }
  return (folder / fmt::format("ScreenShot{}.ppm", kNameCount - 1)).string();
}

std::vector<std::uint8_t> EncodePpm(const std::vector<std::uint8_t>& bottom_up_rgb, int width, int height) {
  // Odd sizes round up: width 5 and height 3 give a 6 × 4 file. The extra column is the zeroed
  // tail of each file row, and the extra row is the file's first.
  const int file_width = width + width % 2;
  const int file_height = height + height % 2;
  const std::string header = fmt::format("P6\n#\n{} {}\n255\n", file_width, file_height);
  const std::size_t file_row = static_cast<std::size_t>(file_width) * 3;
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> file(header.begin(), header.end());
  const std::size_t pixels_at = file.size();
  file.resize(pixels_at + file_row * static_cast<std::size_t>(file_height), 0);
  // The padding row (when the height was odd) is the file's first, above the picture.
  const int first_row = file_height - height;
  for (int y = 0; y < height; ++y) {
    // Trace for height 3: file row 1, just after the padding row, takes source row 2. That is the
    // top of the picture, since GL rows run from the bottom.
    const std::uint8_t* source = bottom_up_rgb.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(file.data() + pixels_at + static_cast<std::size_t>(first_row + y) * file_row, source, row);
  }
  return file;
}

int ScreenShot::Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) {
  if (argc > 2) {
    terminal.PrintError("Too many arguments, see help.", ErrorLevel::Error);
    return kTooManyArguments;
  }
  const std::string name =
      argc == 2 ? (folder_ / fmt::format("{}.ppm", argv[1])).string() : NextScreenShotName(folder_);
  // The file is opened before anything is drawn, so a bad name costs no frame and no GL reads.
  std::ofstream file(name, std::ios::binary);
  if (!file) {
    terminal.PrintError(fmt::format("Cannot open file `{}`.", name), ErrorLevel::Error);
    return kCannotOpenFile;
  }
  // Without a drawer, the read sees whatever the current framebuffer holds.
  if (draw_frame_) draw_frame_();
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const std::vector<std::uint8_t> ppm = EncodePpm(ReadViewport(viewport), viewport[2], viewport[3]);
  file.write(reinterpret_cast<const char*>(ppm.data()), static_cast<std::streamsize>(ppm.size()));
  // Closing flushes the stream, so the check below catches a failed write as well as a failed
  // open.
  file.close();
  if (!file) {
    terminal.PrintError(fmt::format("Cannot open file `{}`.", name), ErrorLevel::Error);
    return kCannotOpenFile;
  }
  terminal.Print(fmt::format("Grabbed `{}`.", name));
  return 0;
}

}  // namespace Tovrel::Zelvane::Client::Console
