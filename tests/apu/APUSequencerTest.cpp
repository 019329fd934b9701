#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "apu/APU.h"
#include "support/ApuTestSupport.h"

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
  apu.WriteRegister(0x4015, 0x0F);
  apu.WriteRegister(0x4000, 0x1F);  // constant volume 15, halt clear
  apu.WriteRegister(0x4002, 0x10);
  apu.WriteRegister(0x4003, 0x18);  // length 2
  apu.WriteRegister(0x4004, 0x1F);
  apu.WriteRegister(0x4006, 0x10);
  apu.WriteRegister(0x4007, 0x18);
  apu.WriteRegister(0x4008, 0x7F);  // control clear (the length runs), linear counter 127
  apu.WriteRegister(0x400A, 0x10);
  apu.WriteRegister(0x400B, 0x18);
  apu.WriteRegister(0x400C, 0x1F);
  apu.WriteRegister(0x400E, 0x00);
  apu.WriteRegister(0x400F, 0x18);
  for (int i = 0; i < 3; ++i) apu.FrameStep();
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(apu.channels[c].length, 1) << c;
    EXPECT_NE(apu.channels[c].period, 0) << c;
    EXPECT_EQ(apu.channels[c].lengthExpired, 0) << c;
    // Each is still heard: alone, it moves the mix off the zero level.
    APU alone;
    alone.channels[c] = apu.channels[c];
    std::vector<uint8_t> out = RenderAudio(alone, 64);
    EXPECT_NE(std::count(out.begin(), out.end(), 128), 64) << c;
  }
  apu.FrameStep();
  // Running out used to set the period to 0; now the period is kept for the next note and the
  // channel is marked silent until its fourth register is written.
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(apu.channels[c].length, 0) << c;
    EXPECT_EQ(apu.channels[c].lengthExpired, 1) << c;
    EXPECT_NE(apu.channels[c].period, 0) << c;
  }
  for (uint8_t s : RenderAudio(apu, 64)) ASSERT_EQ(s, 128);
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
// counter must stay silent too. (Running out used to zero the period, so this test watched the
// period; now the period is kept and swept on, and the channel stays unheard until a new note.)
TEST(APUSequencer, SweepDoesNotReviveASilencedPulse) {
  APU apu;
  apu.WriteRegister(0x4015, 0x01);
  apu.WriteRegister(0x4000, 0x1F);  // constant volume 15, halt clear
  apu.WriteRegister(0x4001, 0x89);  // enabled, divider period 0, negate, shift 1
  apu.WriteRegister(0x4002, 0x00);
  apu.WriteRegister(0x4003, 0x19);  // period $100, length 2
  for (int i = 0; i < 4; ++i) apu.FrameStep();
  ASSERT_EQ(apu.channels[0].length, 0);
  for (int i = 0; i < 40; ++i) {
    apu.FrameStep();
    ASSERT_EQ(apu.channels[0].lengthExpired, 1) << i;
    for (uint8_t s : RenderAudio(apu, 8)) ASSERT_EQ(s, 128) << i;
  }
  // Swept down to 0, the period stays there instead of wrapping.
  EXPECT_EQ(apu.channels[0].period, 0);

  // A period of 0 that was never written stays 0 under the same sweep.
  APU fresh;
  fresh.WriteRegister(0x4015, 0x01);
  fresh.WriteRegister(0x4001, 0x89);
  for (int i = 0; i < 12; ++i) {
    fresh.FrameStep();
    EXPECT_EQ(fresh.channels[0].period, 0) << i;
  }
}

namespace {

// A step of a register sequence: a write, or (address 0) `value` FrameStep calls.
struct Op {
  uint16_t address;
  uint8_t value;
};
constexpr uint16_t kSteps = 0;

struct NoteCase {
  const char* name;
  int channel;
  std::vector<Op> ops;
  int linearCounter;  // expected afterwards (triangle cases; -1 elsewhere)
  bool heard;         // whether the callback's samples leave the zero level
};

void PrintTo(const NoteCase& c, std::ostream* out) {
  *out << c.name;
}

class NoteSequenceTest : public ::testing::TestWithParam<NoteCase> {};

}  // namespace

