/*
 * Checks SceneManager, which keeps an ordered list of object pointers it does not own and passes
 * update, render and event calls to each in turn. JournalObject writes every call into a shared
 * journal and can be told to fail, throw or run a callback during Initialize, Destroy or OnEvent,
 * so a test can change the scene from inside a walk. The cases cover order of addition, objects
 * kept on top, failed or throwing initialization, removal of only the first duplicate, destruction
 * order, the destructor's cleanup, and changes to the list made while it is being walked.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Tovrel/Game/Scene/SceneManager.h"
#include "Tovrel/Log/Log.h"

using Tovrel::Game::Scene::IObject;
using Tovrel::Game::Scene::SceneManager;

namespace {

// A scene object that writes what happens to it into a shared journal.
class JournalObject : public IObject {
 public:
  JournalObject(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
  bool Initialize() override {
    journal_.push_back(name_ + ".init");
    if (on_init) on_init();
    // The journal entry and callback come first, so an initialization that throws is still
    // recorded.
    if (throw_on_init) throw std::runtime_error("no texture");
    return init_result;
  }
  void Destroy() override {
    journal_.push_back(name_ + ".destroy");
    if (on_destroy) on_destroy();
    // Throws an int rather than a std::exception; RemoveObject turns it into false, while
    // RemoveAllObjects lets it through.
    if (throw_on_destroy) throw 42;
  }
  // Keeps four characters of std::to_string, so 0.25f ("0.250000") is journalled as "0.25".
  void Update(float dt) override { journal_.push_back(name_ + ".update " + std::to_string(dt).substr(0, 4)); }
  void Render() const override { journal_.push_back(name_ + ".render"); }
  void OnEvent(SDL_Event*) override {
    journal_.push_back(name_ + ".event");
    if (on_event) on_event();
  }

  bool init_result = true;
  bool throw_on_init = false;
  bool throw_on_destroy = false;
  std::function<void()> on_event, on_init, on_destroy;

 private:
  std::string name_;
  std::vector<std::string>& journal_;
};

class SceneManagerTest : public ::testing::Test {
 protected:
  std::vector<std::string> journal_;
  // Declared after the journal they refer to; scene_ comes last, so it is destroyed first while
  // the objects and journal still exist.
  JournalObject grid_{"grid", journal_}, message_{"message", journal_}, fps_{"fps", journal_};
  SceneManager scene_;
};

TEST_F(SceneManagerTest, ObjectsAreWalkedInTheOrderAdded) {
  ASSERT_TRUE(scene_.AddObject(&grid_));
  ASSERT_TRUE(scene_.AddObject(&message_));
  // Clearing after the adds drops the init entries, leaving only the walk.
  journal_.clear();
  scene_.UpdateObjects(0.25f);
  scene_.RenderObjects();
  SDL_Event event{};
  scene_.OnEvent(&event);
  EXPECT_EQ(journal_, (std::vector<std::string>{"grid.update 0.25", "message.update 0.25", "grid.render",
                                                "message.render", "grid.event", "message.event"}));
  EXPECT_EQ(scene_.GetCount(), 2);
  EXPECT_EQ(scene_.GetAt(1), &message_);
}

TEST_F(SceneManagerTest, AnObjectOnTopStaysAfterObjectsAddedLater) {
  ASSERT_TRUE(scene_.AddObject(&grid_));
  // fps stays last even though message is added after it.
  ASSERT_TRUE(scene_.AddObjectOnTop(&fps_));
  ASSERT_TRUE(scene_.AddObject(&message_));
  journal_.clear();
  scene_.RenderObjects();
  EXPECT_EQ(journal_, (std::vector<std::string>{"grid.render", "message.render", "fps.render"}));
  // Once removed it is an ordinary object again.
  ASSERT_TRUE(scene_.RemoveObject(&fps_));
  ASSERT_TRUE(scene_.AddObject(&fps_));
  ASSERT_TRUE(scene_.RemoveObject(&message_));
  ASSERT_TRUE(scene_.AddObject(&message_));
  journal_.clear();
  scene_.RenderObjects();
  EXPECT_EQ(journal_, (std::vector<std::string>{"grid.render", "fps.render", "message.render"}));
}

TEST_F(SceneManagerTest, FailedInitializationLeavesTheSceneUnchanged) {
  // A four-record ring captures the log; only the throwing init may log, as a false result and a
  // null pointer are refused silently.
  auto ring = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4);
  Tovrel::Log::UseTextLayout(*ring);
  Tovrel::Log::AddSink(ring);
  grid_.init_result = false;
  message_.throw_on_init = true;
  EXPECT_FALSE(scene_.AddObject(&grid_));
  EXPECT_FALSE(scene_.AddObject(&message_));
  EXPECT_FALSE(scene_.AddObject(nullptr));
  // The sink is removed before checking so nothing else is written to it.
  Tovrel::Log::RemoveSink(ring);
  EXPECT_EQ(scene_.GetCount(), 0);
  auto records = ring->last_formatted();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find("ERROR ["), std::string::npos);
  EXPECT_NE(records[0].find("Failed to inialize the object: no texture"), std::string::npos);
}

TEST_F(SceneManagerTest, RemovingDestroysTheFirstOccurrenceOnly) {
  scene_.AddObject(&grid_);
  scene_.AddObject(&message_);
  // The same object may be listed twice, and it is then walked twice.
  scene_.AddObject(&grid_);  // twice: updated twice
  journal_.clear();
  EXPECT_FALSE(scene_.RemoveObject(&fps_));
  EXPECT_TRUE(journal_.empty()) << "an object not in the scene is not touched";
  // Only the first entry, at index 0, is destroyed and removed, leaving message then grid.
  EXPECT_TRUE(scene_.RemoveObject(&grid_));
  EXPECT_EQ(journal_, std::vector<std::string>{"grid.destroy"});
  ASSERT_EQ(scene_.GetCount(), 2);
  EXPECT_EQ(scene_.GetAt(0), &message_);
  EXPECT_EQ(scene_.GetAt(1), &grid_);
}

TEST_F(SceneManagerTest, ThrowingDestroyKeepsTheObjectListed) {
  scene_.AddObject(&grid_);
  grid_.throw_on_destroy = true;
  // A throwing Destroy returns false and the object stays listed.
  EXPECT_FALSE(scene_.RemoveObject(&grid_));
  EXPECT_EQ(scene_.GetCount(), 1);
  EXPECT_ANY_THROW(scene_.RemoveAllObjects());
  EXPECT_EQ(scene_.GetCount(), 1);
  grid_.throw_on_destroy = false;
  scene_.RemoveAllObjects();
  EXPECT_EQ(scene_.GetCount(), 0);
}

TEST_F(SceneManagerTest, RemoveAllDestroysInOrder) {
  scene_.AddObject(&grid_);
  scene_.AddObject(&message_);
  journal_.clear();
  scene_.RemoveAllObjects();
  EXPECT_EQ(journal_, (std::vector<std::string>{"grid.destroy", "message.destroy"}));
  EXPECT_EQ(scene_.GetCount(), 0);
}

TEST_F(SceneManagerTest, AddBeforeInsertsInFrontOfTheExistingObject) {
  scene_.AddObject(&grid_);
  scene_.AddObject(&message_);
  // Arguments are the existing object, then the new one; fps lands between grid and message.
  EXPECT_TRUE(scene_.AddObjectBefore(&message_, &fps_));
  EXPECT_EQ(scene_.GetAt(1), &fps_);
  journal_.clear();
  JournalObject stranger("stranger", journal_), newcomer("newcomer", journal_);
  // With the existing object absent, the call still returns true but initializes and lists
  // nothing.
  EXPECT_TRUE(scene_.AddObjectBefore(&stranger, &newcomer));
  EXPECT_TRUE(journal_.empty()) << "nothing happens when the existing object is not listed";
  EXPECT_EQ(scene_.GetCount(), 3);
  newcomer.init_result = false;
  EXPECT_FALSE(scene_.AddObjectBefore(&grid_, &newcomer));
  newcomer.init_result = true;
  newcomer.throw_on_init = true;
  EXPECT_FALSE(scene_.AddObjectBefore(&grid_, &newcomer));
  // A null existing object is refused.
  EXPECT_FALSE(scene_.AddObjectBefore(nullptr, &newcomer));
  EXPECT_EQ(scene_.GetCount(), 3);
  scene_.RemoveAllObjects();
}

// An object's Initialize may change the scene (a screen adding its panels).
TEST_F(SceneManagerTest, AddBeforeFindsItsPlaceAfterInitializeChangedTheScene) {
  scene_.AddObject(&grid_);
  scene_.AddObject(&message_);
  std::vector<std::unique_ptr<JournalObject>> panels;
  fps_.on_init = [&] {
    // 64 panels are inserted before grid during fps's Initialize, giving 64 panels, grid, fps and
    // message: 67 entries, with grid at 64.
    for (int i = 0; i < 64; ++i) {  // enough to move the list's storage
      panels.push_back(std::make_unique<JournalObject>("panel", journal_));
      scene_.AddObjectBefore(&grid_, panels.back().get());
    }
  };
  ASSERT_TRUE(scene_.AddObjectBefore(&message_, &fps_));
  ASSERT_EQ(scene_.GetCount(), 67);
  EXPECT_EQ(scene_.GetAt(64), &grid_);
  EXPECT_EQ(scene_.GetAt(65), &fps_);
  EXPECT_EQ(scene_.GetAt(66), &message_);
  scene_.RemoveAllObjects();

  // The existing object leaves during Initialize: nothing is listed, and the
  // new object is not left initialized.
  scene_.AddObject(&grid_);
  fps_.on_init = [&] { scene_.RemoveObject(&grid_); };
  journal_.clear();
  EXPECT_FALSE(scene_.AddObjectBefore(&grid_, &fps_));
  // After grid leaves during fps's Initialize, fps is destroyed again and nothing is listed.
  EXPECT_EQ(journal_, (std::vector<std::string>{"fps.init", "grid.destroy", "fps.destroy"}));
  EXPECT_EQ(scene_.GetCount(), 0);
}

TEST_F(SceneManagerTest, RemoveAllDestroysEachObjectOnce) {
  // The grid's Destroy takes its message with it; the message's Destroy
  // shows the frame rate again.
  scene_.AddObject(&grid_);
  scene_.AddObject(&message_);
  scene_.AddObject(&grid_);
  // grid is listed twice; its Destroy removes message, whose Destroy adds fps, which must then be
  // destroyed too.
  grid_.on_destroy = [&] { scene_.RemoveObject(&message_); };
  message_.on_destroy = [&] { scene_.AddObject(&fps_); };
  journal_.clear();
  scene_.RemoveAllObjects();
  // grid is destroyed only once although it was listed twice.
  EXPECT_EQ(journal_, (std::vector<std::string>{"grid.destroy", "message.destroy", "fps.init", "fps.destroy"}));
  EXPECT_EQ(scene_.GetCount(), 0);
}

TEST_F(SceneManagerTest, ChangingTheSceneDuringAWalkIsSafe) {
  // A key binding that hides the frame-rate display and shows a message.
  scene_.AddObject(&grid_);
  scene_.AddObject(&fps_);
  // During the event walk grid removes fps and adds message; neither gets this event, only
  // grid.event is logged before the changes.
  grid_.on_event = [&] {
    scene_.RemoveObject(&fps_);
    scene_.AddObject(&message_);
  };
  journal_.clear();
  SDL_Event event{};
  scene_.OnEvent(&event);
  EXPECT_EQ(journal_, (std::vector<std::string>{"grid.event", "fps.destroy", "message.init"}));
  journal_.clear();
  grid_.on_event = nullptr;
  scene_.OnEvent(&event);
  // On the next walk message is listed and receives the event.
  EXPECT_EQ(journal_, (std::vector<std::string>{"grid.event", "message.event"}));
  scene_.RemoveAllObjects();
}

TEST_F(SceneManagerTest, DestructorDestroysWhatIsStillListed) {
  {
    // The scene's destructor must destroy grid, which is still listed when the block ends.
    SceneManager scene;
    scene.AddObject(&grid_);
    journal_.clear();
  }
  EXPECT_EQ(journal_, std::vector<std::string>{"grid.destroy"});
}

}  // namespace
