// Text, particles and the lit programs on a real GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>

#include "GlTestContext.h"
#include "TestSupport.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/LitTextureShader.h"
#include "Tovrel/Game/Res/SpriteShader.h"

using namespace Tovrel::Game::Res;
using Zelvane::MediaTool::Picture;
using Zelvane::Testing::GlTestContext;
using Zelvane::Testing::LogCapture;
using Zelvane::Testing::TempFolder;
using Zelvane::Testing::ToString;

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Every atlas cell is one opaque colour that names the cell.
Rgba CellColour(int cell) {
  // Red is the cell number, green is 255 minus it, and blue is fixed, so cell 'A' (65) gives
  // 41be80ff.
  return {static_cast<std::uint8_t>(cell), static_cast<std::uint8_t>(255 - cell), 128, 255};
}

Picture CodedAtlas() {
  Picture atlas(256, 256, 4);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      // The cells form a 16 by 16 grid of 16-pixel squares, numbered row times 16 plus column;
      // pixel (20, 70) lies in row 4, column 1, so it is cell 65.
      const Rgba colour = CellColour((y / 16) * 16 + x / 16);
      std::copy(colour.begin(), colour.end(), atlas.At(x, y));
    }
  }
  return atlas;
}

class ShaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    media_.Write("locale.json", "{}");
    // Written at the font texture's path, so any text that SpriteShader draws samples these coded
    // cells.
    media_.WritePng("Textures/GUI/Font.png", CodedAtlas());
    // SpriteShader and LoadTexture both go through this singleton, and TearDown clears it again.
    LegacyResourceManager::singleton_ =
        std::make_unique<ResourceManager>(std::make_shared<DiskFileSystem>(media_.Root()), "");
    // One unit equals one pixel, with the origin at the bottom left, as in Pixel.
    projection_ = glm::ortho(0.0f, static_cast<float>(gl_.Width()), 0.0f, static_cast<float>(gl_.Height()));
  }
  void TearDown() override { LegacyResourceManager::singleton_.reset(); }

  // The colour of the glyph drawn at index `i` of a text whose origin is (x, y).
  Rgba GlyphAt(float x, float y, int i) const {
    // Glyphs advance 32/3 units, and the sample is taken 5 right and 8 up from glyph i's origin;
    // glyph 3 at x 8 is read at x 8+32+5 = 45.
    return gl_.Pixel(static_cast<int>(x + static_cast<float>(i) * 32.0f / 3.0f + 5.0f), static_cast<int>(y + 8.0f));
  }

  // A white diffuse texture on unit 0 and a black reflection on unit 1, for
  // the lit programs; keep the returned textures while drawing.
  auto BindWhiteDiffuseAndBlackReflection() {
    Picture white(1, 1, 4), black(1, 1, 4);
    std::fill(white.pixels.begin(), white.pixels.end(), 255);
    // Only alpha is set in black, so it is opaque black.
    black.pixels[3] = 255;
    media_.WritePng("Textures/White.png", white);
    media_.WritePng("Textures/Black.png", black);
    auto diffuse = LegacyResourceManager::GetInstance().LoadTexture("Textures/White.png", false);
    auto reflection = LegacyResourceManager::GetInstance().LoadTexture("Textures/Black.png", false);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, reflection->GetName());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, diffuse->GetName());
    return std::pair{diffuse, reflection};
  }

  // gl_ is declared first, so the context exists before SetUp runs and outlives the other members.
  GlTestContext gl_{256, 64};
  TempFolder media_;
  glm::mat4 projection_{1.0f};
};

TEST_F(ShaderTest, ContextRunsTheProgramsOfThisGame) {
  SpriteShader sprite;
  EXPECT_NE(sprite.GetProgram(), 0u);
  // The check shows that this context supports the particle instancing path.
  EXPECT_TRUE(sprite.HasParticleInstancing());
  LitTextureShader lit;
  EXPECT_TRUE(lit.Initialize());
  EXPECT_TRUE(lit.HasInstancing());
  // Calling Initialize again on a built shader still returns true.
  EXPECT_TRUE(lit.Initialize());  // already built
}

