/*
 * Checks the scoped GL guards on a real context. ScopedCapability sets a capability for its
 * lifetime and restores the earlier state when it ends, nested guards included; ScopedBlendFunc
 * sets the blend factors and restores the previous ones, but leaves GL untouched when the
 * requested pair already matches. The fixture makes a hidden 32x32 window with a GL 2.1
 * compatibility context through SDL, loads entry points with GLEW, and skips when no X display is
 * set.
 */
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "Tovrel/Game/ScopedGl.h"

using Tovrel::Game::ScopedBlendFunc;
using Tovrel::Game::ScopedCapability;

namespace {

// A hidden window with a GL 2.1 compatibility context, as the game makes.
class GlGuardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    window_ = SDL_CreateWindow("guards", 0, 0, 32, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
    // GLEW can only load entry points once a context is current, so this must follow context
    // creation.
    ASSERT_EQ(glewInit(), GLEW_OK);
  }
  // TearDown also runs after a skip or a failed assertion, so each handle is checked for null
  // before it is released.
  void TearDown() override {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  // RGB and alpha factors are read separately so a guard that restored only one pair would be
  // caught.
  static std::array<GLint, 4> BlendFactors() {
    std::array<GLint, 4> f{};
    glGetIntegerv(GL_BLEND_SRC_RGB, &f[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &f[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &f[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &f[3]);
    return f;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

TEST_F(GlGuardsTest, CapabilityIsRestoredEitherWay) {
  // All four pairs of prior state and wanted state are tried, with an inner guard that flips the
  // state again.
  for (bool before : {false, true})
    for (bool wanted : {false, true}) {
      if (before)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
      {
        ScopedCapability guard(GL_BLEND, wanted);
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, wanted);
        {
          ScopedCapability inner(GL_BLEND, !wanted);
          EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, !wanted);
        }
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, wanted);
      }
      EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, before);
    }
  // Every guard call in the loop must leave no GL error behind.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlGuardsTest, BlendFunctionIsRestoredAfterAChange) {
  // RGB and alpha factors are made different so the restore has to bring back both pairs.
  glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_SRC_ALPHA, GL_ONE);
  const auto before = BlendFactors();
  {
    // The two-argument guard sets the same pair for RGB and for alpha.
    ScopedBlendFunc guard(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(BlendFactors(),
              (std::array<GLint, 4>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
  }
  EXPECT_EQ(BlendFactors(), before);
}

TEST_F(GlGuardsTest, MatchingBlendFunctionIsLeftAlone) {
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  {
    ScopedBlendFunc guard(GL_DST_COLOR, GL_ZERO);
    // A change made inside the guard's life survives it: the guard did not touch GL.
    glBlendFunc(GL_ONE, GL_ONE);
  }
  // The change made inside the guard survives, so the guard neither set nor restored anything.
  EXPECT_EQ(BlendFactors(), (std::array<GLint, 4>{GL_ONE, GL_ONE, GL_ONE, GL_ONE}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