// The ways a game ends or restarts a note, played on one channel: the state the sequencer leaves
// and what the audio callback makes of it.
TEST_P(NoteSequenceTest, EndsAndRestartsNotes) {
  const NoteCase& c = GetParam();
  APU apu;
  apu.WriteRegister(0x4015, static_cast<uint8_t>(1 << c.channel));
  for (const Op& op : c.ops) {
    if (op.address == kSteps) {
      for (int i = 0; i < op.value; ++i) apu.FrameStep();
    } else {
      apu.WriteRegister(op.address, op.value);
    }
  }
  const ApuChannel& ch = apu.channels[c.channel];
  if (c.linearCounter >= 0) {
    EXPECT_EQ(ch.linearCounter, c.linearCounter);
  }
  const std::vector<uint8_t> out = RenderAudio(apu, 128);
  const auto silent = std::count(out.begin(), out.end(), 128);
  if (c.heard) {
    EXPECT_LT(silent, 128);
  } else {
    EXPECT_EQ(silent, 128);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, NoteSequenceTest,
    ::testing::Values(
        // Triangle: $4008 bits 6-0 reload, bit 7 control; $400B sets the reload flag.
        NoteCase{"tri_silent_before_first_step",
                 2,
                 {{0x4008, 0x0A}, {0x400A, 0x40}, {0x400B, 0x08}},
                 0,
                 false},
        NoteCase{"tri_reloads_on_step",
                 2,
                 {{0x4008, 0x0A}, {0x400A, 0x40}, {0x400B, 0x08}, {kSteps, 1}},
                 10,
                 true},
        NoteCase{"tri_counts_down",
                 2,
                 {{0x4008, 0x0A}, {0x400A, 0x40}, {0x400B, 0x08}, {kSteps, 10}},
                 1,
                 true},
        NoteCase{"tri_silent_at_zero",
                 2,
                 {{0x4008, 0x0A}, {0x400A, 0x40}, {0x400B, 0x08}, {kSteps, 11}},
                 0,
                 false},
        NoteCase{"tri_stays_zero",
                 2,
                 {{0x4008, 0x0A}, {0x400A, 0x40}, {0x400B, 0x08}, {kSteps, 40}},
                 0,
                 false},
        // Control set: the reload flag stays, so every step reloads.
        NoteCase{"tri_control_keeps_reloading",
                 2,
                 {{0x4008, 0x85}, {0x400A, 0x40}, {0x400B, 0x08}, {kSteps, 30}},
                 5,
                 true},
        // The usual way to stop it: $4008 = $80, control set and reload 0.
        NoteCase{"tri_4008_80_stops",
                 2,
                 {{0x4008, 0xFF},
                  {0x400A, 0x40},
                  {0x400B, 0x08},
                  {kSteps, 4},
                  {0x4008, 0x80},
                  {kSteps, 1}},
                 0,
                 false},
        NoteCase{"tri_4008_80_heard_until_the_next_step",
                 2,
                 {{0x4008, 0xFF}, {0x400A, 0x40}, {0x400B, 0x08}, {kSteps, 4}, {0x4008, 0x80}},
                 127,
                 true},
        // Period rewrites do not restart it; $400B does.
        NoteCase{"tri_stopped_period_rewrite",
                 2,
                 {{0x4008, 0xFF},
                  {0x400A, 0x40},
                  {0x400B, 0x08},
                  {kSteps, 4},
                  {0x4008, 0x80},
                  {kSteps, 1},
                  {0x400A, 0x41},
                  {kSteps, 4}},
                 0,
                 false},
        NoteCase{"tri_restarted_by_400B",
                 2,
                 {{0x4008, 0x0A},
                  {0x400A, 0x40},
                  {0x400B, 0x08},
                  {kSteps, 20},
                  {0x400B, 0x08},
                  {kSteps, 1}},
                 10,
                 true},
        // Control cleared after the reload: the next step reloads once more, then counts down.
        NoteCase{"tri_control_cleared_later",
                 2,
                 {{0x4008, 0x85},
                  {0x400A, 0x40},
                  {0x400B, 0x08},
                  {kSteps, 3},
                  {0x4008, 0x05},
                  {kSteps, 3}},
                 3,
                 true},
        // Length counters: run out, then period low bytes alone, then register 3.
        NoteCase{"pulse1_ran_out",
                 0,
                 {{0x4000, 0x9F}, {0x4002, 0xFD}, {0x4003, 0x18}, {kSteps, 4}},
                 -1,
                 false},
        NoteCase{"pulse1_ran_out_4002",
                 0,
                 {{0x4000, 0x9F},
                  {0x4002, 0xFD},
                  {0x4003, 0x18},
                  {kSteps, 4},
                  {0x4002, 0x80},
                  {kSteps, 8},
                  {0x4002, 0x81}},
                 -1,
                 false},
        NoteCase{"pulse1_ran_out_4003",
                 0,
                 {{0x4000, 0x9F},
                  {0x4002, 0xFD},
                  {0x4003, 0x18},
                  {kSteps, 4},
                  {0x4002, 0x80},
                  {0x4003, 0x00}},
                 -1,
                 true},
        NoteCase{"pulse2_ran_out_4006",
                 1,
                 {{0x4004, 0x9F}, {0x4006, 0xFD}, {0x4007, 0x18}, {kSteps, 4}, {0x4006, 0x80}},
                 -1,
                 false},
        NoteCase{"pulse2_ran_out_4007",
                 1,
                 {{0x4004, 0x9F}, {0x4006, 0xFD}, {0x4007, 0x18}, {kSteps, 4}, {0x4007, 0x00}},
                 -1,
                 true},
        NoteCase{"tri_ran_out_400A",
                 2,
                 {{0x4008, 0x7F}, {0x400A, 0x40}, {0x400B, 0x18}, {kSteps, 4}, {0x400A, 0x41}},
                 124,
                 false},
        NoteCase{"tri_ran_out_400B",
                 2,
                 {{0x4008, 0x7F}, {0x400A, 0x40}, {0x400B, 0x18}, {kSteps, 4}, {0x400B, 0x08}},
                 124,
                 true},
        NoteCase{"noise_ran_out_400E",
                 3,
                 {{0x400C, 0x1F}, {0x400E, 0x03}, {0x400F, 0x18}, {kSteps, 4}, {0x400E, 0x04}},
                 -1,
                 false},
        NoteCase{"noise_ran_out_400F",
                 3,
                 {{0x400C, 0x1F}, {0x400E, 0x03}, {0x400F, 0x18}, {kSteps, 4}, {0x400F, 0x08}},
                 -1,
                 true},
        // Halted, the length never runs out: period rewrites keep it sounding as before.
        NoteCase{"pulse1_halted_4002",
                 0,
                 {{0x4000, 0xBF}, {0x4002, 0xFD}, {0x4003, 0x18}, {kSteps, 40}, {0x4002, 0x80}},
                 -1,
                 true}),
    [](const auto& info) { return std::string(info.param.name); });
