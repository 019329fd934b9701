#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "apu/APU.h"

namespace {

std::vector<int> VolumesOverSteps(APU& apu, int channel, int steps) {
  std::vector<int> volumes;
  for (int i = 0; i < steps; ++i) {
    apu.FrameStep();
    volumes.push_back(apu.channels[channel].volume);
  }
  return volumes;
}

}  // namespace

TEST(APUSequencer, EnvelopeDecaysOnceAndLoopsWhenHalted) {
  struct Case {
    uint16_t base;  // first register of the channel
    int channel;
  };
  const Case channels[] = {{0x4000, 0}, {0x4004, 1}, {0x400C, 3}};
  for (const Case& k : channels) {
    SCOPED_TRACE(k.channel);
    {
      APU apu;
      apu.WriteRegister(k.base, 0x00);                             // envelope, period 0, halt clear
      apu.WriteRegister(static_cast<uint16_t>(k.base + 3), 0x08);  // length 254
      std::vector<int> expected;
      for (int v = 15; v >= 0; --v) expected.push_back(v);
      expected.insert(expected.end(), {0, 0, 0, 0});
      EXPECT_EQ(VolumesOverSteps(apu, k.channel, 20), expected);
      EXPECT_EQ(apu.channels[k.channel].decay, 0);
    }
    {
      APU apu;
      apu.WriteRegister(k.base, 0x20);  // envelope, period 0, halt (loop) set
      apu.WriteRegister(static_cast<uint16_t>(k.base + 3), 0x08);
      std::vector<int> expected;
      for (int v = 15; v >= 0; --v) expected.push_back(v);
      expected.insert(expected.end(), {15, 14, 13});
      EXPECT_EQ(VolumesOverSteps(apu, k.channel, 19), expected);
    }
    {
      APU apu;
      apu.WriteRegister(k.base, 0x02);  // envelope period 2: one decay every three steps
      apu.WriteRegister(static_cast<uint16_t>(k.base + 3), 0x08);
      const std::vector<int> expected = {15, 15, 15, 14, 14, 14, 13, 13, 13, 12};
      EXPECT_EQ(VolumesOverSteps(apu, k.channel, 10), expected);
    }
  }
}

TEST(APUSequencer, EnvelopeRestartsOnFourthRegister) {
  APU apu;
  apu.WriteRegister(0x4000, 0x00);
  apu.WriteRegister(0x4003, 0x08);
  for (int i = 0; i < 6; ++i) apu.FrameStep();
  ASSERT_EQ(apu.channels[0].volume, 10);
  apu.WriteRegister(0x4003, 0x08);
  apu.FrameStep();
  EXPECT_EQ(apu.channels[0].volume, 15);
}

TEST(APUSequencer, EnvelopeLeavesVolumeAloneWhenConstantOrSilent) {
  {
    APU apu;  // constant volume: the decay runs but the register's volume stays
    apu.WriteRegister(0x4000, 0x17);
    apu.WriteRegister(0x4003, 0x08);
    EXPECT_EQ(VolumesOverSteps(apu, 0, 5), std::vector<int>(5, 7));
    EXPECT_EQ(apu.channels[0].decay, 11);
  }
  {
    APU apu;  // envelope mode but no length and no halt: volume keeps the register value
    apu.WriteRegister(0x400C, 0x05);
    EXPECT_EQ(VolumesOverSteps(apu, 3, 5), std::vector<int>(5, 5));
  }
  {
    APU apu;  // the triangle has no envelope
    apu.WriteRegister(0x4008, 0x00);
    apu.WriteRegister(0x400B, 0x08);
    EXPECT_EQ(VolumesOverSteps(apu, 2, 8), std::vector<int>(8, 15));
  }
}

TEST(APUSequencer, LengthCountersClockOnStepsOneAndThree) {
  APU apu;
  apu.WriteRegister(0x4003, 0x08);
  apu.WriteRegister(0x4007, 0x08);
  apu.WriteRegister(0x400B, 0x08);
  apu.WriteRegister(0x400F, 0x08);
  const int expected[8] = {254, 253, 253, 252, 252, 251, 251, 250};
  const int steps[8] = {1, 2, 3, 0, 1, 2, 3, 0};
  for (int i = 0; i < 8; ++i) {
    apu.FrameStep();
    EXPECT_EQ(apu.sequencerStep, steps[i]) << i;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(apu.channels[c].length, expected[i]) << i << " " << c;
  }
}

