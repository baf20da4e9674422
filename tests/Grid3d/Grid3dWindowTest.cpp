// The 3D grid drawn in a real GL context at 800 by 600 with the generated
// media and read back: counters land in their cells on the expected step,
// the light, the reflection, the particles, the tilt and the 10 by 10 offset,
// and the image of the still part draws what drawing everything draws.
// A fixed time step of 1/60 s throughout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "MediaWriters.h"
#include "Support/GridMoves.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Tovrel/Game/QualityGovernor.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/GameObject/C3DGridObject.h"

namespace {

using Tovrel::Game::Res::LegacyResourceManager;
using Tovrel::Zelvane::GameRule;
using Tovrel::Zelvane::Client::GameObject::C3DGridObject;
using Tovrel::Zelvane::Connect4Grid::CounterType;
using Tovrel::Zelvane::Connect4Grid::IGrid;
using Zelvane::Testing::GlTestContext;

constexpr int kWidth = 800, kHeight = 600;
constexpr float kStep = 1.0f / 60.0f;

using Image = std::vector<std::uint8_t>;  // RGBA rows from the bottom

struct Rgb {
  float r, g, b;
  float Brightness() const { return (r + g + b) / 3.0f; }
};

Rgb At(const Image& image, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
  return {static_cast<float>(image[i]), static_cast<float>(image[i + 1]), static_cast<float>(image[i + 2])};
}

// Mean brightness over a rectangle, pixels from the bottom left.
float MeanBrightness(const Image& image, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum += At(image, x, y).Brightness();
  return static_cast<float>(sum / ((x1 - x0) * (y1 - y0)));
}

// Pixels that differ between two images inside a rectangle.
int CountDifferences(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgb p = At(a, x, y), q = At(b, x, y);
      count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 6.0f ? 1 : 0;
    }
  return count;
}

// The lowest and highest rows, and the rightmost column, that are not background.
struct Extent {
  int bottom = kHeight, top = -1, right = -1;
};

Extent Drawn(const Image& image) {
  Extent extent;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (At(image, x, y).Brightness() > 8.0f) {
        extent.bottom = std::min(extent.bottom, y);
        extent.top = std::max(extent.top, y);
        extent.right = std::max(extent.right, x);
      }
  return extent;
}

// As the player sees it: over black, top row first.
void SaveOpaque(const Image& image, const std::string& path) {
  Zelvane::MediaTool::Picture picture(kWidth, kHeight, 3);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c)
        picture.At(x, kHeight - 1 - y)[c] = image[(static_cast<std::size_t>(y) * kWidth + x) * 4 + c];
  Zelvane::MediaTool::WriteFile(path, Zelvane::MediaTool::EncodePng(picture));
}

// The window pixel of a grid point in the steady (orthographic) view.
glm::ivec2 SteadyPixel(float x, float y) {
  return {static_cast<int>(std::lround((x / (70.0f * 4.0f / 3.0f) + 1.0f) * 0.5f * kWidth)),
          static_cast<int>(std::lround((y / 70.0f + 1.0f) * 0.5f * kHeight))};
}

