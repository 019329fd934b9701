#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cartridge/VrcCounter.h"

namespace {

// The counter as the chip runs it, cycle by cycle: the definition the closed form in VrcCounter
// (cycles up to the next request, worked out at each request and register write) must follow.
struct CycleByCycle {
  uint8_t latch = 0, counter = 0;
  int prescaler = VrcCounter::kPrescaler;
  bool enabled = false, afterAck = false, cycleMode = false, pending = false;

  void Clock() {
    if (counter == 0xFF) {
      counter = latch;
      pending = true;
    } else {
      ++counter;
    }
  }
  void Run(int cycles) {
    for (int i = 0; i < cycles && enabled; ++i) {
      if (cycleMode) {
        Clock();
        continue;
      }
      prescaler -= 3;
      if (prescaler <= 0) {
        prescaler += VrcCounter::kPrescaler;
        Clock();
      }
    }
  }
  void Control(uint8_t value) {
    pending = false;
    afterAck = value & 1;
    enabled = value & 2;
    cycleMode = value & 4;
    if (enabled) {
      counter = latch;
      prescaler = VrcCounter::kPrescaler;
    }
  }
  void Acknowledge() {
    pending = false;
    enabled = afterAck;
  }
};

// A small generator, so that a failure can be replayed.
struct Lcg {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

}  // namespace

// The first requests after a control write, counted a cycle at a time: in cycle mode every
// 256 - latch cycles; in scanline mode every 256 - latch lines of 113 2/3 cycles, the first line
// ending on the 114th cycle (341 = 3 x 113 + 2). Each request reloads from the latch.
TEST(VrcCounter, RequestsComeOnTheCycleTheChipGivesThem) {
  struct Case {
    uint8_t latch;
    uint8_t control;
    std::vector<uint32_t> requests;  // cycles after the control write
  };
  const Case cases[] = {
      {0x00, 0x06, {256, 512, 768}}, {0x80, 0x06, {128, 256, 384}},
      {0xFF, 0x06, {1, 2, 3}},       {0xFF, 0x02, {114, 228, 341, 455, 569, 682}},
      {0xFE, 0x02, {228, 455, 682}}, {0xC3, 0x02, {6934, 13868}},  // 61 lines: ceil(61 x 341 / 3)
      {0x00, 0x02, {29099}},                                       // 256 lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "latch " << int(c.latch) << ", control " << int(c.control));
    VrcCounter counter;
    counter.WriteLatchLow(c.latch);
    counter.WriteLatchHigh(c.latch >> 4);
    counter.WriteControl(c.control);
    std::vector<uint32_t> seen;
    for (uint32_t cycle = 1; seen.size() < c.requests.size() && cycle < 100000; ++cycle) {
      CountCycles(&counter, 1);
      if (counter.irq_pending) {
        seen.push_back(cycle);
        counter.irq_pending = false;
      }
    }
    EXPECT_EQ(seen, c.requests);
  }
}

// Instructions of 2 to 7 cycles, with register writes between them (latch nibbles, control in
// either mode, acknowledge with the after-acknowledge bit on or off) and the CPU taking requests:
// after every instruction the request, the counter and the prescaler agree with the cycle-by-
// cycle chip. Covers a latch of $FF in cycle mode (more requests than instructions), a count
// standing while disabled and resumed by an acknowledge, and a mode change while it stands.
TEST(VrcCounter, FollowsTheChipCycleByCycleThroughRandomWrites) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Lcg rng{seed};
    VrcCounter board;
    CycleByCycle chip;
    for (int step = 0; step < 4000; ++step) {
      const uint32_t what = rng.Next() % 64;
      const uint8_t value = static_cast<uint8_t>(rng.Next());
      if (what == 0) {
        board.WriteLatchLow(value);
        chip.latch = static_cast<uint8_t>((chip.latch & 0xF0) | (value & 0x0F));
      } else if (what == 1) {
        board.WriteLatchHigh(value);
        chip.latch = static_cast<uint8_t>((chip.latch & 0x0F) | (value << 4));
      } else if (what == 2) {
        board.WriteControl(value);
        chip.Control(value);
      } else if (what == 3) {
        board.Acknowledge();
        chip.Acknowledge();
      }
      const int cycles = 2 + static_cast<int>(rng.Next() % 6);
      CountCycles(&board, cycles);
      chip.Run(cycles);
      ASSERT_EQ(board.irq_pending, chip.pending) << "step " << step;
      ASSERT_EQ(board.irq_enabled, chip.enabled) << "step " << step;
      ASSERT_EQ(board.Counter(), chip.counter) << "step " << step;
      if (!chip.cycleMode) {
        ASSERT_EQ(board.Prescaler(), chip.prescaler) << "step " << step;
      }
      if (rng.Next() % 4 == 0) {  // the CPU takes the request
        board.irq_pending = false;
        chip.pending = false;
      }
    }
  }
}

// The latch is written in nibbles, each write keeping the other half; only the control's enable
// reloads the counter from it.
TEST(VrcCounter, LatchNibblesAndTheReloadOnEnable) {
  VrcCounter counter;
  counter.WriteLatchLow(0xA7);
  EXPECT_EQ(counter.latch, 0x07);
  counter.WriteLatchHigh(0x3C);
  EXPECT_EQ(counter.latch, 0xC7);
  counter.WriteLatchLow(0x01);
  EXPECT_EQ(counter.latch, 0xC1);
  counter.WriteControl(0x04);  // no enable: nothing reloads, nothing counts
  EXPECT_EQ(counter.Counter(), 0);
  EXPECT_FALSE(counter.irq_enabled);
  CountCycles(&counter, 7);
  EXPECT_EQ(counter.Counter(), 0);
  counter.WriteControl(0x06);
  EXPECT_EQ(counter.Counter(), 0xC1);
  CountCycles(&counter, 5);
  EXPECT_EQ(counter.Counter(), 0xC6);
  EXPECT_EQ(counter.irq_counter, 256 - 0xC6);
}

// A copy counts on by itself (the console snapshots copy boards), and the hook stays that of the
// VRC counter.
TEST(VrcCounter, ACopyCountsOnItsOwn) {
  VrcCounter counter;
  counter.WriteControl(0x06);
  VrcCounter copy = counter;
  CountCycles(&copy, 6);
  EXPECT_EQ(copy.Counter(), 6);
  EXPECT_EQ(counter.Counter(), 0);
  CountCycles(&copy, 250);
  EXPECT_TRUE(copy.irq_pending);
  EXPECT_FALSE(counter.irq_pending);
  EXPECT_EQ(copy.irq_counter, 256);  // reloaded from latch 0
}
