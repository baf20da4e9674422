/*
 * Creates a hidden SDL window with a GL 2.1 context, then builds one framebuffer from an RGBA8
 * colour renderbuffer and a 24-bit depth renderbuffer, both sized width by height. That
 * framebuffer stays bound when the constructor returns, so later draws and read-backs in the
 * process go to it. Pixel and ReadAll read it with glReadPixels, which gives rows bottom first,
 * and SavePng flips those rows before encoding. The destructor frees the GL objects first, then
 * the context, then the window, and leaves SDL video and the loaded GL library in place.
 */
#include "GlTestContext.h"

#include <fmt/format.h>

#include <stdexcept>

#include "MediaWriters.h"

namespace Zelvane::Testing {

GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height) {
  // Every construction calls SDL_Init, and the destructor never calls SDL_Quit, so video stays
  // initialised from one context to the next.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
  // Destroying the last GL window unloads the GL driver; one load of our own
  // keeps it for the life of the process, so that the leak checker can still
  // name the driver's own allocations at exit.
  static const bool driverPinned = SDL_GL_LoadLibrary(nullptr) == 0;
  // The static is set once per process, so if the first load fails, every later construction
  // throws too, with whatever SDL_GetError holds at that time.
  if (!driverPinned) throw std::runtime_error(std::string("SDL_GL_LoadLibrary: ") + SDL_GetError());
  // SDL reads these attributes when the window and context are created, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) throw std::runtime_error(std::string("SDL_CreateWindow: ") + SDL_GetError());
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) throw std::runtime_error(std::string("SDL_GL_CreateContext: ") + SDL_GetError());
  // Tells GLEW to fetch every entry point, not only those of the extensions the driver lists.
  glewExperimental = GL_TRUE;
  const GLenum glew = glewInit();
  // GLEW_ERROR_NO_GLX_DISPLAY is let through as well as GLEW_OK, so a context with no GLX display
  // is still accepted; any other result throws.
  if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY)
    throw std::runtime_error(std::string("glewInit: ") + reinterpret_cast<const char*>(glewGetErrorString(glew)));
  // glewInit can leave an error flag set, and reading it once clears it, so a later glGetError in
  // a test sees only that test's own errors.
  glGetError();

  // Both renderbuffers use the constructor's width and height, and ReadAll relies on width_ and
  // height_ to size its buffer.
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("offscreen framebuffer incomplete");
  // The viewport covers the whole offscreen target, with its origin at the bottom left, the same
  // origin glReadPixels uses.
  glViewport(0, 0, width, height);
}

GlTestContext::~GlTestContext() {
  // Each handle is freed only if it was made, and all three go while the context still exists,
  // before SDL_GL_DeleteContext.
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_ != 0) glDeleteRenderbuffers(1, &colour_);
  if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  // SDL's video stays initialised, and the driver loaded (see the constructor).
}

// Colour and depth are both cleared, so each draw starts from transparent black and the current
// depth clear value.
void GlTestContext::Clear() const {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::array<std::uint8_t, 4> GlTestContext::Pixel(int x, int y) const {
  std::array<std::uint8_t, 4> rgba{};
  // A pack alignment of 1 makes glReadPixels write bytes with no row padding.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

std::vector<std::uint8_t> GlTestContext::ReadAll() const {
  // 4 bytes per pixel, so a 256 by 64 context reads 65536 bytes.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_ * height_ * 4));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

void GlTestContext::SavePng(const std::string& path) const {
  // Row 0 of bottom_up is the bottom of the image, so output row y takes source row height-1-y;
  // with height 64, row 0 takes row 63.
  const std::vector<std::uint8_t> bottom_up = ReadAll();
  MediaTool::Picture picture(width_, height_, 4);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_ * 4; ++x) {
      picture.pixels[static_cast<std::size_t>(y * width_ * 4 + x)] =
          bottom_up[static_cast<std::size_t>((height_ - 1 - y) * width_ * 4 + x)];
    }
  }
  MediaTool::WriteFile(path, MediaTool::EncodePng(picture));
}

std::string ToString(const std::array<std::uint8_t, 4>& rgba) {
  // Each channel prints as two lowercase hex digits, red first, so opaque red gives ff0000ff.
  return fmt::format("{:02x}{:02x}{:02x}{:02x}", rgba[0], rgba[1], rgba[2], rgba[3]);
}

}  // namespace Zelvane::Testing