// One GL context and resource manager for the whole suite: making them is slow
// under the software renderer.
class Grid3d : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    context_ = new GlTestContext(kWidth, kHeight);
    glEnable(GL_CULL_FACE);  // as the program draws: only faces wound towards the viewer show
  }
  static void TearDownTestSuite() {
    delete context_;
    context_ = nullptr;
  }

  void SetUp() override { UseMedia("media"); }
  void TearDown() override {
    if (object_) object_->Destroy();
    if (grid_) grid_->SetRenderGrid(nullptr);
    object_.reset();
    LegacyResourceManager::singleton_.reset();
  }

  static void UseMedia(const std::string& folder) {
    LegacyResourceManager::singleton_ = std::make_unique<Tovrel::Game::Res::ResourceManager>(
        std::make_shared<Tovrel::Game::Res::DiskFileSystem>(folder), "");
  }

  // A new round of `rule` shown by a new, initialised 3D grid.
  void Start(GameRule rule = GameRule::Classic, bool steady = true) {
    if (object_) object_->Destroy();
    if (grid_) grid_->SetRenderGrid(nullptr);  // the grid and its renderer hold each other
    *config_.Steady = steady;
    grid_ = TestSupport::NewGrid(rule);
    object_ = std::make_shared<C3DGridObject>(config_, [] { return glm::ivec2(kWidth, kHeight); });
    ASSERT_TRUE(object_->Create(grid_));
    grid_->SetRenderGrid(object_);
    ASSERT_TRUE(object_->Initialize());
    Step(1);  // the clear that every round starts with
  }

  // Drops the mover's counter in each column in turn.
  void Play(std::initializer_list<int> columns) {
    for (const int column : columns)
      ASSERT_TRUE(grid_->DropCounter(TestSupport::Mover(*grid_), static_cast<std::uint8_t>(column)));
  }

  void Step(int steps) {
    for (int i = 0; i < steps; ++i) object_->Update(kStep);
  }

  // The pointer moves to (x, y), window pixels from the top left.
  void MovePointer(int x, int y) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    object_->OnEvent(&motion);
  }

  // Steps until every queued drop has landed.
  void Settle() {
    for (int i = 0; i < 10000 && object_->IsAnimating(); ++i) Step(1);
    ASSERT_FALSE(object_->IsAnimating());
  }

  // With ZELVANE_SAVE_FRAMES set to a folder, every frame is also saved there to be looked at.
  Image Frame() const {
    context_->Clear();
    object_->Render();
    Image image = context_->ReadAll();
    if (const char* folder = std::getenv("ZELVANE_SAVE_FRAMES")) {
      static int frame = 0;
      const auto* test = testing::UnitTest::GetInstance()->current_test_info();
      SaveOpaque(image, std::string(folder) + "/" + test->name() + "-" + std::to_string(frame++) + ".png");
    }
    return image;
  }

  static GlTestContext* context_;
  Tovrel::Zelvane::Client::Console::Config config_;
  std::shared_ptr<IGrid> grid_;
  std::shared_ptr<C3DGridObject> object_;
};

GlTestContext* Grid3d::context_ = nullptr;

TEST_F(Grid3d, WhiteCounterTurnsItsCellYellowOnTheStepItLands) {
  *config_.Particles = false;  // no spark of the trail over the cell
  Start();
  // Below the cell's centre, which the falling counter reaches only as it lands.
  const glm::ivec2 cell = SteadyPixel(object_->ColumnToXCoord(0), object_->RowToYCoord(0) - 4.0f);
  const Rgb empty = At(Frame(), cell.x, cell.y);
  Play({0});
  // One step starts the fall from 60 units up; at 1000 units/s² the 97.4
  // units down to the bottom row take 26 steps of 1/60 s.
  Step(26);
  EXPECT_TRUE(object_->IsAnimating());
  const Rgb falling = At(Frame(), cell.x, cell.y);
  EXPECT_LT(falling.r, empty.r + 60.0f) << "not landed yet";
  Step(1);
  EXPECT_FALSE(object_->IsAnimating());
  const Rgb landed = At(Frame(), cell.x, cell.y);
  EXPECT_GT(landed.r, empty.r + 60.0f);
  EXPECT_GT(landed.g, landed.b + 30.0f);  // yellow: red and green over blue
  EXPECT_GT(landed.r, landed.b + 60.0f);
  EXPECT_EQ(object_->GetDisplayedCounter(0, 0), static_cast<int>(CounterType::White));
}

TEST_F(Grid3d, MissingCounterModelWarnsAndDrawsTheFallbackCounter) {
  TestSupport::TempFolder media("zelvane-grid3d");
  for (const char* folder : {"Textures/InGame/Grid/3D", "Textures/InGame/Particles", "Sounds/InGame/Grid"}) {
    std::filesystem::create_directories(media.Path() / folder);
    std::filesystem::copy(std::filesystem::path("media") / folder, media.Path() / folder,
                          std::filesystem::copy_options::recursive);
  }
  media.Write("locale.json", "{}");
  std::filesystem::create_directories(media.Path() / "Models/Grid");
  std::filesystem::copy_file("media/Models/Grid/Grid.3ds", media.Path() / "Models/Grid/Grid.3ds");
  std::filesystem::copy_file("media/Models/Grid/Counter Moving.3ds", media.Path() / "Models/Grid/Counter Moving.3ds");
  UseMedia(media.Root());
  TestSupport::LogCapture log;
  Start();
  EXPECT_TRUE(log.Contains("WARN")) << "a warning names the missing model";
  EXPECT_TRUE(log.Contains("Falling back to procedural counter mesh generation."));
  EXPECT_TRUE(object_->HasProceduralCounters());
  Play({3});
  Settle();
  const glm::ivec2 cell = SteadyPixel(object_->ColumnToXCoord(3), object_->RowToYCoord(0));
  const Image frame = Frame();
  const Rgb shown = At(frame, cell.x, cell.y);
  EXPECT_GT(shown.r, 80.0f);
  EXPECT_GT(shown.r, shown.b + 40.0f);
  // It lies like the models, a round face towards the player, not an upright
  // cylinder seen side on (a flat rectangle twice as wide as high).
  auto reach = [&](int dx, int dy) {
    int steps = 0;
    for (glm::ivec2 p = cell; p.x >= 0 && p.x < kWidth && p.y >= 0 && p.y < kHeight; p += glm::ivec2(dx, dy)) {
      const Rgb c = At(frame, p.x, p.y);
      if (!(c.r > c.b + 40.0f)) break;
      ++steps;
    }
    return steps;
  };
  const int width = reach(1, 0) + reach(-1, 0), height = reach(0, 1) + reach(0, -1);
  EXPECT_GT(width, 30);
  EXPECT_NEAR(static_cast<double>(height) / width, 1.0, 0.15) << width << " by " << height << " pixels";
}

