#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "apu/APU.h"
#include "support/ApuTestSupport.h"

namespace {

// Every sample the mix can make when the two pulses and the noise play at constant volume 0 or 15
// and the triangle stays disabled, plus the stopped level.
std::set<int> PossibleSamples() {
  const int pulse[] = {0, 15 * 16 * 31, 15 * 16 * -32};
  const int noise[] = {0, 15 * 16 * 10, 15 * 16 * -10};
  std::set<int> samples = {127};
  for (int p1 : pulse)
    for (int p2 : pulse)
      for (int n : noise) samples.insert(((static_cast<int16_t>(p1 + p2 + n) >> 8) + 128) & 0xFF);
  return samples;
}

}  // namespace

// The audio thread renders buffers while the main thread writes registers, steps the sequencer
// and counts instructions, as in the running program. Run under ThreadSanitizer this also shows
// that the channel lock and the atomic instruction count leave no data race.
TEST(AudioThread, CallbackRunsAlongsideRegisterWritesAndSequencer) {
  APU apu;
  ArmAudioCallback(apu);
  const std::set<int> possible = PossibleSamples();
  ASSERT_LT(possible.size(), 20u);  // the check below is selective

  std::atomic<bool> done{false};
  std::atomic<int> buffers{0};
  std::atomic<int> rendered{0};
  std::atomic<int> impossible{0};
  std::thread audio([&] {
    std::vector<uint8_t> buffer(512);
    auto render = [&] {
      AudioCallback(&apu, buffer.data(), static_cast<int>(buffer.size()));
      bool stopped = true;
      for (uint8_t s : buffer) {
        if (!possible.count(s)) impossible.fetch_add(1);
        if (s != 127) stopped = false;
      }
      if (!stopped) rendered.fetch_add(1);
      buffers.fetch_add(1);
    };
    for (int i = 0; i < 200000 && !done.load(); ++i) {
      render();
      std::this_thread::yield();
    }
    render();  // the instruction count has moved since the loop's last buffer, or that one played
  });

  const uint8_t enables[] = {0x00, 0x01, 0x08, 0x09, 0x02, 0x0B, 0x0A, 0x03};
  for (int i = 0; i < 20000; ++i) {
    const uint8_t n = static_cast<uint8_t>(i * 37);
    apu.WriteRegister(0x4015, enables[i % 8]);
    apu.WriteRegister(0x4000, static_cast<uint8_t>((n & 0xC0) | 0x30 | ((i & 1) ? 0x0F : 0)));
    apu.WriteRegister(0x4001, n);
    apu.WriteRegister(0x4002, static_cast<uint8_t>(n + 3));
    apu.WriteRegister(0x4003, n);
    apu.WriteRegister(0x4004, static_cast<uint8_t>((n & 0xC0) | ((i & 2) ? 0x3F : 0x30)));
    apu.WriteRegister(0x4005, static_cast<uint8_t>(n ^ 0x5A));
    apu.WriteRegister(0x4006, n);
    apu.WriteRegister(0x4007, static_cast<uint8_t>(n >> 1));
    apu.WriteRegister(0x4008, n);
    apu.WriteRegister(0x400A, n);
    apu.WriteRegister(0x400B, n);
    apu.WriteRegister(0x400C, (i & 4) ? 0x3F : 0x30);
    apu.WriteRegister(0x400E, static_cast<uint8_t>(n & 0x8F));
    apu.WriteRegister(0x400F, n);
    apu.WriteRegister(0x4017, n);
    if (i % 3 == 0) apu.FrameStep();
    apu.CountInstruction();
  }
  // The last writes: pulse 1 alone, duty 2, constant volume 15, period $0FD.
  apu.WriteRegister(0x4001, 0x00);
  apu.WriteRegister(0x4000, 0xBF);
  apu.WriteRegister(0x4002, 0xFD);
  apu.WriteRegister(0x4003, 0x08);
  apu.WriteRegister(0x4015, 0x01);
  apu.CountInstruction();
  done.store(true);
  audio.join();

  EXPECT_GT(buffers.load(), 0);
  EXPECT_GT(rendered.load(), 0);
  EXPECT_EQ(impossible.load(), 0);
  EXPECT_EQ(apu.progress.load(), 20001u);

  const ApuChannel& p1 = apu.channels[0];
  EXPECT_EQ(p1.enabled, 1);
  EXPECT_EQ(p1.duty, 2);
  EXPECT_EQ(p1.volume, 15);
  EXPECT_EQ(p1.constantVolume, 1);
  EXPECT_EQ(p1.period, 0x0FD);
  EXPECT_EQ(p1.length, 254);
  EXPECT_EQ(p1.sweepEnabled, 0);
  for (int c = 1; c < 4; ++c) EXPECT_EQ(apu.channels[c].enabled, 0) << c;
  EXPECT_EQ(apu.channels[3].phase & 0x8000, 0);  // the noise register keeps to 15 bits

  // The state renders as it would have without the audio thread.
  apu.channels[0].phase = 0;
  std::vector<uint8_t> out = RenderAudio(apu, 8);
  EXPECT_EQ(out, (std::vector<uint8_t>{98, 98, 98, 98, 98, 98, 98, 157}));
}
