/*
 * Checks two small helpers. ActionEmitter calls its listeners in the order they were added, once
 * per addition. OS::EmitBeep loads its sample through a replaceable loader on the first beep only,
 * then plays it on each beep; after a failed load it falls back without loading again. FlashWindow
 * is only checked to return when there is no window.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Tovrel/Event/ActionEmitter.h"
#include "Tovrel/Game/OS/OS.h"

namespace {

// Records each action as "name:action" in a journal shared with other recorders, which shows the
// call order.
class Recorder : public Tovrel::Event::IActionListener {
 public:
  Recorder(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
  void OnActionPerformed(const std::string& action) override { journal_.push_back(name_ + ":" + action); }

 private:
  std::string name_;
  // The journal is held by reference, so it must outlive the recorder.
  std::vector<std::string>& journal_;
};

TEST(ActionEmitter, EveryListenerInOrderOfAddition) {
  std::vector<std::string> journal;
  Recorder machine("machine", journal), hud("hud", journal);
  Tovrel::Event::ActionEmitter emitter;
  // Firing before any listener is added records nothing.
  emitter.FireActionPerformed("nobody");
  emitter.AddActionListener(&machine);
  emitter.AddActionListener(&hud);
  // The same listener added twice receives each action twice.
  emitter.AddActionListener(&machine);
  emitter.FireActionPerformed("ok");
  emitter.FireActionPerformed(std::string("back"));
  EXPECT_EQ(journal, (std::vector<std::string>{"machine:ok", "hud:ok", "machine:ok", "machine:back", "hud:back",
                                               "machine:back"}));
}

TEST(EmitBeep, LoadsTheSampleOnceAndFallsBackWhenMissing) {
  int loads = 0, plays = 0;
  Tovrel::Game::OS::SetBeepLoader([&]() -> Tovrel::Game::OS::BeepPlayer {
    ++loads;
    // The player shares the test's counter by reference, so each beep is counted.
    return [&] { ++plays; };
  });
  Tovrel::Game::OS::EmitBeep();
  Tovrel::Game::OS::EmitBeep();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(plays, 2);

  // Installing a new loader makes the next beep load again, which brings loads to 2.
  Tovrel::Game::OS::SetBeepLoader([&]() -> Tovrel::Game::OS::BeepPlayer {
    ++loads;
    throw std::runtime_error("Failed to load sound 'Sounds/Terminal/Ding.wav'");
  });
  Tovrel::Game::OS::EmitBeep();  // the system beep instead
  Tovrel::Game::OS::EmitBeep();
  EXPECT_EQ(loads, 2) << "a failed load is not retried on every beep";
  EXPECT_EQ(plays, 2);
  // A null loader must still leave EmitBeep callable without throwing.
  Tovrel::Game::OS::SetBeepLoader(nullptr);
  Tovrel::Game::OS::EmitBeep();
}

TEST(FlashWindow, WithoutAWindowDoesNothing) {
  Tovrel::Game::OS::FlashWindow();
}

}  // namespace