TEST_F(ShaderTest, EachGlyphLandsInItsCellEveryThirtyTwoThirdsUnits) {
  SpriteShader shader;
  gl_.Clear();
  shader.Use();
  // The UTF-8 é draws cell 0xE9, while the euro sign and the tab both draw cell 2, as cells lists.
  const std::string text = "AB \xC3\xA9\xE2\x82\xAC\t~";
  const int cells[] = {'A', 'B', ' ', 0xE9, 2, 2, '~'};
  shader.RenderText(text, projection_, glm::translate(glm::mat4(1.0f), glm::vec3(8, 20, 0)), glm::vec3(1.0f));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ToString(GlyphAt(8, 20, i)), ToString(CellColour(cells[i]))) << i;
  // The last glyph starts 6 advances after x 8 and is 16 wide, so it ends at 8 + 64 + 16 = 88.
  const float end = 8 + 6 * 32.0f / 3.0f + 16;
  EXPECT_EQ(ToString(gl_.Pixel(static_cast<int>(end) + 2, 28)), "00000000");  // nothing after the last glyph
  // Glyphs are 16 high, so nothing may appear at row 38 or above.
  EXPECT_EQ(ToString(gl_.Pixel(12, 20 + 16 + 2)), "00000000");                // nor above the line
  EXPECT_EQ(ToString(gl_.Pixel(6, 28)), "00000000");                          // nor before it
}

TEST_F(ShaderTest, TextColourTintsTheGlyphsAndStateIsRestored) {
  SpriteShader shader;
  gl_.Clear();
  // Sets state away from what the shader uses, so a missing restore would show in the checks
  // below.
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
  shader.Use();
  // The tint multiplies the cell colour: red stays 65, green 190 is halved to about 95, and blue
  // becomes 0.
  shader.RenderText("A", projection_, glm::translate(glm::mat4(1.0f), glm::vec3(8, 20, 0)), glm::vec3(1, 0.5f, 0));
  const Rgba pixel = GlyphAt(8, 20, 0);
  EXPECT_EQ(pixel[0], 'A');
  EXPECT_NEAR(pixel[1], (255 - 'A') / 2, 1);
  EXPECT_EQ(pixel[2], 0);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLint source = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &source);
  EXPECT_EQ(source, GL_ONE);
  glDisable(GL_DEPTH_TEST);
}

TEST_F(ShaderTest, TextAreaLinesGoDownOneGlyphHeightEach) {
  SpriteShader shader;
  gl_.Clear();
  shader.Use();
  // A line holds 3 glyphs, so "AB CD" breaks at the space and <br/> forces a third line; the lines
  // sit at y 40, 24 and 8.
  const unsigned lines = shader.RenderTextArea("AB CD<br/>E", 3, projection_,
                                               glm::translate(glm::mat4(1.0f), glm::vec3(8, 40, 0)), glm::vec3(1.0f));
  EXPECT_EQ(lines, 3u);
  EXPECT_EQ(ToString(GlyphAt(8, 40, 0)), ToString(CellColour('A')));
  EXPECT_EQ(ToString(GlyphAt(8, 40, 1)), ToString(CellColour('B')));
  EXPECT_EQ(ToString(GlyphAt(8, 24, 0)), ToString(CellColour('C')));
  EXPECT_EQ(ToString(GlyphAt(8, 24, 1)), ToString(CellColour('D')));
  EXPECT_EQ(ToString(GlyphAt(8, 8, 0)), ToString(CellColour('E')));
  // The space at which the first line broke is not drawn.
  EXPECT_EQ(ToString(gl_.Pixel(8 + 64 / 3 + 16 + 2, 48)), "00000000");
}

