/*
 * Keeps a rarely changing picture in an offscreen RGBA8 texture attached to a framebuffer, and
 * copies it to the screen with glBlitFramebuffer. Draw checks the viewport and the target, and
 * rebuilds the framebuffer through Resize when the viewport size changes. It redraws into the
 * framebuffer when the key or clear colour changed or the cache is not valid, then blits. Release
 * frees the GL objects and zeroes the sizes and validity, so a failed Resize lets the next Draw
 * try again.
 */
#include "Tovrel/Zelvane/Client/GUI/CachedLayer.h"

#include <algorithm>
#include <iterator>

#include "Tovrel/Game/RenderTexture.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel::Zelvane::Client::GUI {

namespace {

// Binds a framebuffer and the viewport that fills it; puts both back.
class ScopedRenderTarget {
 public:
  ScopedRenderTarget(GLuint framebuffer, int width, int height) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_framebuffer_);
    glGetIntegerv(GL_VIEWPORT, previous_viewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
  }
  // Restores the saved binding and viewport, so later drawing by the caller goes where it went
  // before.
  ~ScopedRenderTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_framebuffer_));
    glViewport(previous_viewport_[0], previous_viewport_[1], previous_viewport_[2], previous_viewport_[3]);
  }
  ScopedRenderTarget(const ScopedRenderTarget&) = delete;
  ScopedRenderTarget& operator=(const ScopedRenderTarget&) = delete;

 private:
  GLint previous_framebuffer_ = 0;
  GLint previous_viewport_[4] = {};
};

}  // namespace

CachedLayer::~CachedLayer() {
  Release();
}

void CachedLayer::Release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  // Zeroed names mean a later Release, from Resize or the destructor, deletes nothing twice.
  framebuffer_ = texture_ = 0;
  width_ = height_ = 0;
  valid_ = false;
}

bool CachedLayer::Resize(int width, int height) {
  Release();
  // Framebuffer objects need GL 3.0 or the ARB extension; without them every Draw returns false.
  if (!GLEW_VERSION_3_0 && !GLEW_ARB_framebuffer_object) return false;
  glGenTextures(1, &texture_);
  Tovrel::Game::AllocateRenderTexture(texture_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST, width, height);
  glGenFramebuffers(1, &framebuffer_);
  GLint previous = 0;
  // The caller's binding is saved and put back, so building the cache does not redirect later
  // drawing.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    LOGW("The offscreen framebuffer of a panel is incomplete; panels are drawn directly.");
    Release();
    return false;
  }
  // The size is stored only on success. After a failure width_ and height_ stay 0, so the next
  // Draw with a real viewport tries Resize again.
  width_ = width;
  height_ = height;
  return true;
}

bool CachedLayer::Draw(std::uint64_t key, const std::function<void()>& draw) {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
  // An empty viewport has nothing to cache. A multisampled target (GL_SAMPLE_BUFFERS > 0) cannot
  // take a blit from this single-sampled cache, so the caller draws directly.
  if (viewport[2] <= 0 || viewport[3] <= 0 || samples > 0) return false;
  if ((viewport[2] != width_ || viewport[3] != height_) && !Resize(viewport[2], viewport[3])) return false;
  float clear_colour[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear_colour);
  // The clear colour is part of the test because the picture is drawn over it. Resize clears
  // valid_, so a size change always redraws.
  if (!valid_ || key != key_ || !std::equal(std::begin(clear_colour), std::end(clear_colour), clear_colour_)) {
    const ScopedRenderTarget target(framebuffer_, width_, height_);
    // With scissor off, glClear wipes the whole offscreen target and not just a scissored part.
    const Tovrel::Game::ScopedCapability no_scissor(GL_SCISSOR_TEST, false);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    std::copy(std::begin(clear_colour), std::end(clear_colour), clear_colour_);
    key_ = key;
    valid_ = true;
  }
  // A copy of pixels, not a shaded quad: the cheapest way onto the screen.
  GLint source = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &source);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  // Scissor also clips a blit, so it is off here too. The copy lands at the viewport's origin at
  // the cache's size, which equals the viewport's size.
  const Tovrel::Game::ScopedCapability no_scissor(GL_SCISSOR_TEST, false);
  glBlitFramebuffer(0, 0, width_, height_, viewport[0], viewport[1], viewport[0] + width_, viewport[1] + height_,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Puts back the caller's read framebuffer.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(source));
  return true;
}

}  // namespace Tovrel::Zelvane::Client::GUI
