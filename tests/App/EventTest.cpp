// The frame's event handling through its real code, with stand-ins for the
// in-game console and message box (their classes live elsewhere).
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Globals.h"
#include "MainLoop.h"

namespace Tovrel {
namespace {

// All three probes write into one journal, so the order in which the receivers got events can be
// checked across them.
struct Journal {
  std::vector<std::string> lines;
};

// Registered with the scene manager. It keeps a copy of the last event so tests can read the
// coordinates the frame translated.
class SceneProbe : public Game::Scene::IObject {
 public:
  explicit SceneProbe(Journal& journal) : journal_(journal) {}
  bool Initialize() override { return true; }
  void Destroy() override {}
  void Update(float) override {}
  void Render() const override {}
  void OnEvent(SDL_Event* event) override {
    journal_.lines.push_back("scene");
    last = *event;
  }
  SDL_Event last{};

 private:
  Journal& journal_;
};

// Its visible flag is public so tests can set it directly. The frame's console keys call Activate
// and Hide.
class ConsoleStandIn : public IFrameConsole {
 public:
  explicit ConsoleStandIn(Journal& journal) : journal_(journal) {}
  bool Initialize() override { return true; }
  void Destroy() override {}
  void Update(float) override {}
  void Render() const override {}
  void OnEvent(SDL_Event*) override { journal_.lines.push_back("console"); }
  bool IsVisible() const override { return visible; }
  void Activate() override { visible = true; }
  void Hide() override { visible = false; }
  bool visible = false;

 private:
  Journal& journal_;
};

// Show replaces the text instead of adding to it, so any piling up of messages must come from the
// caller. hides counts every Hide call.
class MessageBoxStandIn : public IFrameMessageBox {
 public:
  explicit MessageBoxStandIn(Journal& journal) : journal_(journal) {}
  bool Initialize() override { return true; }
  void Destroy() override {}
  void Update(float) override {}
  void Render() const override {}
  void OnEvent(SDL_Event*) override { journal_.lines.push_back("message box"); }
  bool IsActive() const override { return active; }
  const std::string& GetText() const override { return text; }
  void Show(const std::string& t) override {
    text = t;
    active = true;
  }
  void Hide() override {
    ++hides;
    active = false;
  }
  bool active = false;
  int hides = 0;
  std::string text;

 private:
  Journal& journal_;
};

class EventTest : public ::testing::Test {
 protected:
  // Only the events subsystem is started. That is enough for the queue that SDL_PushEvent and
  // SDL_PeepEvents use, including the quit event Alt+F4 posts.
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    g_scene_manager.AddObject(&scene_);
    g_terminal_object = &console_;
    g_message_box_object = &message_box_;
    // A 1280 by 720 window.
    g_viewport_x = 160;
    g_viewport_y = 0;
    g_viewport_width = 960;
    g_viewport_height = 720;
  }
  // The globals go back to their empty state, and boss mode is turned off because the escape tests
  // turn it on.
  void TearDown() override {
    g_scene_manager.RemoveAllObjects();
    g_terminal_object = nullptr;
    g_message_box_object = nullptr;
    g_is_boss_mode = false;
    SDL_Quit();
  }
  // The zeroed event leaves repeat at 0, so a key built here counts as a fresh press.
  static SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
  }
  static SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    // Motion and button events keep their coordinates in different union members, so the type
    // picks which one to fill.
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = x;
      event.motion.y = y;
    } else {
      event.button.x = x;
      event.button.y = y;
    }
    return event;
  }

  Journal journal_;
  SceneProbe scene_{journal_};
  ConsoleStandIn console_{journal_};
  MessageBoxStandIn message_box_{journal_};
};

// The same key is sent three times while receivers are withdrawn one by one. Each press reaches
// exactly one receiver, and the console comes before an active message box.
TEST_F(EventTest, OneReceiverInOrderConsoleMessageBoxScene) {
  SDL_Event key = Key(SDLK_a);
  console_.visible = true;
  message_box_.active = true;
  ProcessEvent(&key);
  console_.visible = false;
  ProcessEvent(&key);
  message_box_.active = false;
  ProcessEvent(&key);
  EXPECT_EQ(journal_.lines, (std::vector<std::string>{"console", "message box", "scene"}));
}

TEST_F(EventTest, ClicksOnTheBarsAreDroppedOthersTranslated) {
  // x = 150 lies left of 160, on the bar, so the press is dropped and nothing is journalled.
  SDL_Event left_of_viewport = Mouse(SDL_MOUSEBUTTONDOWN, 150, 300);
  ProcessEvent(&left_of_viewport);
  EXPECT_TRUE(journal_.lines.empty());
  SDL_Event last_column = Mouse(SDL_MOUSEBUTTONDOWN, 1119, 10);
  // 1119 - 160 = 959, the last viewport column.
  ProcessEvent(&last_column);
  EXPECT_EQ(scene_.last.button.x, 959);
  // Unlike a press, motion over the right bar is still delivered, with x clamped to 959 and y
  // untouched.
  SDL_Event motion_over_bar = Mouse(SDL_MOUSEMOTION, 1250, 20);
  ProcessEvent(&motion_over_bar);
  EXPECT_EQ(scene_.last.motion.x, 959);
  EXPECT_EQ(scene_.last.motion.y, 20);
  // A release over the left bar is also delivered, clamped to x = 0. That makes three deliveries
  // in all.
  SDL_Event release_over_bar = Mouse(SDL_MOUSEBUTTONUP, 10, 20);
  ProcessEvent(&release_over_bar);
  EXPECT_EQ(scene_.last.button.x, 0);
  EXPECT_EQ(journal_.lines.size(), 3u);
}