TEST_F(ShaderTest, CountsTextBoxLines) {
  SpriteShader shader;
  const struct {
    const char* text;
    unsigned width;
    unsigned lines;
  } cases[] = {{"abc def", 4, 2},         {"abcdefgh", 4, 2},        {"ab<br>cd", 40, 2}, {"", 4, 0},
               {"ab<BR />cd<br>", 40, 2}, {"one two three", 100, 1}, {"x\n\ny", 10, 3}};
  for (const auto& c : cases) EXPECT_EQ(shader.CalculateTextBoxLines(c.text, c.width), c.lines) << c.text;
  LegacyResourceManager::singleton_.reset();
  // Counting lines works even after the singleton is cleared.
  EXPECT_EQ(shader.CalculateTextBoxLines("needs no manager", 4), 4u);
}

TEST_F(ShaderTest, TextNeedsTheResourceManager) {
  SpriteShader shader;
  shader.Use();
  LegacyResourceManager::singleton_.reset();
  // Drawing fetches the font through the singleton, so with none set, both calls throw
  // runtime_error.
  EXPECT_THROW(shader.RenderText("A", projection_, glm::mat4(1.0f), glm::vec3(1.0f)), std::runtime_error);
  EXPECT_THROW(shader.RenderTextArea("A", 4, projection_, glm::mat4(1.0f), glm::vec3(1.0f)), std::runtime_error);
}

TEST(GeneratedFont, DrawsReadableGlyphsInsideTheirBoxes) {
  GlTestContext gl(128, 32);
  // Uses the shipped font from the relative "media" folder.
  LegacyResourceManager::singleton_ = std::make_unique<ResourceManager>(std::make_shared<DiskFileSystem>("media"), "");
  {
    SpriteShader shader;
    gl.Clear();
    shader.Use();
    const std::string text = "Zelvane \xC3\xA9t\xC3\xA9";
    shader.RenderText(text, glm::ortho(0.0f, 128.0f, 0.0f, 32.0f), glm::translate(glm::mat4(1.0f), glm::vec3(2, 8, 0)),
                      glm::vec3(1.0f));
    // A screenshot is saved only when this environment variable names a folder.
    if (const char* folder = std::getenv("ZELVANE_TEST_SCREENSHOTS")) gl.SavePng(std::string(folder) + "/font.png");
    const std::vector<std::uint8_t> pixels = gl.ReadAll();
    // Adds up alpha over the half-open box [x0, x1) by [y0, y1), clipped to 128 by 32, with y
    // counted from the bottom as ReadAll gives it.
    auto ink = [&](int x0, int x1, int y0, int y1) {
      int sum = 0;
      for (int y = std::max(y0, 0); y < std::min(y1, 32); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, 128); ++x)
          sum += pixels[static_cast<std::size_t>((y * 128 + x) * 4 + 3)];
      return sum;
    };
    for (int i = 0; i < 11; ++i) {  // "Zelvane été"
      const int left = 2 + static_cast<int>(i * 32.0f / 3.0f);
      // Index 7 is the space after "Zelvane", so no ink may appear in the middle of its cell.
      if (i == 7)
        EXPECT_EQ(ink(left + 3, left + 8, 0, 32), 0) << "space";
      else
        EXPECT_GT(ink(left, left + 11, 8, 24), 255 * 4) << "glyph " << i;
    }
    // Nothing may appear to the right of the last glyph's 16-wide box, or in rows 25 and up or
    // rows 0 to 6.
    EXPECT_EQ(ink(2 + static_cast<int>(10 * 32.0f / 3.0f) + 16, 128, 0, 32), 0);
    EXPECT_EQ(ink(0, 128, 25, 32), 0);
    EXPECT_EQ(ink(0, 128, 0, 7), 0);
  }
  LegacyResourceManager::singleton_.reset();
}