TEST(APUSequencer, LengthRunningOutSilencesEveryKind) {
  APU apu;
  apu.WriteRegister(0x4002, 0x10);
  apu.WriteRegister(0x4003, 0x18);  // length 2
  apu.WriteRegister(0x4006, 0x10);
  apu.WriteRegister(0x4007, 0x18);
  apu.WriteRegister(0x400A, 0x10);
  apu.WriteRegister(0x400B, 0x18);
  apu.WriteRegister(0x400E, 0x00);
  apu.WriteRegister(0x400F, 0x18);
  for (int i = 0; i < 3; ++i) apu.FrameStep();
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(apu.channels[c].length, 1) << c;
    EXPECT_NE(apu.channels[c].period, 0) << c;
  }
  apu.FrameStep();
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(apu.channels[c].length, 0) << c;
    EXPECT_EQ(apu.channels[c].period, 0) << c;
  }
}

TEST(APUSequencer, SweepAddsOrSubtractsPerPulse) {
  struct Case {
    uint16_t base;
    uint8_t sweep;
    uint16_t expected;
  };
  const Case cases[] = {
      {0x4000, 0x81, 0x180},  // pulse 1 adds
      {0x4000, 0x89, 0x07F},  // pulse 1 negates: period - d - 1
      {0x4004, 0x81, 0x180},  // pulse 2 adds
      {0x4004, 0x89, 0x080},  // pulse 2 negates: period - d
      {0x4000, 0x01, 0x100},  // sweep disabled
      {0x4004, 0x88, 0x100},  // shift 0 changes nothing
      {0x4000, 0x82, 0x140},  // shift 2
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.base << " " << int(k.sweep));
    APU apu;
    const int c = (k.base & 0xFF) / 4;
    apu.WriteRegister(static_cast<uint16_t>(k.base + 1), k.sweep);
    apu.WriteRegister(static_cast<uint16_t>(k.base + 2), 0x00);
    apu.WriteRegister(static_cast<uint16_t>(k.base + 3), 0x01);  // period $100, length 10
    // Step 1 reloads the divider, step 3 applies the sweep.
    for (int i = 0; i < 3; ++i) apu.FrameStep();
    EXPECT_EQ(apu.channels[c].period, 0x100);
    apu.FrameStep();
    EXPECT_EQ(apu.channels[c].period, k.expected);
  }
}

TEST(APUSequencer, SweepDividerCountsHalfFrames) {
  APU apu;
  apu.WriteRegister(0x4001, 0xA1);  // enabled, divider period 2, shift 1
  apu.WriteRegister(0x4002, 0x00);
  apu.WriteRegister(0x4003, 0x09);  // period $100, length 254
  // Half-frames at calls 2, 4, 6, ...: reload (divider 3), then 2, 1, 0 -> sweep, then 2, 1, 0.
  std::vector<int> periods;
  for (int i = 0; i < 16; ++i) {
    apu.FrameStep();
    periods.push_back(apu.channels[0].period);
  }
  const std::vector<int> expected = {0x100, 0x100, 0x100, 0x100, 0x100, 0x100, 0x100, 0x180,
                                     0x180, 0x180, 0x180, 0x180, 0x180, 0x240, 0x240, 0x240};
  EXPECT_EQ(periods, expected);
}

TEST(APUSequencer, SweepWrapsAt16Bits) {
  APU apu;
  apu.WriteRegister(0x4005, 0x81);
  apu.FrameStep();
  apu.FrameStep();  // reload
  apu.channels[1].period = 0xF000;
  apu.FrameStep();
  apu.FrameStep();
  EXPECT_EQ(apu.channels[1].period, 0x6800);  // $F000 + $7800 modulo $10000
}

// Pulse 1's negated sweep would turn period 0 into $FFFF; a channel silenced by its length
// counter must stay silent instead.
TEST(APUSequencer, SweepDoesNotReviveASilencedPulse) {
  APU apu;
  apu.WriteRegister(0x4001, 0x89);  // enabled, divider period 0, negate, shift 1
  apu.WriteRegister(0x4002, 0x00);
  apu.WriteRegister(0x4003, 0x19);  // period $100, length 2
  for (int i = 0; i < 4; ++i) apu.FrameStep();
  ASSERT_EQ(apu.channels[0].length, 0);
  for (int i = 0; i < 12; ++i) {
    apu.FrameStep();
    EXPECT_EQ(apu.channels[0].period, 0) << i;
  }
}
