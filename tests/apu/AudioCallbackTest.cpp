/*
 * Sets channel fields by hand and checks the exact samples and phases the audio callback produces.
 * Each audible channel gives a signed level, scaled by volume x 16; the sum is shifted right by 8
 * and centred on 128. Rendering advances the phases, so consecutive calls on one APU continue the
 * sound. The callback also watches the instruction count: if it has not moved since the last call,
 * the buffer is filled with 127 and the phases stand still.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "apu/APU.h"
#include "support/ApuTestSupport.h"

namespace {

// A channel set up directly, as the callback sees it.
void Play(APU& apu, int c, uint16_t period, uint16_t phase, uint8_t volume = 15, uint16_t duty = 0,
          uint8_t noiseMode = 0) {
  // The kind stays as the constructor set it, so c alone decides the waveform. For noise, phase is
  // the shift register and a period of 1 just switches it on.
  ApuChannel& ch = apu.channels[c];
  ch.enabled = 1;
  ch.period = period;
  ch.phase = phase;
  ch.volume = volume;
  ch.duty = duty;
  ch.noiseMode = noiseMode;
  // A triangle is heard only while its linear counter runs; these cases are about the waveform.
  if (ch.kind == 1) ch.linearCounter = 1;
}

}  // namespace

TEST(AudioCallback, NoProgressMeansStoppedLevelAndFrozenPhases) {
  APU apu;
  Play(apu, 0, 253, 0, 15, 2);
  Play(apu, 2, 100, 0x1234);
  Play(apu, 3, 1, 1);
  apu.CountInstruction();
  std::vector<uint8_t> first = RenderAudio(apu, 512);
  // pulse -32 x 240, triangle ($1234 >> 9) - 32 = -23 x 240, noise -10 x 240: -15600 >> 8 = -61.
  EXPECT_EQ(first[0], 67);
  const uint16_t phases[4] = {apu.channels[0].phase, apu.channels[1].phase, apu.channels[2].phase,
                              apu.channels[3].phase};

  // No instruction is counted between the two calls, which is what makes this one the stopped
  // case. The buffer starts at 0, so 127 must have been written by the callback.
  std::vector<uint8_t> second(512, 0);
  AudioCallback(&apu, second.data(), 512);
  for (uint8_t s : second) ASSERT_EQ(s, 127);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(apu.channels[c].phase, phases[c]) << c;

  // One more instruction and the sound resumes from where it stopped.
  apu.CountInstruction();
  // The pulse moves 512 x 1325 = 678400, which is 23040 modulo 65536, so its phase cannot land
  // back on the old value.
  AudioCallback(&apu, second.data(), 512);
  EXPECT_NE(apu.channels[0].phase, phases[0]);
  EXPECT_NE(apu.channels[3].phase, phases[3]);
}

TEST(AudioCallback, AllChannelsDisabledIsTheZeroLevel) {
  APU apu;
  Play(apu, 0, 253, 0, 15, 2);
  Play(apu, 1, 300, 0, 15, 3);
  Play(apu, 2, 100, 0);
  Play(apu, 3, 1, 1);
  // Periods and volumes stay set, so the enable flag alone must silence the channels.
  for (ApuChannel& ch : apu.channels) ch.enabled = 0;
  for (uint8_t s : RenderAudio(apu, 512)) ASSERT_EQ(s, 128);
  EXPECT_EQ(apu.channels[0].phase, 0);
  EXPECT_EQ(apu.channels[3].phase, 1);
}

TEST(AudioCallback, SingleChannelFirstSample) {
  struct Case {
    const char* name;
    int channel;
    uint16_t period, phase, duty;
    uint8_t noiseMode;
    uint8_t sample;
    uint16_t phaseAfter;
  };
  // Tones are sampled before the phase advances. A pulse takes its duty step from the top three
  // phase bits, so $2000 is step 1. The triangle rises by phase >> 9 from -32 to 31 up to $7FFF
  // and then falls; at equal periods it advances half as fast as a pulse. Noise shifts first and
  // is high when the new bit 0 is set: $0002 becomes $4001 in long mode and gives 137.
  const Case cases[] = {
      {"pulse 1 duty 2", 0, 253, 0x0000, 2, 0, 98, 1325},
      {"pulse 2 duty 2", 1, 253, 0x0000, 2, 0, 98, 1325},
      {"pulse duty 2 high step", 0, 253, 0x2000, 2, 0, 157, 0x2000 + 1325},
      {"pulse duty 3 step 0", 1, 253, 0x0000, 3, 0, 157, 1325},
      {"pulse duty 0 step 1", 0, 253, 0x3FFF, 0, 0, 157, 0x3FFF + 1325},
      {"pulse period 1 wraps", 0, 1, 0x0000, 0, 0, 98, 7901},  // 335581 mod 65536
      {"pulse period $FFFF", 0, 0xFFFF, 0xFFFE, 3, 0, 157, 0x0002},
      {"triangle bottom", 2, 253, 0x0000, 0, 0, 98, 662},
      {"triangle top", 2, 253, 0x7E00, 0, 0, 157, 0x7E00 + 662},
      {"triangle falling top", 2, 253, 0x8000, 0, 0, 157, 0x8000 + 662},
      {"triangle falling bottom", 2, 253, 0xFE00, 0, 0, 98, 0xFE00 + 662 - 0x10000},
      {"triangle middle", 2, 253, 0x4000, 0, 0, 128, 0x4000 + 662},
      {"triangle period 1 wraps", 2, 1, 0x0000, 0, 0, 98, 36718},  // 167790 mod 65536
      {"noise long", 3, 1, 0x0001, 0, 0, 118, 0x4000},
      {"noise long, bit 1 tap", 3, 1, 0x0002, 0, 0, 137, 0x4001},
      {"noise short, bit 6 tap", 3, 1, 0x0002, 0, 1, 137, 0x0001},
      {"noise short feedback", 3, 1, 0x0041, 0, 1, 118, 0x0020},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    APU apu;
    Play(apu, k.channel, k.period, k.phase, 15, k.duty, k.noiseMode);
    std::vector<uint8_t> out = RenderAudio(apu, 1);
    EXPECT_EQ(out[0], k.sample);
    EXPECT_EQ(apu.channels[k.channel].phase, k.phaseAfter);
  }
}

TEST(AudioCallback, PulseWaveformOverSeveralSamples) {
  APU apu;
  Play(apu, 0, 253, 0, 15, 2);
  // A duty step is 8192 wide, so sample 6, at phase 6 x 1325 = 7950, is still low.
  std::vector<uint8_t> out = RenderAudio(apu, 8);
  // Phase 7 x 1325 = 9275 is the first to reach step 1 of the duty row.
  const std::vector<uint8_t> expected = {98, 98, 98, 98, 98, 98, 98, 157};
  EXPECT_EQ(out, expected);
  EXPECT_EQ(apu.channels[0].phase, 8 * 1325);
}

TEST(AudioCallback, VolumeScalesAndIsMaskedToFourBits) {
  struct Case {
    uint8_t volume;
    uint8_t sample;
  };
  // Pulse high (31): (volume x 16 x 31) >> 8 + 128.
  const Case cases[] = {{0, 128}, {1, 129}, {8, 143}, {15, 157}, {0x1F, 157}, {0x10, 128}};
  // Volume 8 gives 8 x 16 x 31 = 3968, shifted to 15, so 143. $1F plays as 15 and $10 as 0,
  // because only the low four bits count.
  for (const Case& k : cases) {
    APU apu;
    Play(apu, 0, 253, 0, k.volume, 3);
    EXPECT_EQ(RenderAudio(apu, 1)[0], k.sample) << int(k.volume);
  }
}

// With all four channels at full volume the mix runs from 28 to 224, so it fits a byte. Truncating
// toward zero instead of shifting would turn -99.4 into -99 and give 29 at the low end.
TEST(AudioCallback, MixExtremesUseAnArithmeticShift) {
  APU high;
  Play(high, 0, 253, 0, 15, 3);             // 31
  Play(high, 1, 253, 0, 15, 3);             // 31
  Play(high, 2, 253, 0x7E00);               // 31
  Play(high, 3, 1, 0x0002);                 // 10
  EXPECT_EQ(RenderAudio(high, 1)[0], 224);  // 24720 >> 8 = 96

  APU low;
  Play(low, 0, 253, 0, 15, 0);            // -32
  Play(low, 1, 253, 0, 15, 0);            // -32
  Play(low, 2, 253, 0x0000);              // -32
  Play(low, 3, 1, 0x0001);                // -10
  EXPECT_EQ(RenderAudio(low, 1)[0], 28);  // -25440 >> 8 = -100 (rounded down)
}

TEST(AudioCallback, EnabledWithPeriodZeroContributesNothing) {
  APU apu;
  // Duty 3 is high at this phase, so the pulse would be heard if its period were not 0.
  Play(apu, 0, 0, 0x1234, 15, 3);
  Play(apu, 2, 0, 0x4321);
  Play(apu, 3, 0, 0x0001);
  for (uint8_t s : RenderAudio(apu, 64)) ASSERT_EQ(s, 128);
  EXPECT_EQ(apu.channels[0].phase, 0x1234);
  EXPECT_EQ(apu.channels[2].phase, 0x4321);
  EXPECT_EQ(apu.channels[3].phase, 0x0001);

  // Next to an audible channel it changes nothing either.
  Play(apu, 1, 253, 0, 15, 2);
  EXPECT_EQ(RenderAudio(apu, 1)[0], 98);
}

TEST(AudioCallback, NoiseShiftsOncePerSample) {
  APU apu;
  Play(apu, 3, 1, 1);
  std::vector<uint8_t> out = RenderAudio(apu, 3);
  // 1 -> $4000 -> $2000 -> $1000: one shift per sample, bit 0 stays clear.
  EXPECT_EQ(apu.channels[3].phase, 0x1000);
  EXPECT_EQ(out, (std::vector<uint8_t>{118, 118, 118}));
}

TEST(AudioCallback, NullOrEmptyArgumentsAreHarmless) {
  std::vector<uint8_t> buffer(16, 0);
  // Without an APU the buffer still gets the stopped level, so it never keeps stale contents.
  AudioCallback(nullptr, buffer.data(), 16);
  for (uint8_t s : buffer) EXPECT_EQ(s, 127);
  APU apu;
  apu.CountInstruction();
  AudioCallback(&apu, nullptr, 16);
  AudioCallback(&apu, buffer.data(), 0);
  AudioCallback(&apu, buffer.data(), -5);
  EXPECT_EQ(apu.channels[0].phase, 0);
}

TEST(AudioCallback, CountInstructionAdvancesProgress) {
  APU apu;
  for (int i = 0; i < 1000; ++i) apu.CountInstruction();
  EXPECT_EQ(apu.progress.load(), 1000u);
  // The counter is unsigned and wraps to 0, which still differs from the value before it.
  apu.progress.store(0xFFFFFFFFu);
  apu.CountInstruction();
  EXPECT_EQ(apu.progress.load(), 0u);
}

// Which channels the callback plays: enabled, a period, a length counter that has not run out,
// and for the triangle a running linear counter. A channel it skips keeps its phase.
TEST(AudioCallback, SilencedChannelsContributeNothingAndKeepTheirPhase) {
  struct Case {
    const char* name;
    int channel;
    uint8_t lengthExpired;
    uint8_t linearCounter;
    bool heard;
  };
  // Only the triangle depends on the linear counter: the pulse and noise cases are heard with it
  // at 0. A length that ran out wins over a running linear counter, as in the last triangle case.
  const Case cases[] = {
      {"pulse", 0, 0, 0, true},
      {"pulse ran out", 0, 1, 0, false},
      {"pulse 2 ran out", 1, 1, 0, false},
      {"triangle", 2, 0, 1, true},
      {"triangle linear 0", 2, 0, 0, false},
      {"triangle ran out", 2, 1, 9, false},
      {"noise", 3, 0, 0, true},
      {"noise ran out", 3, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    APU apu;
    Play(apu, c.channel, c.channel == 3 ? 1 : 253, 0x0101, 15, 2);
    apu.channels[c.channel].lengthExpired = c.lengthExpired;
    // Must follow Play, which sets the triangle's linear counter to 1.
    apu.channels[c.channel].linearCounter = c.linearCounter;
    const std::vector<uint8_t> out = RenderAudio(apu, 64);
    const auto silent = std::count(out.begin(), out.end(), 128);
    // One sample off 128 counts as heard, since a triangle passes through the zero level on its
    // way.
    EXPECT_EQ(silent == 64, !c.heard);
    EXPECT_EQ(apu.channels[c.channel].phase != 0x0101, c.heard);
  }
}
