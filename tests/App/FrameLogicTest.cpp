/*
 * Checks the frame helpers with plain inputs: the centred 4:3 viewport for a window size, the
 * filter that zeroes a stalled time step, the draw throttle on a wrapping millisecond tick,
 * translation of pointer positions into the viewport, the order in which input receivers win, and
 * the title the boss key shows. Each test feeds a table or a short list of inputs and compares the
 * results with fixed values.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "FrameLogic.h"

namespace Tovrel {
namespace {

TEST(Viewport, CentredFourByThree) {
  struct Case {
    int width, height;
    Viewport expected;
  };
  // The limiting side fills the window and the other is centred. 1280x720 gives width 720*4/3 =
  // 960 at x (1280-960)/2 = 160. 800x800 gives height 600 at y 100. 641x480 leaves the odd pixel
  // on the right. Sizes of zero or below still give width 1 and height 0.
  for (Case c :
       {Case{1280, 720, {160, 0, 960, 720}}, Case{800, 800, {0, 100, 800, 600}}, Case{800, 600, {0, 0, 800, 600}},
        Case{0, 0, {0, 0, 1, 0}}, Case{-5, 10, {0, 5, 1, 0}}, Case{1920, 1080, {240, 0, 1440, 1080}},
        Case{641, 480, {0, 0, 640, 480}}, Case{1000, 2, {499, 0, 2, 2}}}) {
    const Viewport v = ComputeViewport(c.width, c.height);
    EXPECT_EQ(v, c.expected) << c.width << "x" << c.height << " gave " << v.x << "," << v.y << " " << v.width << "x"
                             << v.height;
  }
}

// Only 3.0 after 0.020 and 1.02 after 0.0101 are zeroed. The same 0.020 lets 2.0 through, and a
// previous step of 0.005 or 0 keeps even a large step.
TEST(SpikeFilter, StallsAfterSteadyStepsCountAsZero) {
  struct Case {
    float dt, previous, expected;
  };
  for (Case c :
       {Case{3.0f, 0.020f, 0.0f}, Case{3.0f, 0.005f, 3.0f}, Case{2.0f, 0.020f, 2.0f}, Case{0.016f, 0.016f, 0.016f},
        Case{1.0f, 0.0f, 1.0f}, Case{0.0f, 0.0f, 0.0f}, Case{1.02f, 0.0101f, 0.0f}})
    EXPECT_FLOAT_EQ(FilterSpike(c.dt, c.previous), c.expected) << c.dt << " after " << c.previous;
}

// At 120 frames a second the gap is 1000/120, about 8.3 ms, so 8 ms after the last draw is too
// early and 9 ms is enough. The cases expect the difference to wrap in 32 bits: 5 - 0xFFFFFFF0 is
// 21 ms, and 2 - 0xFFFFFFFC is 6 ms.
TEST(DrawThrottle, AtMost120FramesPerSecond) {
  EXPECT_FALSE(IsTimeToDraw(1008, 1000));
  EXPECT_TRUE(IsTimeToDraw(1009, 1000));
  EXPECT_TRUE(IsTimeToDraw(5, 0xFFFFFFF0u)) << "the tick counter's wrap is harmless";
  EXPECT_FALSE(IsTimeToDraw(2, 0xFFFFFFFCu));
}

// The viewport covers x 160..1119 and y 0..719. With drop set, a point outside yields nothing;
// otherwise it is clamped to the edge. Points lose the viewport's offset, so 640,360 becomes
// 480,360.
TEST(Pointer, TranslatedClampedOrDropped) {
  const Viewport wide{160, 0, 960, 720};  // 1280 by 720 window
  struct Case {
    int x, y;
    bool drop;
    bool delivered;
    int tx, ty;
  };
  for (Case c : {Case{150, 300, true, false, 0, 0},    // a click on the left bar goes nowhere
                 Case{150, 300, false, true, 0, 300},  // motion over it is clamped to the edge
                 Case{160, 0, true, true, 0, 0}, Case{1119, 719, true, true, 959, 719},
                 Case{1120, 719, true, false, 0, 0}, Case{1200, 800, false, true, 959, 719},
                 Case{-20, -20, false, true, 0, 0}, Case{640, 360, true, true, 480, 360}}) {
    auto p = TranslatePointer({c.x, c.y}, wide, c.drop);
    ASSERT_EQ(p.has_value(), c.delivered) << c.x << "," << c.y;
    if (p) {
      EXPECT_EQ(p->x, c.tx) << c.x;
      EXPECT_EQ(p->y, c.ty) << c.y;
    }
  }
  const Viewport tall{0, 100, 800, 600};
  EXPECT_FALSE(TranslatePointer({10, 99}, tall, true));
  EXPECT_EQ(TranslatePointer({10, 700}, tall, false)->y, 599);
}

TEST(Dispatch, ConsoleThenMessageBoxThenScene) {
  EXPECT_EQ(ChooseReceiver(true, true), Receiver::Console);
  EXPECT_EQ(ChooseReceiver(true, false), Receiver::Console);
  EXPECT_EQ(ChooseReceiver(false, true), Receiver::MessageBox);
  EXPECT_EQ(ChooseReceiver(false, false), Receiver::Scene);
}

// "Zelvane" and empty titles are never chosen, and the fixed seed makes the 3000 draws repeatable.
TEST(BossTitle, OtherProgramsTitleOrNotRespondingAlone) {
  std::mt19937 random(7);
  EXPECT_EQ(MakeBossTitle({}, random), "(Not Responding)");
  EXPECT_EQ(MakeBossTitle({"", "Zelvane", ""}, random), "(Not Responding)");
  EXPECT_EQ(MakeBossTitle({"Zelvane", "Spreadsheet - Budget", ""}, random), "Spreadsheet - Budget (Not Responding)");
  // With several candidates every one of them turns up, the first most often.
  std::map<std::string, int> seen;
  for (int i = 0; i < 3000; ++i) ++seen[MakeBossTitle({"A", "Zelvane", "B", "C"}, random)];
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_GT(seen["A (Not Responding)"], seen["B (Not Responding)"]);
  EXPECT_GT(seen["C (Not Responding)"], 0);
}

}  // namespace
}  // namespace Tovrel