TEST_F(Grid3d, GridIsBrighterOnTheLightsSideAndReflectionBrightensIt) {
  *config_.Reflect = false;
  Start();
  const Image plain = Frame();
  // The light is at the upper left, in front.
  const float left = MeanBrightness(plain, 110, 380, 260, 500);
  const float right = MeanBrightness(plain, 540, 100, 690, 220);
  EXPECT_GT(left, right + 10.0f);
  *config_.Reflect = true;
  const Image reflecting = Frame();
  EXPECT_GT(MeanBrightness(reflecting, 0, 0, kWidth, kHeight), MeanBrightness(plain, 0, 0, kWidth, kHeight) + 2.0f);
}

// A line of four along the bottom row; the last counter lands in column `last`.
class LineScene : public Grid3d {
 protected:
  Image PlayLineAndLook(bool particles) {
    *config_.Particles = particles;
    Start();
    Play({0, 0, 1, 1, 2, 2, 3});
    Settle();
    Step(12);  // 0.2 s into the effects
    return Frame();
  }
};

TEST_F(LineScene, WithoutParticlesTwoRunsDrawTheSamePixels) {
  const Image first = PlayLineAndLook(false);
  const Image second = PlayLineAndLook(false);
  EXPECT_EQ(CountDifferences(first, second, 0, 0, kWidth, kHeight), 0);
}

TEST_F(LineScene, WithParticlesPixelsNearTheLineChange) {
  const Image plain = PlayLineAndLook(false);
  const Image lively = PlayLineAndLook(true);
  const glm::ivec2 from = SteadyPixel(object_->ColumnToXCoord(0), object_->RowToYCoord(0));
  const glm::ivec2 to = SteadyPixel(object_->ColumnToXCoord(3), object_->RowToYCoord(0));
  EXPECT_GT(CountDifferences(plain, lively, from.x - 40, from.y - 40, to.x + 40, to.y + 40), 500);
  // Far from the line (top right) nothing changes.
  EXPECT_EQ(CountDifferences(plain, lively, 620, 420, 700, 480), 0);
}

// Mean difference per colour channel (0 to 255) inside a rectangle.
double MeanDifference(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgb p = At(a, x, y), q = At(b, x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  return sum / (3.0 * (x1 - x0) * (y1 - y0));
}

// Two frames side by side, as the player sees them.
void SavePair(const Image& left, const Image& right, const std::string& path) {
  Zelvane::MediaTool::Picture picture(2 * kWidth, kHeight, 3);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4 + c;
        picture.At(x, kHeight - 1 - y)[c] = left[i];
        picture.At(kWidth + x, kHeight - 1 - y)[c] = right[i];
      }
  Zelvane::MediaTool::WriteFile(path, Zelvane::MediaTool::EncodePng(picture));
}