class GlStateSnapshot {
 public:
  GlStateSnapshot() {
    blend_ = glIsEnabled(GL_BLEND);
    // Stores the source and destination blend factors for both colour and alpha.
    for (int i = 0; i < 4; ++i) glGetIntegerv(kFactors[i], &factors_[i]);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_mask_);
    depth_test_ = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer_);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertex_array_);
  }
  // Only the captured fields are compared; any other GL state is not checked.
  bool operator==(const GlStateSnapshot& other) const {
    return blend_ == other.blend_ && std::equal(factors_, factors_ + 4, other.factors_) &&
           depth_mask_ == other.depth_mask_ && depth_test_ == other.depth_test_ &&
           array_buffer_ == other.array_buffer_ && vertex_array_ == other.vertex_array_;
  }

 private:
  static constexpr GLenum kFactors[4] = {GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA};
  GLboolean blend_ = GL_FALSE;
  GLint factors_[4] = {};
  GLboolean depth_mask_ = GL_TRUE;
  GLboolean depth_test_ = GL_FALSE;
  GLint array_buffer_ = 0;
  GLint vertex_array_ = 0;
};

// A buffer and a vertex array of a caller, bound while our drawing code runs.
struct CallersBindings {
  GLuint buffer = 0, vertex_array = 0;
  // Binds a fresh vertex array and buffer, so code that left its own objects bound would show up
  // as a changed snapshot.
  CallersBindings() {
    glGenBuffers(1, &buffer);
    glGenVertexArrays(1, &vertex_array);
    glBindVertexArray(vertex_array);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
  }
  ~CallersBindings() {
    // Both are unbound before deletion, so nothing deleted stays bound.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vertex_array);
  }
};

TEST_F(ShaderTest, MakingProgramsKeepsTheCallersBindings) {
  const CallersBindings callers;
  const GlStateSnapshot before;
  { SpriteShader sprites; }
  EXPECT_TRUE(GlStateSnapshot() == before);
}

TEST_F(ShaderTest, ParticlesAreAdditiveDiamondsAndLeaveStateAsFound) {
  SpriteShader shader;
  Picture white(1, 1, 4);
  std::fill(white.pixels.begin(), white.pixels.end(), 255);
  media_.WritePng("Textures/White.png", white);
  auto texture = LegacyResourceManager::GetInstance().LoadTexture("Textures/White.png", true);
  glBindTexture(GL_TEXTURE_2D, texture->GetName());
  const CallersBindings callers;

  const struct {
    bool blend;
    GLenum source, destination;
    bool depth_mask;
  } states[] = {{false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true},
                {true, GL_ONE, GL_ONE, false},
                {true, GL_DST_COLOR, GL_ZERO, true}};
  for (const auto& state : states) {
    gl_.Clear();
    if (state.blend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    glBlendFuncSeparate(state.source, state.destination, state.source, state.destination);
    glDepthMask(state.depth_mask ? GL_TRUE : GL_FALSE);
    const GlStateSnapshot before;
    // An empty list must also leave the state as it found it.
    shader.RenderParticles(projection_, {});
    EXPECT_TRUE(GlStateSnapshot() == before);
    // Two particles share (40, 32), so red adds 0.5 + 0.25 = 0.75, about 191, and green adds 0.25
    // + 0.25 = 0.5, about 128.
    const SpriteShader::Particle particles[] = {{{40, 32, 0}, {0.5f, 0.25f, 0, 0.5f}, 10},
                                                {{40, 32, 0}, {0.25f, 0.25f, 0, 0.5f}, 10},
                                                {{120, 32, 0}, {0, 0, 1, 1}, 10}};
    shader.RenderParticles(projection_, particles);
    EXPECT_TRUE(GlStateSnapshot() == before);
    const Rgba sum = gl_.Pixel(40, 32);
    EXPECT_NEAR(sum[0], 191, 2);  // two particles added up
    EXPECT_NEAR(sum[1], 128, 2);
    // substr(4, 2) is the blue channel in hex.
    EXPECT_EQ(ToString(gl_.Pixel(120, 32)).substr(4, 2), "ff");
    EXPECT_EQ(ToString(gl_.Pixel(120, 32 + 8)).substr(4, 2), "ff");  // inside the diamond
    // A diamond reaching size × 2 × 0.7071 from its centre along the axes, not a square.
    EXPECT_EQ(ToString(gl_.Pixel(120 + 12, 32)).substr(4, 2), "ff");
    // With size 10, the tips lie about 14.1 from the centre, so 12 is inside and 16 outside; (8,
    // 8) is outside because 8 + 8 is more than 14.1.
    EXPECT_EQ(ToString(gl_.Pixel(120 + 16, 32)).substr(4, 2), "00");
    EXPECT_EQ(ToString(gl_.Pixel(120 + 8, 32 + 8)).substr(4, 2), "00");
  }
  // Puts blending and the depth mask back to their defaults after the last set-up changed them.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// A triangle mesh with positions at location 0, normals at 1, texture coordinates at 2.
struct Mesh {
  GLuint vertex_array = 0;
  GLuint buffer = 0;
  Mesh() {
    // Three vertices of 8 floats each: position, the normal (0, 0, 1), and texture coordinates;
    // the stride of 32 bytes and the offsets 12 and 24 follow from this.
    const float vertices[] = {-1, -1, 0, 0, 0, 1, 0, 0, 1, -1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0.5f, 1};
    glGenVertexArrays(1, &vertex_array);
    glBindVertexArray(vertex_array);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(24));
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    // The vertex array is unbound before the buffer, so the attribute set-up stays recorded in the
    // vertex array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  ~Mesh() {
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vertex_array);
  }
};

