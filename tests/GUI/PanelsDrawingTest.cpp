// What the commands and panels draw and read back, in an offscreen GL context
// with the generated media: screenshots, the frame-rate display, the console,
// the message box, the glass kept offscreen and the in-game glass.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "GuiTestSupport.h"
#include "Support/TempFolder.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/Console/DrawFps.h"
#include "Tovrel/Zelvane/Client/Console/ScreenShot.h"
#include "Tovrel/Zelvane/Client/GUI/Glass.h"
#include "Tovrel/Zelvane/Client/GUI/InGameGlass.h"
#include "Tovrel/Zelvane/Client/GUI/MessageBoxObject.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace {

using Tovrel::Game::Res::LegacyResourceManager;
using Tovrel::Zelvane::Client::Console::DrawFps;
using Tovrel::Zelvane::Client::Console::ScreenShot;
using namespace Tovrel::Zelvane::Client::GUI;
using Zelvane::Testing::Button;
using Zelvane::Testing::GlTestContext;
using Zelvane::Testing::ShellWithConsole;

// A GL context of the given size and the process's resource manager over the generated media.
class Drawing {
 public:
  // context_ is built before the body runs, so GL exists before the resource manager is installed.
  // "media" is relative and is read from the current directory.
  Drawing(int width, int height) : context_(width, height) {
    LegacyResourceManager::singleton_ = std::make_unique<Tovrel::Game::Res::ResourceManager>(
        std::make_shared<Tovrel::Game::Res::DiskFileSystem>("media"), "");
  }
  // The destructor body runs before context_ is destroyed, so whatever the manager holds is
  // released while the GL context still exists, and later tests do not see this manager.
  ~Drawing() { LegacyResourceManager::singleton_.reset(); }
  GlTestContext& Context() { return context_; }

 private:
  GlTestContext context_;
};

// Paints the viewport's top half red and its bottom half blue.
void PaintHalves() {
  // The halves come from the current viewport, not the window, so an offset viewport gets halves
  // of its own.
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glEnable(GL_SCISSOR_TEST);
  // GL rows count from the bottom, so this scissor box is the lower half, cleared blue; with an
  // odd height the upper half gets the extra row.
  glScissor(viewport[0], viewport[1], viewport[2], viewport[3] / 2);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glScissor(viewport[0], viewport[1] + viewport[3] / 2, viewport[2], viewport[3] - viewport[3] / 2);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Scissoring is turned off and the clear colour set back to black, so later clears cover the
  // whole window in black.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
}

// Reads the whole file in binary, so the pixel bytes come back unaltered.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::array<unsigned char, 3> PpmPixel(const std::string& file, std::size_t header, int width, int x, int y) {
  // PPM rows run from the top, 3 bytes a pixel; for width 802, pixel (800, 299) starts at header +
  // (299 × 802 + 800) × 3.
  const std::size_t at = header + (static_cast<std::size_t>(y) * width + x) * 3;
  return {static_cast<unsigned char>(file[at]), static_cast<unsigned char>(file[at + 1]),
          static_cast<unsigned char>(file[at + 2])};
}

int Shoot(ShellWithConsole& shell, ScreenShot& command, const std::string& name) {
  // The pointer from c_str is used only during this call, while name is alive.
  std::vector<char*> words = {const_cast<char*>("ScreenShot"), const_cast<char*>(name.c_str())};
  return command.Execute(2, words.data(), *shell.terminal);
}

// Where a drawing is kept for a person to look at: the system's temporary folder.
std::string LookAt(const std::string& name) {
  // Each picture is kept in the temporary folder for a person to look at; the tests never read
  // these files back.
  return (std::filesystem::temp_directory_path() / ("zelvane-" + name + ".png")).string();
}

constexpr std::array<unsigned char, 3> kRed = {255, 0, 0}, kBlue = {0, 0, 255}, kBlack = {0, 0, 0};

