#include <gtest/gtest.h>

#include "app/FramePacer.h"
#include "tests/app/AppTestSupport.h"

TEST(FramePacer, PeriodsByTvSystem) {
  EXPECT_EQ(FramePacer::PeriodFor(false), 16u);
  EXPECT_EQ(FramePacer::PeriodFor(true), 20u);
}

TEST(FramePacer, SleepsInOneMillisecondStepsUntilThePeriodHasPassed) {
  apptest::FakeClock clock;
  FramePacer pacer;
  pacer.clock = &clock;
  const struct {
    uint32_t last, now, period, slept;
  } cases[] = {
      {0, 1000, 16, 0},         // first frame: long ago
      {990, 1000, 16, 6},       // 10 ms already spent
      {1000, 1000, 16, 16},     // back to back
      {1000, 1000, 20, 20},     // PAL
      {984, 1000, 16, 0},       // exactly one period
      {900, 1000, 16, 0},       // late: no catching up
      {0xFFFFFFF8u, 2, 16, 6},  // across the wrap of the tick count: 10 ms spent
  };
  for (const auto& c : cases) {
    clock.now = c.now;
    clock.slept = 0;
    clock.delays = 0;
    pacer.lastFrameTicks = c.last;
    pacer.WaitForNextFrame(c.period);
    EXPECT_EQ(clock.slept, c.slept) << c.last << " " << c.now;
    EXPECT_EQ(clock.delays, static_cast<int>(c.slept));  // only 1 ms steps
    EXPECT_EQ(pacer.lastFrameTicks, c.now + c.slept);
  }
}