TEST_F(LineScene, GlowsAtReducedResolutionLookLikeGlowsAtFullResolution) {
  PlayLineAndLook(true);
  Step(6);  // the streaks under way, the blast at its brightest
  using Quality = C3DGridObject::EffectQuality;
  object_->SetEffectQuality(C3DGridObject::kFullQuality);
  const Image full = Frame();
  const glm::ivec2 from = SteadyPixel(object_->ColumnToXCoord(0), object_->RowToYCoord(0));
  const glm::ivec2 to = SteadyPixel(object_->ColumnToXCoord(3), object_->RowToYCoord(0));
  const int x0 = std::max(from.x - 120, 0), y0 = std::max(from.y - 120, 0);
  const int x1 = std::min(to.x + 120, kWidth), y1 = std::min(to.y + 120, kHeight);
  struct Case {
    Quality quality;
    double tolerance;  // mean difference per channel around the line, of 255
  };
  for (const Case& c : {Case{C3DGridObject::kQualityLevels[0], 3.0}, Case{{4, 1}, 5.0}, Case{{4, 2}, 8.0}}) {
    object_->SetEffectQuality(c.quality);
    const Image reduced = Frame();
    const double difference = MeanDifference(full, reduced, x0, y0, x1, y1);
    EXPECT_LT(difference, c.tolerance) << "glows at 1/" << c.quality.glow_divisor << " resolution, every "
                                       << c.quality.particle_stride << " particle";
    // The effects are there at all: the comparison is not between two empty scenes.
    EXPECT_GT(CountDifferences(full, reduced, x0, y0, x1, y1), 0);
    if (const char* pair = std::getenv("ZELVANE_SAVE_PAIR"); pair && c.quality.glow_divisor == 2)
      SavePair(full, reduced, pair);
  }
}

TEST_F(Grid3d, ALineOfFourStartsTwoStreaksFromInsideAndOneFromAnEnd) {
  struct Case {
    std::initializer_list<int> moves;
    int streaks;
  };
  for (const Case& c : {Case{{0, 0, 1, 1, 3, 3, 2}, 2}, Case{{0, 0, 1, 1, 2, 2, 3}, 1}}) {
    Start();
    Play(c.moves);
    Settle();
    EXPECT_EQ(object_->CountActiveLineEffects(), c.streaks);
  }
}

TEST_F(Grid3d, ANewGridStartsAtTheBestLookWhateverSlowFramesCameBefore) {
  auto& governor = Tovrel::Game::EffectsGovernor();
  for (int frame = 0; frame < 120 && governor.Level() == 0; ++frame) governor.AddFrame(40.0f);  // a slow menu
  ASSERT_GT(governor.Level(), 0);
  Start();
  EXPECT_EQ(governor.Level(), 0);
}

TEST_F(Grid3d, WithoutParticlesALineStartsNoEffect) {
  *config_.Particles = false;
  Start();
  Play({0, 0, 1, 1, 3, 3, 2});
  Settle();
  EXPECT_EQ(object_->CountActiveLineEffects(), 0);
}

TEST_F(Grid3d, PointerOnTheLeftTiltsTheGridAndSteadyStopsIt) {
  Start(GameRule::Classic, false);
  const int right_before = Drawn(Frame()).right;
  MovePointer(0, kHeight / 2);
  Step(60);
  EXPECT_FLOAT_EQ(object_->GetYaw(), 15.0f);
  const int right_tilted = Drawn(Frame()).right;
  EXPECT_GT(std::abs(right_tilted - right_before), 10) << right_before << " -> " << right_tilted;
  // A steady view neither follows the pointer nor shows the old tilt.
  *config_.Steady = true;
  const Image steady = Frame();
  MovePointer(kWidth, kHeight / 2);
  Step(60);
  EXPECT_FLOAT_EQ(object_->GetYaw(), 15.0f);
  Start(GameRule::Classic, true);
  EXPECT_EQ(CountDifferences(steady, Frame(), 0, 0, kWidth, kHeight), 0);
}

TEST_F(Grid3d, PointerOverTheLetterboxTiltsNoFurtherThanFifteenDegrees) {
  Start(GameRule::Classic, false);
  MovePointer(-400, kHeight + 300);
  Step(120);
  EXPECT_FLOAT_EQ(object_->GetYaw(), 15.0f);
  EXPECT_FLOAT_EQ(object_->GetPitch(), -15.0f);
}

TEST_F(Grid3d, TenByTenGridIsDrawnLowerAndItsEffectsStayOnTheirCells) {
  Start();
  const Extent classic = Drawn(Frame());
  Start(GameRule::Grid10x10C);
  const Image before = Frame();
  const Extent large = Drawn(before);
  // Seven units lower: 30 pixels at 140 units for 600 pixels.
  EXPECT_NEAR((large.top + large.bottom) / 2.0, (classic.top + classic.bottom) / 2.0 - 30.0, 2.0);
  // A puff at the bottom-left cell shows around that cell as drawn.
  const float x = object_->ColumnToXCoord(0), y = object_->RowToYCoord(0);
  object_->DrawPuff(x, y, glm::vec3(1.0f));
  Step(6);
  const Image puff = Frame();
  const glm::ivec2 cell = SteadyPixel(x, y - 7.0f);
  double sum_x = 0, sum_y = 0, weight = 0;
  for (int py = 0; py < kHeight; ++py)
    for (int px = 0; px < kWidth; ++px) {
      const float d = At(puff, px, py).Brightness() - At(before, px, py).Brightness();
      if (d <= 4.0f) continue;
      sum_x += d * px;
      sum_y += d * py;
      weight += d;
    }
  ASSERT_GT(weight, 0.0);
  EXPECT_NEAR(sum_x / weight, cell.x, 6.0);
  EXPECT_NEAR(sum_y / weight, cell.y, 6.0);
}