TEST(ScreenShotReadBack, AnOddWidthGivesThePaddedFileWithItsRowsInOrder) {
  // 801 wide, so the file is padded to 802.
  GlTestContext context(801, 600);
  TestSupport::TempFolder folder("zelvane-shots");
  ShellWithConsole shell;
  // The command is given PaintHalves as the drawing for the frame it reads back.
  ScreenShot command(PaintHalves);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);  // drawn over by the command itself
  ASSERT_EQ(Shoot(shell, command, folder.File("odd")), 0);
  // folder.File("odd") has no extension; the command adds ".ppm" and prints the full name.
  EXPECT_TRUE(shell.HasText("Grabbed `" + folder.File("odd.ppm") + "`."));
  const std::string file = ReadFile(folder.File("odd.ppm"));
  const std::string header = "P6\n#\n802 600\n255\n";
  ASSERT_EQ(file.size(), header.size() + 802u * 600u * 3u);
  EXPECT_EQ(file.substr(0, header.size()), header);
  // File rows 0–299 are the red upper half and rows 300–599 the blue lower half, which shows that
  // GL's bottom-up rows are turned over.
  EXPECT_EQ(PpmPixel(file, header.size(), 802, 0, 0), kRed);
  EXPECT_EQ(PpmPixel(file, header.size(), 802, 800, 299), kRed);
  EXPECT_EQ(PpmPixel(file, header.size(), 802, 0, 300), kBlue);
  EXPECT_EQ(PpmPixel(file, header.size(), 802, 800, 599), kBlue);
  EXPECT_EQ(PpmPixel(file, header.size(), 802, 801, 10), kBlack);  // the padding column
}

TEST(ScreenShotReadBack, AnOffsetViewportIsCapturedNotTheBar) {
  // A 1000 × 600 window with an 800-wide viewport at x 100, which leaves a 100-pixel bar on each
  // side.
  GlTestContext context(1000, 600);
  TestSupport::TempFolder folder("zelvane-shots");
  ShellWithConsole shell;
  ScreenShot command([] {
    glClearColor(0, 1, 0, 1);  // the bars
    // glClear is not limited by the viewport, so the whole window turns green before the halves
    // are painted inside the viewport.
    glClear(GL_COLOR_BUFFER_BIT);
    PaintHalves();
  });
  glViewport(100, 0, 800, 600);
  ASSERT_EQ(Shoot(shell, command, folder.File("wide")), 0);
  const std::string file = ReadFile(folder.File("wide.ppm"));
  // The file is exactly the viewport's 800 × 600, and all four corners are red or blue, so none of
  // the green bars was read.
  const std::string header = "P6\n#\n800 600\n255\n";
  ASSERT_EQ(file.size(), header.size() + 800u * 600u * 3u);
  EXPECT_EQ(PpmPixel(file, header.size(), 800, 0, 0), kRed);
  EXPECT_EQ(PpmPixel(file, header.size(), 800, 799, 0), kRed);
  EXPECT_EQ(PpmPixel(file, header.size(), 800, 0, 599), kBlue);
  EXPECT_EQ(PpmPixel(file, header.size(), 800, 799, 599), kBlue);
}

TEST(FrameRateDisplay, ShownOnceHiddenAndDrawnInWhite) {
  Drawing drawing(640, 480);
  ShellWithConsole shell;
  Tovrel::Game::Scene::SceneManager scene;
  auto command = std::make_shared<DrawFps>(&scene);
  std::vector<char*> words = {const_cast<char*>("DrawFPS"), const_cast<char*>("1")};
  // Showing twice still puts only one display in the scene.
  EXPECT_EQ(command->Execute(2, words.data(), *shell.terminal), 0);
  EXPECT_EQ(command->Execute(2, words.data(), *shell.terminal), 0);
  EXPECT_EQ(scene.GetCount(), 1);
  // Each render counts one frame: 18 frames in 0.3 s is 60 a second, which blended with the
  // starting 0 gives 30.
  for (int i = 0; i < 18; ++i) scene.RenderObjects();
  scene.UpdateObjects(0.3f);
  EXPECT_EQ(command->GetFrameRate().GetText(), "FPS:  30");
  drawing.Context().Clear();
  scene.RenderObjects();
  int lit = 0;
  // The text sits near the top left: rows 460–475 of a 480-high window, counted from the bottom.
  for (int y = 460; y < 476; ++y)
    for (int x = 5; x < 90; ++x) lit += drawing.Context().Pixel(x, y)[0] > 128;
  // More than 20 pixels with strong red means letters were drawn over the cleared black.
  EXPECT_GT(lit, 20);
  words[1] = const_cast<char*>("0");
  EXPECT_EQ(command->Execute(2, words.data(), *shell.terminal), 0);
  EXPECT_EQ(scene.GetCount(), 0);
  // Hiding with "0" takes the display out of the scene and clears its shown flag.
  EXPECT_FALSE(command->IsShown());
}