TEST_F(ShaderTest, InstancedCountersDrawEachInstanceAndRestoreBindings) {
  LitTextureShader lit;
  ASSERT_TRUE(lit.Initialize());
  const auto textures = BindWhiteDiffuseAndBlackReflection();

  Mesh mesh;
  const glm::mat4 projection = glm::ortho(0.0f, 256.0f, 0.0f, 64.0f, -10.0f, 10.0f);
  // Ambient light is one and diffuse zero, so on the white texture each counter shows its tint
  // unchanged.
  LitTextureShader::LightingParams lighting{{0, 0, 10}, {0, 0, 0}, {1, 1, 1}, {0, 0, 10}, 0.0f, false};
  // Two counters scaled by 20 and placed at x 40 and x 200, with red and blue tints.
  const CounterInstance counters[] = {
      {glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(40, 32, 0)), glm::vec3(20)), {1, 0, 0, 1}},
      {glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(200, 32, 0)), glm::vec3(20)), {0, 0, 1, 1}}};

  const CallersBindings callers;
  gl_.Clear();
  // A vertex count of zero draws nothing.
  lit.RenderInstanced(glm::mat4(1.0f), projection, lighting, mesh.vertex_array, 0, counters);
  EXPECT_EQ(ToString(gl_.Pixel(40, 30)), "00000000");  // no vertices, nothing drawn
  lit.RenderInstanced(glm::mat4(1.0f), projection, lighting, mesh.vertex_array, 3, counters);
  EXPECT_EQ(ToString(gl_.Pixel(40, 30)), "ff0000ff");
  EXPECT_EQ(ToString(gl_.Pixel(200, 30)), "0000ffff");
  // The gap between the two counters stays empty.
  EXPECT_EQ(ToString(gl_.Pixel(120, 30)), "00000000");

  GLint bound = -1;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
  // The caller's vertex array and buffer are bound again after drawing.
  EXPECT_EQ(static_cast<GLuint>(bound), callers.vertex_array);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), callers.buffer);
  glBindVertexArray(mesh.vertex_array);
  // In the mesh's vertex array, locations 3 to 7 must be left disabled with divisor 0 after
  // instanced drawing.
  for (GLuint location = 3; location <= 7; ++location) {
    GLint enabled = -1, divisor = -1;
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
    EXPECT_EQ(enabled, 0) << location;
    EXPECT_EQ(divisor, 0) << location;
  }
  for (GLuint location = 0; location < 3; ++location) {
    GLint enabled = 0;
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1) << location;  // the mesh owner's layout stays
  }
  glBindVertexArray(0);
}

