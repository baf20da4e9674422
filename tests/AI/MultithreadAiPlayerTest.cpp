// The background player's polling contract, with a scripted choice that the
// test controls, and with the real search.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "AiTestSupport.h"
#include "Tovrel/Zelvane/AI/MultithreadAiPlayer.h"

namespace {

using namespace AiTest;
using namespace std::chrono_literals;
using Tovrel::Zelvane::AI::MultithreadAiPlayer;

// Polls `done` for up to ten seconds, a millisecond apart.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return done();
}

// A choice that waits for the test: it gives `move` once released, or the
// move it holds when asked to stop; or it throws.
class ScriptedAi : public MultithreadAiPlayer {
 public:
  ScriptedAi()
      : MultithreadAiPlayer(Difficulty::Expert, [this](CounterType* type, int* column, std::atomic<bool>* stop) {
          return Choose(type, column, stop);
        }) {
    SetGameRules(RulesFor(GameRule::Classic), true);
    StartRound();
  }
  // The worker runs this class's choice: stop it while the members live.
  ~ScriptedAi() override { StopAi(); }

  float Choose(CounterType* type, int* column, std::atomic<bool>* stop) {
    std::unique_lock lock(mutex);
    ++choices;
    changed.notify_all();
    *type = CounterType::White;
    *column = 6;  // what a stopped search would have written
    while (!released && !stop->load()) changed.wait_for(lock, 1ms);
    if (stop->load()) {
      ++stopped;
      return 0;
    }
    released = false;
    if (fail) throw std::runtime_error("search failed");
    *column = nextColumn;
    return 0.5f;
  }

  void Release(int column, bool failing = false) {
    std::lock_guard lock(mutex);
    nextColumn = column;
    fail = failing;
    released = true;
    changed.notify_all();
  }
  void WaitUntilChoosing(int count) {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return choices >= count; }));
  }
  int Stopped() {
    std::lock_guard lock(mutex);
    return stopped;
  }

 private:
  std::mutex mutex;
  std::condition_variable changed;
  int choices = 0;
  int stopped = 0;
  bool released = false;
  bool fail = false;
  int nextColumn = 0;
};

TEST(MultithreadAiPlayer, GivesTheMoveOnceAfterTheWorkerFinishes) {
  ScriptedAi player;
  CounterType type = CounterType::None;
  int column = -1;
  EXPECT_FALSE(player.GetPlayed(type, column, false, false));  // idle
  player.OnPlay();
  EXPECT_TRUE(player.IsAiRunning());
  EXPECT_FALSE(player.GetPlayed(type, column, false, false));
  player.WaitUntilChoosing(1);
  EXPECT_FALSE(player.GetPlayed(type, column, false, false));
  EXPECT_EQ(column, -1);

  player.Release(2);
  ASSERT_TRUE(WaitFor([&] { return !player.IsAiRunning(); }));
  EXPECT_TRUE(player.GetPlayed(type, column, false, false));
  EXPECT_EQ(type, CounterType::White);
  EXPECT_EQ(column, 2);
  column = -1;
  EXPECT_FALSE(player.GetPlayed(type, column, false, false));
  EXPECT_EQ(column, -1);
}

TEST(MultithreadAiPlayer, DropWhileThinkingStopsAndNeverDeliversTheAbandonedMove) {
  ScriptedAi player;
  player.OnPlay();
  player.WaitUntilChoosing(1);
  // The opponent's counter arrives (say, its turn time ran out for us).
  player.OnDropCounter(CounterType::White, 3);
  EXPECT_EQ(player.Stopped(), 1);  // waited for the worker
  EXPECT_FALSE(player.IsAiRunning());
  EXPECT_EQ(Text(*player.GetGrid()).substr(0, 8), "B___w___");
  CounterType type = CounterType::None;
  int column = -1;
  EXPECT_FALSE(player.GetPlayed(type, column, false, false));

  // The next choice delivers its own move, not the abandoned column 6.
  player.OnPlay();
  player.WaitUntilChoosing(2);
  player.Release(4);
  ASSERT_TRUE(WaitFor([&] { return player.GetPlayed(type, column, false, false); }));
  EXPECT_EQ(column, 4);

  // StopAi on a finished choice discards it.
  player.OnPlay();
  player.WaitUntilChoosing(3);
  player.Release(1);
  ASSERT_TRUE(WaitFor([&] { return !player.IsAiRunning(); }));
  player.StopAi();
  EXPECT_FALSE(player.GetPlayed(type, column, false, false));
}

TEST(MultithreadAiPlayer, DestructionWhileThinkingWaitsForTheWorker) {
  auto player = std::make_unique<ScriptedAi>();
  player->OnPlay();
  player->WaitUntilChoosing(1);
  player.reset();  // must stop and join, not crash

  // The same with the real search at its slowest difficulty, right while the
  // worker starts, also for a player of a class derived from it (whose
  // destruction changes the dispatch table that a worker must not read).
  struct NamedAi : MultithreadAiPlayer {
    using MultithreadAiPlayer::MultithreadAiPlayer;
  };
  for (int round = 0; round < 20; ++round) {
    auto real = PlayerAfter<MultithreadAiPlayer>(GameRule::Classic, Difficulty::Expert, "3");
    real->OnPlay();
    real.reset();
    auto named = PlayerAfter<NamedAi>(GameRule::Classic, Difficulty::Expert, "3");
    named->OnPlay();
    named.reset();
  }
}

TEST(MultithreadAiPlayer, SearchFailureSurfacesOnTheMainThread) {
  ScriptedAi player;
  player.OnPlay();
  player.WaitUntilChoosing(1);
  player.Release(0, true);
  ASSERT_TRUE(WaitFor([&] { return !player.IsAiRunning(); }));
  CounterType type;
  int column;
  EXPECT_THROW(player.GetPlayed(type, column, false, false), std::runtime_error);
  EXPECT_FALSE(player.GetPlayed(type, column, false, false));
  player.StopAi();  // nothing pending any more

  // A player without rules cannot search: the error arrives the same way.
  MultithreadAiPlayer unready(Difficulty::Easy);
  unready.OnPlay();
  bool thrown = false;
  ASSERT_TRUE(WaitFor([&] {
    try {
      return unready.GetPlayed(type, column, false, false);
    } catch (const std::logic_error&) {
      thrown = true;
      return true;
    }
  }));
  EXPECT_TRUE(thrown);
}

TEST(MultithreadAiPlayer, RealSearchLeavesItsGridAsItWas) {
  for (GameRule rule : kAllRules) {
    SCOPED_TRACE(GameRules::GetGameRuleSystemName(rule));
    auto player = PlayerAfter<MultithreadAiPlayer>(rule, Difficulty::Medium, "3 4");
    const std::string before = Text(*player->GetGrid());
    player->OnPlay();
    CounterType type = CounterType::None;
    int column = -1;
    ASSERT_TRUE(WaitFor([&] { return player->GetPlayed(type, column, false, false); }));
    EXPECT_EQ(Text(*player->GetGrid()), before);
    EXPECT_TRUE(player->GetGrid()->CanDropCounter(type, static_cast<std::uint8_t>(column)));
    EXPECT_FALSE(player->GetPlayed(type, column, false, false));
  }
}

}  // namespace
