/*
 * Owns a GL texture name with its size and deletes the name on destruction unless it is zero.
 */
#include "Tovrel/Game/Res/Texture.h"

#include <utility>

namespace Tovrel::Game::Res {

Texture::Texture(ReleaseCallback release_callback, GLuint name, int width, int height)
    : Resource(std::move(release_callback)), name_(name), width_(width), height_(height) {}

Texture::~Texture() {
  if (name_ != 0) glDeleteTextures(1, &name_);
}

}  // namespace Tovrel::Game::Res