// Largest difference of any channel between two read-backs.
int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  // Read-backs of different sizes count as the largest possible difference, 255.
  int largest = a.size() == b.size() ? 0 : 255;
  // The bytes are promoted to int before subtracting, so the difference can be negative and abs
  // applies.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

// The instanced program's variants leave out what the lighting does not use;
// each must draw what the lit program, which computes everything, draws.
TEST_F(ShaderTest, InstancedVariantsDrawWhatTheLitProgramDraws) {
  LitTextureShader lit;
  ASSERT_TRUE(lit.Initialize());
  Picture white(1, 1, 4), grey(1, 1, 4);
  std::fill(white.pixels.begin(), white.pixels.end(), 255);
  std::fill(grey.pixels.begin(), grey.pixels.end(), 128);
  grey.pixels[3] = 255;
  media_.WritePng("Textures/White.png", white);
  media_.WritePng("Textures/Grey.png", grey);
  const auto diffuse = LegacyResourceManager::GetInstance().LoadTexture("Textures/White.png", false);
  const auto reflection = LegacyResourceManager::GetInstance().LoadTexture("Textures/Grey.png", false);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, reflection->GetName());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, diffuse->GetName());

  Mesh mesh;  // one flat triangle: its normals are all the same
  const glm::mat4 model =
      glm::rotate(glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(128, 32, 0)), glm::vec3(60, 28, 1)), 0.4f,
                  glm::vec3(1, 1, 0));
  const glm::mat4 view = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -20));
  const glm::mat4 projection = glm::ortho(0.0f, 256.0f, 0.0f, 64.0f, 1.0f, 100.0f);
  const glm::vec4 tint(0.9f, 0.6f, 0.3f, 1.0f);
  // A light close by, so that the diffuse light changes across the triangle.
  const glm::vec3 light(100, 40, 30);
  struct Case {
    float reflection;
    bool sphere_diffuse;
  };
  // Covers each pairing of reflection off or on with sphere-mapped diffuse off or on.
  for (const Case c : {Case{0.0f, false}, Case{0.0f, true}, Case{0.4f, false}, Case{0.4f, true}}) {
    gl_.Clear();
    // Draws the reference image with the lit program, using the same values the instanced call
    // gets below.
    lit.Use();
    lit.SetMatrices(model, view, projection);
    lit.SetColor(tint);
    lit.SetLightPosition(light);
    lit.SetLightDiffuse({0.7f, 0.7f, 0.7f});
    lit.SetAmbientColor({0.2f, 0.2f, 0.2f});
    lit.SetReflectionStrength(c.reflection);
    lit.SetUseSphereMapForDiffuse(c.sphere_diffuse);
    glBindVertexArray(mesh.vertex_array);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    const auto expected = gl_.ReadAll();
    // The instanced program, with flat shading off and on, must match the reference within 1 in
    // every channel.
    for (const bool flat : {false, true}) {
      const LitTextureShader::LightingParams lighting{
          light, {0.7f, 0.7f, 0.7f}, {0.2f, 0.2f, 0.2f}, {0, 0, 0}, c.reflection, c.sphere_diffuse, flat};
      const CounterInstance instance{model, tint};
      gl_.Clear();
      lit.RenderInstanced(view, projection, lighting, mesh.vertex_array, 3, {&instance, 1});
      EXPECT_LE(LargestDifference(gl_.ReadAll(), expected), 1)
          << "reflection " << c.reflection << ", sphere diffuse " << c.sphere_diffuse << ", flat " << flat;
    }
  }
  EXPECT_NE(ToString(gl_.Pixel(128, 32)), "00000000");  // something was drawn
}