// Paints the whole viewport red, as an opaque screen entered later would.
struct RedScreen : Tovrel::Game::Scene::IObject {
  bool Initialize() override { return true; }
  void Destroy() override {}
  void Update(float) override {}
  void Render() const override {
    // The clear wipes anything drawn before this object, so only what is drawn after it stays on
    // the screen.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Puts back the black clear colour that the other clears rely on.
    glClearColor(0, 0, 0, 1);
  }
  void OnEvent(SDL_Event*) override {}
};

TEST(FrameRateDisplay, StaysOverScreensEnteredLater) {
  Drawing drawing(640, 480);
  ShellWithConsole shell;
  Tovrel::Game::Scene::SceneManager scene;
  auto command = std::make_shared<DrawFps>(&scene);
  std::vector<char*> words = {const_cast<char*>("DrawFPS"), const_cast<char*>("1")};
  ASSERT_EQ(command->Execute(2, words.data(), *shell.terminal), 0);
  RedScreen screen;
  // This screen is added after the display was shown, so the display must still be drawn on top of
  // it.
  ASSERT_TRUE(scene.AddObject(&screen));
  scene.RenderObjects();
  scene.UpdateObjects(0.3f);  // the text is made
  drawing.Context().Clear();
  scene.RenderObjects();
  int white = 0;  // the text is white: green shows through only where it is drawn
  for (int y = 460; y < 476; ++y)
    for (int x = 5; x < 90; ++x) white += drawing.Context().Pixel(x, y)[1] > 128;
  EXPECT_GT(white, 20);
  // Removed before `screen` goes out of scope, so the scene is not left with an object that no
  // longer exists.
  scene.RemoveObject(&screen);
  words[1] = const_cast<char*>("0");
  EXPECT_EQ(command->Execute(2, words.data(), *shell.terminal), 0);
}

TEST(ConsoleDrawing, TheOpenConsoleCoversTheTopAndShowsItsText) {
  Drawing drawing(800, 600);
  ShellWithConsole shell;
  // Unlike the terminal in the command tests, this one is initialised, so it can draw.
  ASSERT_TRUE(shell.terminal->Initialize());
  shell.terminal->Print("hello");
  shell.terminal->Activate();
  // Two seconds of updates in 0.02 s steps give the console time to finish opening before it is
  // drawn.
  for (int i = 0; i < 100; ++i) shell.terminal->Update(0.02f);
  drawing.Context().Clear();
  shell.terminal->Render();
  EXPECT_GT(drawing.Context().Pixel(400, 500)[3], 100);  // the panel
  EXPECT_EQ(drawing.Context().Pixel(400, 200)[3], 0);    // below it, nothing
  drawing.Context().SavePng(LookAt("console_drawing"));
  // Destroyed while the Drawing, and so the GL context, still exists.
  shell.terminal->Destroy();
}

TEST(MessageBoxDrawing, TheBoxAndItsTextShow) {
  Drawing drawing(800, 600);
  // The lambda gives the screen size the box lays itself out against.
  MessageBoxObject box([] { return glm::ivec2(800, 600); });
  ASSERT_TRUE(box.Initialize());
  box.Show("You have pressed the BOSS key.");
  drawing.Context().Clear();
  box.Render();
  // The centre of the 800 × 600 window falls on the face of the box.
  const auto face = drawing.Context().Pixel(400, 300);
  EXPECT_GT(face[0], 180);  // the pale face of the box
  int dark = 0;             // black letters on the first line (baseline 342 from the bottom)
  for (int x = 184; x < 400; ++x) dark += drawing.Context().Pixel(x, 348)[0] < 80;
  EXPECT_GT(dark, 10);
  drawing.Context().SavePng(LookAt("message_box_drawing"));
  box.Destroy();
}

