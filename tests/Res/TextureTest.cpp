// Textures, the cache and the sprite shader on a real GL context.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "GlTestContext.h"
#include "TestSupport.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/ResourceManager.h"
#include "Tovrel/Game/Res/SpriteShader.h"

using Tovrel::Game::Res::DiskFileSystem;
using Tovrel::Game::Res::ResourceManager;
using Tovrel::Game::Res::SpriteShader;
using Tovrel::Game::Res::Texture;
using Zelvane::MediaTool::Picture;
using Zelvane::Testing::GlTestContext;
using Zelvane::Testing::Pattern;
using Zelvane::Testing::TempFolder;
using Zelvane::Testing::ToString;

namespace {

// Each test gets a GL context, a temporary media folder holding a minimal locale, and a
// ResourceManager reading that folder from disk.
class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    media_.Write("locale.json", "{}");
    manager_ = std::make_unique<ResourceManager>(std::make_shared<DiskFileSystem>(media_.Root()), "");
  }
  // Releases the manager, and with it any cached textures, while the GL context is still alive.
  void TearDown() override { manager_.reset(); }

  std::vector<std::uint8_t> Texels(const Texture& texture) {
    // glGetTexImage below reads RGBA as unsigned bytes, so four bytes are needed per texel.
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(texture.GetWidth() * texture.GetHeight() * 4));
    glBindTexture(GL_TEXTURE_2D, texture.GetName());
    // Alignment 1 makes GL write rows tightly packed, matching the vector's layout.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
  }

  // Declared first so the context exists before the manager is built and is destroyed after it.
  GlTestContext gl_{64, 64};
  TempFolder media_;
  std::unique_ptr<ResourceManager> manager_;
};

TEST_F(TextureTest, TexelsEqualTheImagesRgba) {
  media_.WritePng("Textures/Alpha.png", Pattern(256, 128, 4));
  auto texture = manager_->LoadTexture("Textures/Alpha.png", false);
  EXPECT_EQ(texture->GetWidth(), 256);
  EXPECT_EQ(texture->GetHeight(), 128);
  // Pattern is deterministic, so a second call reproduces the bytes that were written.
  EXPECT_EQ(Texels(*texture), Pattern(256, 128, 4).pixels);
}

TEST_F(TextureTest, ImageWithoutAlphaBecomesOpaque) {
  media_.WritePng("Textures/Opaque.png", Pattern(64, 64, 3));
  const Picture rgb = Pattern(64, 64, 3);
  const std::vector<std::uint8_t> texels = Texels(*manager_->LoadTexture("Textures/Opaque.png", false));
  // Source pixels are 3 bytes and texels 4, hence the i*3 and i*4 offsets; alpha must come out as
  // 255.
  for (std::size_t i = 0; i < 64 * 64; ++i) {
    ASSERT_EQ(texels[i * 4 + 0], rgb.pixels[i * 3 + 0]) << i;
    ASSERT_EQ(texels[i * 4 + 1], rgb.pixels[i * 3 + 1]) << i;
    ASSERT_EQ(texels[i * 4 + 2], rgb.pixels[i * 3 + 2]) << i;
    ASSERT_EQ(texels[i * 4 + 3], 255) << i;
  }
}

TEST_F(TextureTest, OneByOneIsAcceptedAndOtherSizesMustBePowersOfTwo) {
  media_.WritePng("Textures/Dot.png", Pattern(1, 1, 4));
  // A 1x1 picture loads even though 1 is treated as a special size.
  EXPECT_EQ(Texels(*manager_->LoadTexture("Textures/Dot.png", true)), Pattern(1, 1, 4).pixels);
  // Width 100 is not a power of two while height 64 is; one bad side is enough to fail.
  media_.WritePng("Textures/Wide.png", Pattern(100, 64, 4));
  try {
    manager_->LoadTexture("Textures/Wide.png", false);
    FAIL() << "no exception";
  } catch (const ResourceManager::LoadResourceException& error) {
    EXPECT_STREQ(error.what(),
                 "Failed to load texture 'Textures/Wide.png': Texture image's size is not a power of two.");
  }
  // A failed load must leave no cache entry behind.
  EXPECT_FALSE(manager_->GetCache().IsCached("Textures/Wide.png"));
}

