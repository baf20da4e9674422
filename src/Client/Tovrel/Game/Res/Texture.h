// An OpenGL 2D texture made from an image (8-bit RGBA, the image's first row
// at t = 0). Made by ResourceManager::LoadTexture and MakeTexture; the
// texture deletes its GL name when it dies, so it must die while the GL
// context that made it is current.
#pragma once

#include <GL/glew.h>

#include "Tovrel/Game/Res/Resource.h"

namespace Tovrel::Game::Res {

class Texture : public Resource {
 public:
  // Takes over `name`, a texture of the current GL context.
  Texture(ReleaseCallback release_callback, GLuint name, int width, int height);
  ~Texture() override;

  GLuint GetName() const { return name_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

 private:
  GLuint name_;
  int width_;
  int height_;
};

}  // namespace Tovrel::Game::Res
