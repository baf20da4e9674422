// The console command ScreenShot [filename]: the picture of the 4:3
// viewport as a binary PPM file.
// Threads: main thread only, with the window's GL context current.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Tovrel/Console/ICommand.h"

namespace Tovrel::Zelvane::Client::Console {

// "ScreenShot0.ppm" .. "ScreenShot998.ppm" in `folder` (empty: the current
// folder): the first that does not exist; "ScreenShot998.ppm" when all do.
std::string NextScreenShotName(const std::filesystem::path& folder = {});

// A PPM picture of `width` by `height` RGB pixels read from GL (rows from the
// bottom, tightly packed): the header "P6\n#\n<w> <h>\n255\n" with each odd
// size raised by one, then the rows from the top; the padding column or row
// is black.
std::vector<std::uint8_t> EncodePpm(const std::vector<std::uint8_t>& bottom_up_rgb, int width, int height);

class ScreenShot : public Tovrel::Console::ICommand {
 public:
  static constexpr int kTooManyArguments = 21;
  static constexpr int kCannotOpenFile = 22;

  // `draw_frame` draws a whole frame into the back buffer without showing
  // it: the back buffer holds nothing defined after a buffer swap, so the
  // command draws the picture itself right before reading it. Empty: read
  // what the current framebuffer holds. Pictures are written to `folder`
  // (empty: the current folder), which must exist.
  explicit ScreenShot(std::function<void()> draw_frame = {}, std::filesystem::path folder = {})
      : draw_frame_(std::move(draw_frame)), folder_(std::move(folder)) {}

  const char* GetName() const override { return "ScreenShot"; }
  const char* GetDescription() const override { return "Take a screen shot."; }
  const char* GetHelp() override { return "ScreenShot [filename]\nTake a screen shot and save it as a PPM file."; }
  // Writes NextScreenShotName(), or argv[1] + ".ppm" in the folder, from the viewport
  // (origin and size) of the current framebuffer and prints "Grabbed `<file>`.".
  // 21 with two arguments or more, 22 when the file cannot be written.
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;

 private:
  std::function<void()> draw_frame_;
  std::filesystem::path folder_;
};

}  // namespace Tovrel::Zelvane::Client::Console
