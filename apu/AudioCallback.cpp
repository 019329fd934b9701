#include <atomic>
#include <cstdint>
#include <cstring>

#include "apu/APU.h"

namespace {

// Instruction count seen by the previous callback. One per process, deliberately not reset when a
// new cartridge is loaded. Atomic only so that callbacks made from different threads (tests) stay
// well defined; the audio device calls from a single thread.
std::atomic<uint32_t> lastProgress{0};

constexpr uint8_t kStoppedLevel = 127;

constexpr uint8_t kDutyTable[4][8] = {
    {0, 1, 0, 0, 0, 0, 0, 0},
    {0, 1, 1, 0, 0, 0, 0, 0},
    {0, 1, 1, 1, 1, 0, 0, 0},
    {1, 0, 0, 1, 1, 1, 1, 1},
};

// Phase-step numerators, in single precision on purpose: the waveform pitch depends on the
// float rounding of these divisions.
constexpr float kPulseRate = 2684659.5f;
constexpr float kTriangleRate = 1342329.75f;

// truncate(rate / (period * 8) - 1.0), added to the phase modulo 65536.
uint16_t AdvancePhase(uint16_t phase, float rate, uint16_t period) {
  const float step = rate / static_cast<float>(static_cast<int32_t>(period) * 8) - 1.0f;
  return static_cast<uint16_t>(phase + static_cast<uint32_t>(static_cast<int32_t>(step)));
}

bool Audible(const ApuChannel& ch) {
  if (!ch.enabled || ch.period == 0 || ch.lengthExpired) return false;
  return ch.kind != 1 || ch.linearCounter != 0;
}

int ChannelOutput(ApuChannel& ch) {
  const uint16_t p = ch.phase;
  switch (ch.kind) {
    case 0: {
      const int out = kDutyTable[ch.duty & 3][p >> 13] ? 31 : -32;
      ch.phase = AdvancePhase(p, kPulseRate, ch.period);
      return out;
    }
    case 1: {
      const int out = p < 0x8000 ? (p >> 9) - 32 : 31 - ((p - 0x8000) >> 9);
      ch.phase = AdvancePhase(p, kTriangleRate, ch.period);
      return out;
    }
    default: {
      // One shift per output sample, whatever the period.
      const unsigned tap = ch.noiseMode ? (p >> 6) & 1 : (p >> 1) & 1;
      const unsigned f = (p & 1) ^ tap;
      ch.phase = static_cast<uint16_t>((f << 14) | (p >> 1));
      return (ch.phase & 1) ? 10 : -10;
    }
  }
}

}  // namespace

void AudioCallback(void* userdata, uint8_t* stream, int len) {
  if (stream == nullptr || len <= 0) return;
  APU* apu = static_cast<APU*>(userdata);
  if (apu == nullptr) {
    std::memset(stream, kStoppedLevel, static_cast<size_t>(len));
    return;
  }
  const uint32_t progress = apu->progress.load(std::memory_order_relaxed);
  if (progress == lastProgress.load(std::memory_order_relaxed)) {
    // No instruction ran since the previous buffer: the emulation is stopped.
    std::memset(stream, kStoppedLevel, static_cast<size_t>(len));
    return;
  }
  lastProgress.store(progress, std::memory_order_relaxed);

  std::lock_guard<SpinLock> guard(apu->channelLock);
  for (int i = 0; i < len; ++i) {
    int32_t sum = 0;
    for (ApuChannel& ch : apu->channels) {
      if (!Audible(ch)) continue;
      const int out = ChannelOutput(ch);
      sum += (ch.volume & 15) * 16 * out;
    }
    // The mix stays within -25440..24720, so it fits a signed 16-bit value; >> 8 is arithmetic.
    const int16_t mix = static_cast<int16_t>(sum);
    stream[i] = static_cast<uint8_t>((mix >> 8) + 128);
  }
}