TEST_F(ShaderTest, LitProgramLightsAndTintsAMesh) {
  LitTextureShader lit;
  ASSERT_TRUE(lit.Initialize());
  const auto textures = BindWhiteDiffuseAndBlackReflection();
  Mesh mesh;
  gl_.Clear();
  lit.Use();
  lit.SetMatrices(glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(40, 32, 0)), glm::vec3(20)), glm::mat4(1.0f),
                  glm::ortho(0.0f, 256.0f, 0.0f, 64.0f, -10.0f, 10.0f));
  lit.SetColor({0, 1, 0, 1});
  // With the normal (0, 0, 1), green becomes ambient 0.25 plus diffuse 0.5, which is 0.75, about
  // 191.
  lit.SetLightPosition({40, 30, 1000});  // straight in front: full diffuse light
  lit.SetLightDiffuse({0.5f, 0.5f, 0.5f});
  lit.SetAmbientColor({0.25f, 0.25f, 0.25f});
  lit.SetCameraPosition({0, 0, 10});
  lit.SetReflectionStrength(0.0f);
  lit.SetUseSphereMapForDiffuse(false);
  glBindVertexArray(mesh.vertex_array);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  const Rgba pixel = gl_.Pixel(40, 30);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_NEAR(pixel[1], 191, 3);
  EXPECT_EQ(pixel[3], 255);
}

TEST(ShaderBuild, FailuresAreLoggedAndHandled) {
  GlTestContext gl(16, 16);
  LogCapture log;
  // Calling an undefined function makes compilation fail, so 0 is returned and the failure is
  // logged.
  EXPECT_EQ(CompileShader(GL_VERTEX_SHADER, "\n\n#version 330 core\nvoid main() { undefined(); }\n"), 0u);
  EXPECT_TRUE(log.Contains("ERROR")) << "compile failure at ERROR";
  EXPECT_TRUE(log.Contains("Shader compilation failed: "));

  const char* vertex = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
  // Compiles, but a program without a fragment main does not link.
  const char* fragment = "#version 330 core\nout vec4 c;\nvoid helper() { c = vec4(1.0); }\n";
  // Link failure also returns 0.
  EXPECT_EQ(Shader::CreateShaderProgram(vertex, fragment), 0u);
  EXPECT_TRUE(log.Contains("Shader linking failed: "));
  // A broken stage on either side gives 0.
  EXPECT_EQ(Shader::CreateShaderProgram(vertex, "#version 330 core\nbroken"), 0u);
  EXPECT_EQ(Shader::CreateShaderProgram("#version 330 core\nbroken", fragment), 0u);

  LitTextureShader lit;
  // Initialize with custom sources logs which stage failed to compile.
  EXPECT_FALSE(lit.Initialize("#version 330 core\nbroken", fragment));
  EXPECT_TRUE(log.Contains("Shader compilation failed (vertex): "));
  EXPECT_FALSE(lit.Initialize(vertex, "#version 330 core\nbroken"));
  EXPECT_TRUE(log.Contains("Shader compilation failed (fragment): "));
  EXPECT_FALSE(lit.Initialize(vertex, fragment));
  // After failed builds, the shader reports that it is not initialised, and the default Initialize
  // still succeeds.
  EXPECT_FALSE(lit.IsInitialized());
  EXPECT_TRUE(lit.Initialize());  // the real programs still build afterwards

  // With no instanced program, instanced drawing does nothing.
  lit.DestroyInstanced();
  Mesh mesh;
  const CounterInstance counter{glm::mat4(1.0f), glm::vec4(1.0f)};
  lit.RenderInstanced(glm::mat4(1.0f), glm::mat4(1.0f), {}, mesh.vertex_array, 3, {&counter, 1});
  // Drawing with no instanced program raises no GL error.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ShaderBuild, SpriteProgramFailureThrows) {
  // No GL context made current: every shader fails to build.
  GlTestContext gl(16, 16);
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  // Sets the window to have no current context, leaving the test context without one.
  SDL_GL_MakeCurrent(window, nullptr);
  LogCapture log;
  EXPECT_THROW(SpriteShader(), std::runtime_error);
  EXPECT_TRUE(log.Contains("Failed to create shader program."));
  // Makes the context current again before gl's destructor frees its GL objects.
  SDL_GL_MakeCurrent(window, context);
}

}  // namespace