// The backquote's text event is queued before its key press. Toggling the console must remove that
// pending character so it is not typed into the console.
TEST_F(EventTest, ConsoleKeyTogglesAndSwallowsItsCharacter) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = '`';
  ASSERT_EQ(SDL_PushEvent(&text), 1);
  SDL_Event backquote = Key(SDLK_BACKQUOTE);
  ProcessEvent(&backquote);
  EXPECT_TRUE(console_.visible);
  EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT), 0) << "the ` is not typed";
  SDL_Event f12 = Key(SDLK_F12);
  ProcessEvent(&f12);
  EXPECT_FALSE(console_.visible);
  // Setting repeat marks an auto-repeat of a held key, which must not toggle the console again.
  SDL_Event repeat = Key(SDLK_F12);
  repeat.key.repeat = 1;
  ProcessEvent(&repeat);
  EXPECT_FALSE(console_.visible) << "a held key toggles once";
  EXPECT_TRUE(journal_.lines.empty()) << "the frame's keys go nowhere else";
}

// Alt+F4 posts a quit event and goes no further, while plain F4 is an ordinary key that reaches
// the scene.
TEST_F(EventTest, AltF4AsksToQuit) {
  SDL_Event alt_f4 = Key(SDLK_F4, KMOD_LALT);
  ProcessEvent(&alt_f4);
  SDL_Event queued{};
  ASSERT_EQ(SDL_PeepEvents(&queued, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1);
  SDL_Event plain_f4 = Key(SDLK_F4);
  ProcessEvent(&plain_f4);
  EXPECT_EQ(journal_.lines, std::vector<std::string>{"scene"});
}

// An empty message hides the box, but only when one is shown. Non-empty messages sent while the
// box is up are joined with line ends.
TEST_F(EventTest, MessagesPileUpInOneBox) {
  DisplayMessage("");
  EXPECT_EQ(message_box_.hides, 0) << "hiding a box that is not shown does nothing";
  DisplayMessage("A");
  DisplayMessage("B");
  EXPECT_TRUE(IsMessageBoxActive());
  EXPECT_EQ(message_box_.text, "A\nB");
  DisplayMessage("");
  EXPECT_FALSE(IsMessageBoxActive());
}

// The first Escape shows the notice, the second enters boss mode and hides the box, and the third
// leaves boss mode. No press reaches the scene.
TEST_F(EventTest, EscapeShowsTheNoticeThenEntersAndLeavesBossMode) {
  SDL_Event escape = Key(SDLK_ESCAPE);
  ProcessEvent(&escape);
  EXPECT_EQ(message_box_.text, kBossKeyNotice);
  EXPECT_FALSE(g_is_boss_mode);
  ProcessEvent(&escape);
  EXPECT_TRUE(g_is_boss_mode);
  EXPECT_FALSE(message_box_.active);
  ProcessEvent(&escape);
  EXPECT_FALSE(g_is_boss_mode);
  EXPECT_TRUE(journal_.lines.empty());
}

// While another message is shown, Escape appends the notice. As the expected text shows, the
// second press appends it again instead of entering boss mode.
TEST_F(EventTest, EscapeWithAnotherMessageShownAppendsTheNotice) {
  DisplayMessage("Connection lost");
  SDL_Event escape = Key(SDLK_ESCAPE);
  ProcessEvent(&escape);
  ProcessEvent(&escape);
  EXPECT_FALSE(g_is_boss_mode);
  EXPECT_EQ(message_box_.text, std::string("Connection lost\n") + kBossKeyNotice + "\n" + kBossKeyNotice);
}

// Each of the four window events updates a frame flag and is also passed on to the scene, hence
// four journal lines.
TEST_F(EventTest, WindowEventsUpdateTheFrameStateAndAreDispatched) {
  SDL_Event window{};
  window.type = SDL_WINDOWEVENT;
  window.window.event = SDL_WINDOWEVENT_MINIMIZED;
  ProcessEvent(&window);
  EXPECT_TRUE(g_is_minimized);
  window.window.event = SDL_WINDOWEVENT_RESTORED;
  ProcessEvent(&window);
  EXPECT_FALSE(g_is_minimized);
  window.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  ProcessEvent(&window);
  EXPECT_FALSE(g_bGotFocus);
  window.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  ProcessEvent(&window);
  EXPECT_TRUE(g_bGotFocus);
  EXPECT_EQ(journal_.lines.size(), 4u);
}

}  // namespace
}  // namespace Tovrel