// Columns between x0 and x1 with a dark pixel (a letter) in rows y0 to y1 (from the bottom).
int ColumnsWithLetters(const GlTestContext& context, int y0, int y1, int x0, int x1) {
  int columns = 0;
  for (int x = x0; x < x1; ++x) {
    bool dark = false;
    // A column counts once, however many dark pixels it has, so the result measures how wide the
    // line is.
    for (int y = y0; y <= y1 && !dark; ++y) dark = context.Pixel(x, y)[0] < 128;
    columns += dark;
  }
  return columns;
}

TEST(MessageBoxDrawing, ALongTextKeepsItsFirstLineInSmallerType) {
  Drawing drawing(800, 600);
  MessageBoxObject box([] { return glm::ivec2(800, 600); });
  ASSERT_TRUE(box.Initialize());
  // A full first line, then eleven short ones: one line more than the long box holds.
  std::string text(44, 'W');
  // 44 W's fill the first line and each "\na" adds a short line, twelve lines in all.
  for (int i = 0; i < 11; ++i) text += "\na";
  box.Show(text);
  EXPECT_EQ(box.GetLayout(), MessageBoxObject::kLong);
  // Fitting the extra line takes type scaled below 1.
  EXPECT_LT(box.GetTextScale(), 1.0f);
  drawing.Context().Clear();
  box.Render();
  // The first line's letters span the box (the long box's first line sits just above y 420).
  EXPECT_GT(ColumnsWithLetters(drawing.Context(), 422, 436, 250, 560), 100);
  drawing.Context().SavePng(LookAt("long_message_box_drawing"));
  box.Destroy();
}

std::size_t CountDifferentBytes(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  // Buffers of different sizes count as wholly different, so a size mismatch can never pass as
  // equal.
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  std::size_t different = 0;
  for (std::size_t i = 0; i < a.size(); ++i) different += a[i] != b[i] ? 1 : 0;
  return different;
}

TEST(GlassPicture, KeptOffscreenItShowsWhatIsDrawnDirectlyAndFollowsItsLights) {
  Drawing drawing(800, 600);
  Tovrel::Zelvane::Client::Console::Config config;
  // The glass is laid out for a 400 × 300 screen, matching the viewport set below and not the 800
  // × 600 window.
  Glass glass(config, [] { return glm::ivec2(400, 300); });
  ASSERT_TRUE(glass.Initialize(
      LegacyResourceManager::GetInstance().LoadTexture("Textures/GUI/Rules Menu/Rules Menu Glass.png", false),
      nullptr));
  // A spot light at the centre of the 400 × 300 area; lit_mask 1 shows it and 0 does not, as the
  // comparison below confirms.
  glass.AddSpotLight(200.0f, 150.0f, 1);
  glViewport(100, 50, 400, 300);  // a viewport between bars, as in a wide window
  // Each drawing starts from a cleared window and reads back the whole framebuffer, so a kept
  // drawing and a direct one compare byte for byte.
  const auto draw = [&](bool keep, std::uint32_t mask) {
    glass.KeepPicture(keep);
    glass.lit_mask = mask;
    drawing.Context().Clear();
    glass.Render();
    return drawing.Context().ReadAll();
  };
  // Lit, then dark again: a picture kept for one mask is not shown for another.
  for (const std::uint32_t mask : {0u, 1u, 0u})
    EXPECT_EQ(CountDifferentBytes(draw(true, mask), draw(false, mask)), 0u) << "lit mask " << mask;
  EXPECT_GT(CountDifferentBytes(draw(true, 1), draw(true, 0)), 1000u);                    // the spot light shows
  EXPECT_EQ(drawing.Context().Pixel(50, 25), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));  // the bar stays clear
  EXPECT_NE(drawing.Context().Pixel(300, 200), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  // Restores the full-window viewport for any drawing that follows in this context.
  glViewport(0, 0, 800, 600);
}

