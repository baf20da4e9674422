// Scoped guards that change one piece of GL state and put it back.
//
// Every guard needs a current GL context (with GLEW initialised) for its whole
// life and must be used on the thread that owns that context. Guards nest: an
// inner guard restores what the outer one set.
#pragma once

#include <GL/glew.h>

namespace Tovrel::Game {

// Enables or disables one capability (GL_BLEND, GL_DEPTH_TEST, ...) and
// restores its previous state on destruction.
class ScopedCapability {
 public:
  ScopedCapability(GLenum capability, bool enable);
  ~ScopedCapability();
  ScopedCapability(const ScopedCapability&) = delete;
  ScopedCapability& operator=(const ScopedCapability&) = delete;

 private:
  GLenum capability_;
  bool was_enabled_;
};

// Sets the blend function to (source, destination) for colour and alpha and
// restores the previous four factors on destruction. GL is not touched at all
// when the factors already match.
class ScopedBlendFunc {
 public:
  ScopedBlendFunc(GLenum source, GLenum destination);
  ~ScopedBlendFunc();
  ScopedBlendFunc(const ScopedBlendFunc&) = delete;
  ScopedBlendFunc& operator=(const ScopedBlendFunc&) = delete;

 private:
  GLint source_rgb_ = 0, destination_rgb_ = 0, source_alpha_ = 0, destination_alpha_ = 0;
  bool changed_ = false;
};

// Sets the depth write mask and restores the previous one.
class ScopedDepthMask {
 public:
  explicit ScopedDepthMask(bool write);
  ~ScopedDepthMask();
  ScopedDepthMask(const ScopedDepthMask&) = delete;
  ScopedDepthMask& operator=(const ScopedDepthMask&) = delete;

 private:
  GLboolean was_writing_ = GL_TRUE;
};

// Sets one integer pixel-store parameter (GL_UNPACK_ALIGNMENT,
// GL_UNPACK_ROW_LENGTH, ...) and restores its previous value.
class ScopedPixelStore {
 public:
  ScopedPixelStore(GLenum parameter, GLint value);
  ~ScopedPixelStore();
  ScopedPixelStore(const ScopedPixelStore&) = delete;
  ScopedPixelStore& operator=(const ScopedPixelStore&) = delete;

 private:
  GLenum parameter_;
  GLint previous_ = 0;
};

// Binds a buffer object to GL_ARRAY_BUFFER and rebinds the previous one.
class ScopedArrayBufferBinding {
 public:
  explicit ScopedArrayBufferBinding(GLuint buffer);
  ~ScopedArrayBufferBinding();
  ScopedArrayBufferBinding(const ScopedArrayBufferBinding&) = delete;
  ScopedArrayBufferBinding& operator=(const ScopedArrayBufferBinding&) = delete;

 private:
  GLint previous_ = 0;
};

// Binds a vertex array object and rebinds the previous one.
class ScopedVertexArrayBinding {
 public:
  explicit ScopedVertexArrayBinding(GLuint vertex_array);
  ~ScopedVertexArrayBinding();
  ScopedVertexArrayBinding(const ScopedVertexArrayBinding&) = delete;
  ScopedVertexArrayBinding& operator=(const ScopedVertexArrayBinding&) = delete;

 private:
  GLint previous_ = 0;
};

// Binds a texture to GL_TEXTURE_2D of the active unit and rebinds the
// previous one.
class ScopedTexture2dBinding {
 public:
  explicit ScopedTexture2dBinding(GLuint texture);
  ~ScopedTexture2dBinding();
  ScopedTexture2dBinding(const ScopedTexture2dBinding&) = delete;
  ScopedTexture2dBinding& operator=(const ScopedTexture2dBinding&) = delete;

 private:
  GLint previous_ = 0;
};

// Keeps the scissor box as it was.
class ScopedScissorBox {
 public:
  ScopedScissorBox();
  ~ScopedScissorBox();
  ScopedScissorBox(const ScopedScissorBox&) = delete;
  ScopedScissorBox& operator=(const ScopedScissorBox&) = delete;

 private:
  GLint box_[4] = {};
};

}  // namespace Tovrel::Game