TEST_F(TextureTest, MissingTextureNestsEveryCause) {
  try {
    manager_->LoadTexture("Textures/GUI/Font.png", false);
    FAIL() << "no exception";
  } catch (const ResourceManager::LoadResourceException& error) {
    // The message nests each cause with its own prefix: texture, then image, then the file that
    // could not be opened.
    EXPECT_EQ(std::string(error.what()),
              "Failed to load texture 'Textures/GUI/Font.png': Failed to load image 'Textures/GUI/Font.png': "
              "Can't open resource file: " +
                  media_.Root() + "/Textures/GUI/Font.png");
  }
  media_.Write("Textures/NotAPicture.png", "plain text");
  try {
    manager_->LoadTexture("Textures/NotAPicture.png", false);
    FAIL() << "no exception";
  } catch (const ResourceManager::LoadResourceException& error) {
    // rfind with position 0 is a starts-with check; the decoder's own reason after the prefix is
    // not pinned down.
    EXPECT_EQ(std::string(error.what())
                  .rfind("Failed to load texture 'Textures/NotAPicture.png': Failed to load image "
                         "'Textures/NotAPicture.png': ",
                         0),
              0u)
        << error.what();
  }
  // Neither failed load may leave anything in the cache.
  EXPECT_EQ(manager_->GetCache().GetCount(), 0u);
}

// Every channel layout reaches GL as RGBA: grey spreads to red, green and
// blue; a missing alpha becomes opaque.
TEST_F(TextureTest, EveryChannelCountBecomesRgba) {
  // Channel counts 1 to 4 cover grey, grey with alpha, RGB and RGBA.
  for (int channels = 1; channels <= 4; ++channels) {
    SCOPED_TRACE(channels);
    const Picture picture = Pattern(8, 4, channels);
    const std::string name = "Textures/Channels" + std::to_string(channels) + ".png";
    media_.WritePng(name, picture);
    const std::vector<std::uint8_t> texels = Texels(*manager_->LoadTexture(name, false));
    for (std::size_t i = 0; i < 8 * 4; ++i) {
      const std::uint8_t* source = &picture.pixels[i * channels];
      const bool grey = channels <= 2;
      // For 2 channels the expected texel is {s0, s0, s0, s1}; for 3 it is {s0, s1, s2, 255}.
      const std::uint8_t expected[4] = {source[0], grey ? source[0] : source[1], grey ? source[0] : source[2],
                                        channels == 2   ? source[1]
                                        : channels == 4 ? source[3]
                                                        : std::uint8_t{255}};
      for (int c = 0; c < 4; ++c) ASSERT_EQ(texels[i * 4 + c], expected[c]) << "texel " << i << " channel " << c;
    }
  }
}

// Making a texture must not disturb the caller's binding or unpack settings.
TEST_F(TextureTest, MakingATextureLeavesGlStateAsItWas) {
  GLuint callers_texture = 0;
  glGenTextures(1, &callers_texture);
  glBindTexture(GL_TEXTURE_2D, callers_texture);
  // Non-default unpack values are used so that a reset to GL defaults would be caught as well as a
  // leak of the loader's own settings.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
  media_.WritePng("Textures/State.png", Pattern(4, 4, 4));
  auto texture = manager_->LoadTexture("Textures/State.png", false);
  GLint bound = 0, alignment = 0, row_length = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
  EXPECT_EQ(static_cast<GLuint>(bound), callers_texture);
  EXPECT_EQ(alignment, 1);
  EXPECT_EQ(row_length, 7);
  // Returns the unpack state to GL's defaults of 4 and 0 and deletes this test's own texture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glDeleteTextures(1, &callers_texture);
}

TEST_F(TextureTest, OversizedPicturesAreRefusedBeforeDecoding) {
  // An 8192x1 single-channel picture; the test expects LoadImage to reject it with a
  // LoadResourceException.
  media_.WritePng("Textures/Huge.png", Pattern(8192, 1, 1));
  EXPECT_THROW(manager_->LoadImage("Textures/Huge.png"), ResourceManager::LoadResourceException);
}

TEST_F(TextureTest, NullImageIsALogicError) {
  // A null image is a programming error, reported as std::logic_error rather than as a load
  // failure.
  EXPECT_THROW(manager_->MakeTexture(nullptr, false), std::logic_error);
}

