/*
 * Writes registers on a new APU and checks what each write leaves in the channel fields: enable
 * bits, periods, length counters, envelope, sweep and linear counter settings. A register's low
 * address byte divided by 4 gives the channel: two pulses, the triangle, then noise. Writes only
 * decode and load; counters move when FrameStep is called, so tests about notes ending call it
 * between writes. Where it matters whether a channel is heard, RenderAudio supplies samples, and
 * 128 is the level of a running but silent mix.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "apu/APU.h"
#include "support/ApuTestSupport.h"

namespace {

// Compares field by field, so a field added to ApuChannel goes unchecked until it is listed here
// too.
bool SameChannel(const ApuChannel& a, const ApuChannel& b) {
  return a.enabled == b.enabled && a.period == b.period && a.phase == b.phase && a.duty == b.duty &&
         a.kind == b.kind && a.volume == b.volume && a.length == b.length &&
         a.constantVolume == b.constantVolume && a.sweepReload == b.sweepReload &&
         a.sweepDivider == b.sweepDivider && a.sweepEnabled == b.sweepEnabled &&
         a.sweepNegate == b.sweepNegate && a.sweepPeriod == b.sweepPeriod &&
         a.sweepShift == b.sweepShift && a.halt == b.halt && a.decay == b.decay &&
         a.envelopePeriod == b.envelopePeriod && a.envelopeDivider == b.envelopeDivider &&
         a.envelopeStart == b.envelopeStart && a.noiseMode == b.noiseMode &&
         a.lengthExpired == b.lengthExpired && a.linearReload == b.linearReload &&
         a.linearReloadFlag == b.linearReloadFlag && a.linearCounter == b.linearCounter;
}

// Puts every channel in a busy, non-default state so that a stray write would show.
void FillChannels(APU& apu) {
  // Each pair is a low address byte and a value. Halt stays clear in the volume registers ($9A,
  // $5C and $07 lack bit 5, $7F lacks bit 7), because a set halt bit would zero the length. $4003
  // = $4A loads length entry 9, which is 8, and period high bits 2, giving period $234.
  const uint8_t writes[][2] = {
      {0x15, 0x0F}, {0x00, 0x9A}, {0x01, 0xA9}, {0x02, 0x34}, {0x03, 0x4A},
      {0x04, 0x5C}, {0x05, 0x7B}, {0x06, 0x56}, {0x07, 0x23}, {0x08, 0x7F},
      {0x0A, 0x78}, {0x0B, 0x61}, {0x0C, 0x07}, {0x0E, 0x85}, {0x0F, 0x30},
  };
  for (const auto& w : writes) apu.WriteRegister(static_cast<uint16_t>(0x4000 | w[0]), w[1]);
  // Two steps put the counters in mid-run: the second one clocks the lengths, so pulse 1 goes from
  // 8 to 7.
  apu.FrameStep();
  apu.FrameStep();
}

}  // namespace

TEST(APURegisters, PowerOnState) {
  APU apu;
  EXPECT_EQ(apu.sequencerStep, 0);
  EXPECT_EQ(apu.progress.load(), 0u);
  // Kind 0 is a pulse, 1 the triangle and 2 the noise channel.
  const uint8_t kinds[4] = {0, 0, 1, 2};
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    ApuChannel expected;
    expected.kind = kinds[c];
    expected.constantVolume = 1;
    // The triangle has no volume bits in its registers, so it starts at full volume and keeps it.
    expected.volume = c == 2 ? 15 : 0;
    EXPECT_TRUE(SameChannel(apu.channels[c], expected));
    EXPECT_EQ(apu.channels[c].enabled, 0);
    EXPECT_EQ(apu.channels[c].period, 0);
  }
  EXPECT_EQ(apu.channels[2].volume, 15);
}

TEST(APURegisters, FreshConsoleStaysSilentUntilAPeriodIsWritten) {
  APU apu;
  for (uint8_t s : RenderAudio(apu, 64)) ASSERT_EQ(s, 128);

  apu.WriteRegister(0x4015, 0x0F);
  // Enabling alone makes no sound: with period 0 a channel adds nothing to the mix.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(apu.channels[c].enabled, 1) << c;
  for (uint8_t s : RenderAudio(apu, 64)) ASSERT_EQ(s, 128);

  apu.WriteRegister(0x4000, 0xBF);  // duty 2, constant volume 15
  apu.WriteRegister(0x4002, 0xFD);
  std::vector<uint8_t> out = RenderAudio(apu, 64);
  // Duty 2 starts on its low step, -32. At volume 15 that is -32 x 240 = -7680, shifted right by 8
  // gives -30, and 128 - 30 = 98. No length was loaded, yet the pulse is heard: a length of 0
  // silences it only after running out.
  EXPECT_EQ(out[0], 98);
}

TEST(APURegisters, StatusEnablesByBitAndKeepsLengthCounters) {
  APU apu;
  // The lengths load although no channel has been enabled yet; $08 selects entry 1, which is 254.
  apu.WriteRegister(0x4003, 0x08);
  apu.WriteRegister(0x400F, 0x08);
  // Single bits, then a mix, then $FA to show that bits 7-4 are ignored (only channels 1 and 3
  // come on), then all off.
  const uint8_t values[] = {0x01, 0x02, 0x04, 0x08, 0x05, 0xFA, 0x00};
  for (uint8_t v : values) {
    apu.WriteRegister(0x4015, v);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(apu.channels[c].enabled, (v >> c) & 1) << int(v) << c;
  }
  // Disabling does not clear the length counters.
  EXPECT_EQ(apu.channels[0].length, 254);
  EXPECT_EQ(apu.channels[3].length, 254);
}

TEST(APURegisters, FourthRegisterLoadsLengthAndPeriodHighBits) {
  struct Case {
    uint16_t lowAddress;
    uint8_t value;
    uint16_t length;
    uint16_t period;
  };
  // Bits 7-3 of the value index the length table and bits 2-0 become period bits 10-8 over the low
  // byte $AB. For example $A6 is 10100 110: entry 20 gives length 48, and high bits 6 give period
  // $6AB.
  const Case cases[] = {
      {0x4002, 0x08, 254, 0x00AB}, {0x4002, 0xFF, 30, 0x07AB},  {0x4006, 0x08, 254, 0x00AB},
      {0x4006, 0xFF, 30, 0x07AB},  {0x400A, 0x08, 254, 0x00AB}, {0x400A, 0xFF, 30, 0x07AB},
      {0x4002, 0x00, 10, 0x00AB},  {0x4002, 0xF9, 30, 0x01AB},  {0x4002, 0x7B, 14, 0x03AB},
      {0x4002, 0xA6, 48, 0x06AB},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.lowAddress << " " << int(k.value));
    APU apu;
    apu.WriteRegister(0x4015, 0x07);
    apu.WriteRegister(k.lowAddress, 0xAB);
    apu.WriteRegister(static_cast<uint16_t>(k.lowAddress + 1), k.value);
    const ApuChannel& ch = apu.channels[(k.lowAddress & 0xFF) / 4];
    EXPECT_EQ(ch.length, k.length);
    EXPECT_EQ(ch.period, k.period);
    // Set for the triangle as well, although it has no envelope to restart.
    EXPECT_EQ(ch.envelopeStart, 1);
  }
}

TEST(APURegisters, LengthTableAllEntries) {
  const uint16_t table[32] = {10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
                              12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30};
  APU apu;
  for (int i = 0; i < 32; ++i) {
    // The table index sits in bits 7-3. The noise write below also sets bits 2-0, which must not
    // alter the length.
    apu.WriteRegister(0x4007, static_cast<uint8_t>(i << 3));
    EXPECT_EQ(apu.channels[1].length, table[i]) << i;
    apu.WriteRegister(0x400F, static_cast<uint8_t>(i << 3 | 7));
    EXPECT_EQ(apu.channels[3].length, table[i]) << i;
  }
}

// Running out used to set the period to 0, so the next $4002 write (music engines rewrite it
// every frame) brought an ended note back as a drone. Now the channel stays silent, its period
// kept, until $4003 starts a new note.
TEST(APURegisters, PulseThatRunsOutStaysSilentUntilItsFourthRegister) {
  APU apu;
  apu.WriteRegister(0x4015, 0x01);
  apu.WriteRegister(0x4000, 0xBF & ~0x20);  // duty 2, constant volume 15, halt clear
  apu.WriteRegister(0x4002, 0xFD);
  apu.WriteRegister(0x4003, 0x18);  // length 2, period $0FD
  ASSERT_EQ(apu.channels[0].period, 0x0FD);
  // Lengths clock on every second call, so a length of 2 needs four calls to reach 0.
  for (int i = 0; i < 4; ++i) apu.FrameStep();
  EXPECT_EQ(apu.channels[0].length, 0);
  EXPECT_EQ(apu.channels[0].lengthExpired, 1);
  EXPECT_EQ(apu.channels[0].period, 0x0FD);
  for (uint8_t s : RenderAudio(apu, 32)) ASSERT_EQ(s, 128);

  apu.WriteRegister(0x4002, 0x21);  // the period alone: still silent
  EXPECT_EQ(apu.channels[0].period, 0x021);
  for (uint8_t s : RenderAudio(apu, 32)) ASSERT_EQ(s, 128);

  apu.WriteRegister(0x4003, 0x0D);  // a new note, high bits 5 over the low byte kept
  EXPECT_EQ(apu.channels[0].period, 0x521);
  EXPECT_EQ(apu.channels[0].lengthExpired, 0);
  // The phase is still 0, since a silenced channel does not advance, so the first sample is the
  // low step of duty 2.
  EXPECT_EQ(RenderAudio(apu, 1)[0], 98);
}

// $400F used to leave a noise channel silenced by its length counter silent (period 0) until
// $400E came; now it is the new note that brings it back, and $400E alone does not.
TEST(APURegisters, NoiseThatRunsOutComesBackWithItsFourthRegister) {
  APU apu;
  apu.WriteRegister(0x4015, 0x08);
  apu.WriteRegister(0x400C, 0x1F);  // constant volume 15, halt clear
  apu.WriteRegister(0x400E, 0x03);
  apu.WriteRegister(0x400F, 0x18);  // length 2
  // For noise the period is just a mark that $400E was written; the value looked up from it goes
  // into phase, the shift register.
  ASSERT_EQ(apu.channels[3].period, 1);
  for (int i = 0; i < 4; ++i) apu.FrameStep();
  ASSERT_EQ(apu.channels[3].lengthExpired, 1);

  // Reseeds the shift register with table entry 0, which is 4, but leaves lengthExpired set, so
  // the channel is still silent.
  apu.WriteRegister(0x400E, 0x00);
  EXPECT_EQ(apu.channels[3].period, 1);
  EXPECT_EQ(apu.channels[3].phase, 4);
  for (uint8_t s : RenderAudio(apu, 32)) ASSERT_EQ(s, 128);

  apu.WriteRegister(0x400F, 0x08);
  EXPECT_EQ(apu.channels[3].length, 254);
  EXPECT_EQ(apu.channels[3].lengthExpired, 0);
  std::vector<uint8_t> out = RenderAudio(apu, 32);
  EXPECT_NE(std::count(out.begin(), out.end(), 128), 32);
}

TEST(APURegisters, NoisePeriodRegisterSeedsShiftRegister) {
  const uint16_t table[16] = {4,   8,   16,  32,  64,  96,   128,  160,
                              202, 254, 380, 508, 762, 1016, 2034, 4068};
  APU apu;
  for (int i = 0; i < 16; ++i) {
    // Odd entries set bit 7, so the mode flag has to be both set and cleared again as the loop
    // runs.
    const uint8_t mode = (i & 1) ? 0x80 : 0x00;
    apu.WriteRegister(0x400E, static_cast<uint8_t>(mode | 0x70 | i));  // bits 6-4 ignored
    EXPECT_EQ(apu.channels[3].phase, table[i]) << i;
    EXPECT_EQ(apu.channels[3].period, 1) << i;
    EXPECT_EQ(apu.channels[3].noiseMode, mode ? 1 : 0) << i;
  }
}

TEST(APURegisters, HaltClearsLengthSoTheChannelNeverRunsOut) {
  APU apu;
  apu.WriteRegister(0x4015, 0x01);
  apu.WriteRegister(0x4002, 0x40);
  apu.WriteRegister(0x4003, 0x18);  // length 2
  // Order matters: this write has to clear the length of 2 that $4003 has just loaded.
  apu.WriteRegister(0x4000, 0x30);  // halt, constant volume 0
  EXPECT_EQ(apu.channels[0].length, 0);
  EXPECT_EQ(apu.channels[0].halt, 1);
  // Forty calls clock the lengths 20 times, ten times what a length of 2 would last.
  for (int i = 0; i < 40; ++i) apu.FrameStep();
  EXPECT_EQ(apu.channels[0].length, 0);
  EXPECT_EQ(apu.channels[0].period, 0x040);
}

TEST(APURegisters, VolumeRegisterDecode) {
  struct Case {
    uint8_t value;
    uint16_t duty;
    uint8_t halt, constantVolume, volume;
    uint16_t envelopePeriod;  // 9 = untouched from the previous value
  };
  // Bits 7-6 are the duty, bit 5 halt, bit 4 constant volume, and bits 3-0 the volume. The low
  // bits are also stored as envelope period, but only when bit 4 is clear. $6C is 01 1 0 1100:
  // duty 1, halt, envelope mode, volume and envelope period 12. $3F has bit 4 set, so the earlier
  // envelope period stays.
  const Case cases[] = {
      {0x00, 0, 0, 0, 0, 0},  {0x3F, 0, 1, 1, 15, 9},  {0xC5, 3, 0, 0, 5, 5},
      {0x9A, 2, 0, 1, 10, 9}, {0x6C, 1, 1, 0, 12, 12}, {0xF0, 3, 1, 1, 0, 9},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.value));
    // The triangle's $4008 is left out because it has a different layout.
    for (uint16_t address : {0x4000, 0x4004, 0x400C}) {
      APU apu;
      ApuChannel& ch = apu.channels[(address & 0xFF) / 4];
      // No case has 9 in its low four bits, so a 9 afterwards proves the field was not written.
      // The length of 50 likewise shows whether halt cleared it.
      ch.envelopePeriod = 9;
      ch.length = 50;
      apu.WriteRegister(address, k.value);
      // Only the pulses take a duty; for noise bits 7-6 are dropped.
      EXPECT_EQ(ch.duty, ch.kind == 0 ? k.duty : 0) << address;
      EXPECT_EQ(ch.halt, k.halt);
      EXPECT_EQ(ch.constantVolume, k.constantVolume);
      EXPECT_EQ(ch.volume, k.volume);
      EXPECT_EQ(ch.envelopePeriod, k.envelopePeriod);
      EXPECT_EQ(ch.length, k.halt ? 0 : 50);
    }
  }
}

TEST(APURegisters, SweepRegisterDecode) {
  for (uint16_t address : {0x4001, 0x4005}) {
    APU apu;
    ApuChannel& ch = apu.channels[(address & 0xFF) / 4];
    // $DE is 1 101 1 110: enabled, period 5, negate, shift 6. $21 below is 0 010 0 001, which
    // flips both flags.
    apu.WriteRegister(address, 0xDE);
    EXPECT_EQ(ch.sweepReload, 1);
    EXPECT_EQ(ch.sweepEnabled, 1);
    EXPECT_EQ(ch.sweepPeriod, 5);
    EXPECT_EQ(ch.sweepNegate, 1);
    EXPECT_EQ(ch.sweepShift, 6);
    // Cleared by hand so that the second write has to set it again, even with the sweep disabled.
    ch.sweepReload = 0;
    apu.WriteRegister(address, 0x21);
    EXPECT_EQ(ch.sweepReload, 1);
    EXPECT_EQ(ch.sweepEnabled, 0);
    EXPECT_EQ(ch.sweepPeriod, 2);
    EXPECT_EQ(ch.sweepNegate, 0);
    EXPECT_EQ(ch.sweepShift, 1);
  }
}

TEST(APURegisters, TriangleControlRegister) {
  APU apu;
  ApuChannel& tri = apu.channels[2];
  apu.WriteRegister(0x400B, 0x08);
  ASSERT_EQ(tri.length, 254);
  EXPECT_EQ(tri.linearReloadFlag, 1);  // $400B asks for a linear counter reload
  // $7F also has bit 5 set, the halt bit of the other channels, so it would halt the triangle if
  // decoded their way.
  apu.WriteRegister(0x4008, 0x7F);     // bit 7 clear: halt clear, reload value 127
  EXPECT_EQ(tri.halt, 0);
  EXPECT_EQ(tri.length, 254);
  EXPECT_EQ(tri.linearReload, 0x7F);
  EXPECT_EQ(tri.volume, 15);
  EXPECT_EQ(tri.constantVolume, 1);
  apu.WriteRegister(0x4008, 0x80);
  EXPECT_EQ(tri.halt, 1);
  EXPECT_EQ(tri.length, 0);
  EXPECT_EQ(tri.linearReload, 0);
  EXPECT_EQ(tri.volume, 15);
  EXPECT_EQ(tri.linearCounter, 0);  // only FrameStep moves the counter
  EXPECT_EQ(tri.linearReloadFlag, 1);
}

TEST(APURegisters, WritesOutsideTheChannelsChangeNothing) {
  const uint16_t addresses[] = {0x4009, 0x400D, 0x4010, 0x4011, 0x4012,
                                0x4013, 0x4014, 0x4016, 0x4017, 0x4018};
  for (uint16_t address : addresses) {
    for (uint8_t value : {0x00, 0xFF, 0x40, 0x80}) {
      SCOPED_TRACE(testing::Message() << std::hex << address << " " << int(value));
      APU apu;
      // The reference gets the same preparation but not the write, so a difference can come only
      // from that write.
      APU reference;
      FillChannels(apu);
      FillChannels(reference);
      apu.WriteRegister(address, value);
      EXPECT_EQ(apu.sequencerStep, reference.sequencerStep);
      for (int c = 0; c < 4; ++c) EXPECT_TRUE(SameChannel(apu.channels[c], reference.channels[c]));
      // $4017 does not change the sequence either: steps 1 and 3 keep clocking lengths.
      const uint16_t before = apu.channels[0].length;
      // Two steps hold exactly one length clock. Pulse 1 comes out of FillChannels at 7 and must
      // reach 6, neither held nor clocked twice.
      apu.FrameStep();
      apu.FrameStep();
      EXPECT_EQ(apu.channels[0].length, before - 1);
    }
  }
}

// The high address byte is dropped, so $FF02 acts as $4002 and $1203 as $4003. Choosing which
// addresses belong to the APU is left to the caller.
TEST(APURegisters, OnlyTheLowAddressByteIsDecoded) {
  APU apu;
  apu.WriteRegister(0x0015, 0x05);
  EXPECT_EQ(apu.channels[0].enabled, 1);
  EXPECT_EQ(apu.channels[2].enabled, 1);
  apu.WriteRegister(0xFF02, 0x77);
  apu.WriteRegister(0x1203, 0x02);
  EXPECT_EQ(apu.channels[0].period, 0x277);
}