TEST_F(Grid3d, BottomLineDropWithNothingShownEnds) {
  Start(GameRule::NoFillC);
  object_->OnDropFirstLine();
  Step(2);
  EXPECT_FALSE(object_->IsAnimating());
}

// The largest difference of any colour channel between two whole frames.
int MaxDifference(const Image& a, const Image& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (i % 4 != 3) largest = std::max(largest, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
  return largest;
}

// The grid and its counters at rest come from an image while they hold still.
class StillImage : public Grid3d {
 protected:
  void SetUp() override {
    Grid3d::SetUp();
    *config_.Particles = false;  // random: two frames of sparks never agree
  }

  // The frame drawn directly, then drawn twice more with the image (the
  // first of which may make it); the last must come from the image. With ZELVANE_SAVE_STILL_PAIR set to a folder, the
  // two are saved there side by side as "<what>.png".
  void ExpectImageDrawsWhatDrawingDoes(const std::string& what) {
    object_->SetStillImage(false);
    const Image direct = Frame();
    object_->SetStillImage(true);
    Frame();
    const Image cached = Frame();
    EXPECT_TRUE(object_->DrewFromStillImage()) << what;
    EXPECT_LE(MaxDifference(direct, cached), 1) << what;
    if (const char* folder = std::getenv("ZELVANE_SAVE_STILL_PAIR"))
      SavePair(direct, cached, std::string(folder) + "/" + what + ".png");
  }

 public:
  // The changes after which the image must be made again.
  void LandACounter() {
    Play({1});
    Settle();
    Step(300);
  }
  void TiltTheView() {
    MovePointer(0, kHeight / 2);
    Step(60);
  }
  void ReflectionsOff() { *config_.Reflect = false; }
  void ShrinkTheWindow() { glViewport(0, 0, kWidth / 2, kHeight / 2); }
};

TEST_F(StillImage, DrawsWhatDrawingEverythingDrawsWithACounterFalling) {
  Start(GameRule::Classic, false);
  Play({3, 3, 2, 4, 2});
  Settle();
  Step(300);  // every glow at rest
  ExpectImageDrawsWhatDrawingDoes("at rest");
  Play({5});
  Step(12);  // half way down, in front of the grid's upper rows
  ASSERT_TRUE(object_->IsAnimating());
  ExpectImageDrawsWhatDrawingDoes("falling");
}

TEST_F(StillImage, IsMadeAgainWhenACounterLandsTheViewTiltsTheViewportOrReflectionsChange) {
  struct Case {
    const char* change;
    void (StillImage::*make)();
  };
  const Case cases[] = {{"a counter lands", &StillImage::LandACounter},
                        {"the view tilts", &StillImage::TiltTheView},
                        {"reflections go off", &StillImage::ReflectionsOff},
                        {"the window shrinks", &StillImage::ShrinkTheWindow}};
  for (const Case& c : cases) {
    *config_.Reflect = true;
    Start(GameRule::Classic, false);
    Play({3, 4});
    Settle();
    Step(300);
    ExpectImageDrawsWhatDrawingDoes(std::string("before ") + c.change);
    const Image before = Frame();
    (this->*c.make)();
    object_->SetStillImage(false);
    const Image direct = Frame();
    object_->SetStillImage(true);
    EXPECT_GT(CountDifferences(before, direct, 0, 0, kWidth, kHeight), 100) << c.change << " shows";
    // Every frame from the change on, not only once the image is made again.
    for (int frame = 0; frame < 3; ++frame)
      EXPECT_LE(MaxDifference(direct, Frame()), 1) << c.change << ", frame " << frame;
    EXPECT_TRUE(object_->DrewFromStillImage()) << c.change;
    glViewport(0, 0, kWidth, kHeight);
  }
}

}  // namespace