TEST(InGameGlassDrawing, ButtonsPressAndReleaseThroughTheControlMap) {
  Drawing drawing(800, 600);
  Tovrel::Zelvane::Client::Console::Config config;
  // A grid for the Classic rules with default GameRules, on the full 800 × 600 screen.
  auto grid = Tovrel::Zelvane::GridFactory::MakeGridForRules(Tovrel::Zelvane::GameRule::Classic);
  InGameGlass glass(
      config, [] { return glm::ivec2(800, 600); }, grid, Tovrel::Zelvane::GameRules{});
  ASSERT_TRUE(glass.Initialize());
  struct Listener : Tovrel::Event::IActionListener {
    std::vector<std::string> actions;
    void OnActionPerformed(const std::string& action) override { actions.push_back(action); }
  } listener;
  glass.AddActionListener(&listener);
  // Screen positions count from the top: (728, 97) is control 0, and the middle of the screen is
  // no control at all (-1).
  EXPECT_EQ(glass.GetControlAtScreenPosition(728, 97), 0);
  EXPECT_EQ(glass.GetControlAtScreenPosition(400, 300), -1);

  SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 703, 578);
  // Pressing only marks kEndGame as pressed; nothing is done until the button is released.
  glass.OnEvent(&down);
  EXPECT_EQ(glass.GetPressedControl(), InGameGlass::kEndGame);
  SDL_Event up_elsewhere = Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 400, 300);
  glass.OnEvent(&up_elsewhere);
  EXPECT_EQ(glass.GetPressedControl(), -1);  // released, and nothing done
  EXPECT_TRUE(listener.actions.empty());

  // Press and release on the same control perform its action, which reaches the listener as
  // "leave".
  glass.OnEvent(&down);
  SDL_Event up = Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 703, 578);
  glass.OnEvent(&up);
  EXPECT_EQ(listener.actions, std::vector<std::string>{"leave"});

  glass.AskPlayerInput(true);
  drawing.Context().Clear();
  glass.Render();
  // More light through the grid's window than through the frame beside it.
  EXPECT_GT(drawing.Context().Pixel(400, 300)[0], drawing.Context().Pixel(125, 300)[0] + 30);
  drawing.Context().SavePng(LookAt("in_game_glass_drawing"));
  // Destroyed while the Drawing, and so the GL context, still exists.
  glass.Destroy();
}

int Brightness(const std::array<std::uint8_t, 4>& pixel) {
  // The sum of red, green and blue, from 0 to 765; alpha is left out.
  return pixel[0] + pixel[1] + pixel[2];
}

TEST(InGameGlassDrawing, TheChosenCounterTypeGlowsBesideItsOwnLamp) {
  Drawing drawing(800, 600);
  Tovrel::Zelvane::Client::Console::Config config;
  auto grid = Tovrel::Zelvane::GridFactory::MakeGridForRules(Tovrel::Zelvane::GameRule::Classic);
  InGameGlass glass(
      config, [] { return glm::ivec2(800, 600); }, grid, Tovrel::Zelvane::GameRules{});
  ASSERT_TRUE(glass.Initialize());
  glass.AskPlayerInput(true);
  constexpr int kWhiteLampY = 600 - 97, kBlackLampY = 600 - 147;  // the lamps' rows, from the bottom
  for (const int type : {InGameGlass::kWhiteCounter, InGameGlass::kBlackCounter}) {
    // Each pass picks one counter type and compares the two lamps at x 770; the lamp of the chosen
    // type must be brighter by more than 30.
    glass.SetCurrentCounterType(static_cast<std::uint8_t>(type));
    drawing.Context().Clear();
    glass.Render();
    const int white = Brightness(drawing.Context().Pixel(770, kWhiteLampY));
    const int black = Brightness(drawing.Context().Pixel(770, kBlackLampY));
    if (type == InGameGlass::kWhiteCounter)
      EXPECT_GT(white, black + 30) << "white " << white << ", black " << black;
    else
      EXPECT_GT(black, white + 30) << "white " << white << ", black " << black;
  }
  glass.Destroy();
}

}  // namespace