TEST_F(TextureTest, CacheKeepsTheSameTextureWhileItIsHeld) {
  media_.WritePng("Textures/GUI/Lamp Bulb.png", Pattern(8, 8, 4));
  auto first = manager_->LoadTexture("Textures/GUI/Lamp Bulb.png", false);
  EXPECT_EQ(manager_->LoadTexture("Textures/GUI/Lamp Bulb.png", false), first);
  // The second argument differs but the cached texture is returned, so its settings come from the
  // first load.
  EXPECT_EQ(manager_->LoadTexture("Textures/GUI/Lamp Bulb.png", true), first);  // the first load decides
  GLint wrap = 0;
  glBindTexture(GL_TEXTURE_2D, first->GetName());
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  // The first load passed false, and that texture repeats; passing true gives clamping, as the
  // wrap test below shows.
  EXPECT_EQ(wrap, GL_REPEAT);

  // Dropping the only outside reference removes the cache entry, so the cache does not keep
  // textures alive.
  first.reset();
  EXPECT_FALSE(manager_->GetCache().IsCached("Textures/GUI/Lamp Bulb.png"));
  // Changed on disk: a reload shows the new picture.
  media_.WritePng("Textures/GUI/Lamp Bulb.png", Pattern(16, 16, 4));
  auto second = manager_->LoadTexture("Textures/GUI/Lamp Bulb.png", true);
  // Width 16 proves the file was read again rather than served from a stale entry.
  EXPECT_EQ(second->GetWidth(), 16);
  EXPECT_TRUE(manager_->GetCache().IsCached("Textures/GUI/Lamp Bulb.png"));
}

// Draws a texture, red on its left half and green on its right half, across the viewport with
// u running from 0 to 2, and returns the colour at u = 1.25.
std::array<std::uint8_t, 4> SampleBeyondTheEdge(GlTestContext& gl, const Texture& texture) {
  // A fresh shader each call; the texture matrix scaled by 2 in x makes u run 0 to 2 across the
  // quad.
  SpriteShader shader;
  gl.Clear();
  shader.Use();
  glBindTexture(GL_TEXTURE_2D, texture.GetName());
  const glm::mat4 projection = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f);
  shader.RenderSprite(projection, glm::mat4(1.0f), glm::vec4(1.0f), glm::scale(glm::mat4(1.0f), glm::vec3(2, 1, 1)));
  // On a 64-pixel viewport this reads x = 40, which is 0.625 of the width, so u = 1.25.
  return gl.Pixel(gl.Width() * 5 / 8, gl.Height() / 2);
}

TEST_F(TextureTest, ClampRepeatsTheEdgeAndRepeatWrapsAround) {
  Picture two(8, 1, 4);  // four red texels, then four green ones
  const std::uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
  // Texels 0 to 3 are red and 4 to 7 green, so u in [0, 0.5) samples red and u in [0.5, 1) samples
  // green.
  for (int x = 0; x < 8; ++x) std::copy(x < 4 ? red : green, (x < 4 ? red : green) + 4, two.At(x, 0));
  media_.WritePng("Textures/Clamped.png", two);
  media_.WritePng("Textures/Repeated.png", two);
  auto clamped = manager_->LoadTexture("Textures/Clamped.png", true);
  auto repeated = manager_->LoadTexture("Textures/Repeated.png", false);
  // Clamped, u = 1.25 takes the right edge texel, green; repeated, it wraps to 0.25 and lands in
  // the red half.
  EXPECT_EQ(ToString(SampleBeyondTheEdge(gl_, *clamped)), "00ff00ff");
  EXPECT_EQ(ToString(SampleBeyondTheEdge(gl_, *repeated)), "ff0000ff");
}

TEST_F(TextureTest, SpriteTintMultipliesTheUnpremultipliedColour) {
  Picture half(1, 1, 4);
  // Unpremultiplied, 100 * 255 / 200 = 127.5 and 50 * 255 / 200 = 63.75, hence the expected 128
  // and 64 within 1.
  const std::uint8_t premultiplied[4] = {100, 50, 0, 200};  // colour (127, 63, 0) at alpha 200
  std::copy(premultiplied, premultiplied + 4, half.At(0, 0));
  media_.WritePng("Textures/Half.png", half);
  auto texture = manager_->LoadTexture("Textures/Half.png", true);
  SpriteShader shader;
  gl_.Clear();
  shader.Use();
  glBindTexture(GL_TEXTURE_2D, texture->GetName());
  shader.RenderSprite(glm::ortho(0.0f, 1.0f, 0.0f, 1.0f), glm::mat4(1.0f), glm::vec4(1.0f, 1.0f, 1.0f, 1.0f),
                      glm::mat4(1.0f));
  // The centre of the 64x64 viewport, well inside the sprite.
  const auto pixel = gl_.Pixel(32, 32);
  EXPECT_NEAR(pixel[0], 128, 1);
  EXPECT_NEAR(pixel[1], 64, 1);
  EXPECT_EQ(pixel[2], 0);
  EXPECT_EQ(pixel[3], 200);
}

}  // namespace
