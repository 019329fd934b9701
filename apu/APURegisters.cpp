#include <cstdint>

#include "apu/APU.h"

namespace {

// Indexed by bits 7-3 of a channel's fourth register.
constexpr uint16_t kLengthTable[32] = {10, 254, 20,  2,  40, 4,  80, 6,  160, 8,  60,
                                       10, 14,  12,  26, 14, 12, 16, 24, 18,  48, 20,
                                       96, 22,  192, 24, 72, 26, 16, 28, 32,  30};

// Indexed by bits 3-0 of $400E; the entry seeds the noise shift register.
constexpr uint16_t kNoiseTable[16] = {4,   8,   16,  32,  64,  96,   128,  160,
                                      202, 254, 380, 508, 762, 1016, 2034, 4068};

// Register 0 of the pulse and noise channels: halt/loop, constant volume, volume or envelope.
void WriteVolumeRegister(ApuChannel& ch, uint8_t v) {
  ch.halt = (v >> 5) & 1;
  ch.constantVolume = (v >> 4) & 1;
  ch.volume = v & 0x0F;
  if (!ch.constantVolume) ch.envelopePeriod = v & 0x0F;
  // A halted channel never runs out, so its counter is cleared rather than frozen.
  if (ch.halt) ch.length = 0;
}

// Register 2 of the pulse and triangle channels.
void WritePeriodLow(ApuChannel& ch, uint8_t v) {
  ch.period = static_cast<uint16_t>((ch.period & 0xFF00) | v);
}

// Register 3 of every channel starts a new note: length load and envelope restart; a channel
// whose length counter ran out is heard again.
void StartNote(ApuChannel& ch, uint8_t v) {
  ch.envelopeStart = 1;
  ch.length = kLengthTable[v >> 3];
  ch.lengthExpired = 0;
}

// Register 3 of the pulse and triangle channels: a new note with period bits 10-8.
void WriteLengthAndPeriodHigh(ApuChannel& ch, uint8_t v) {
  StartNote(ch, v);
  ch.period = static_cast<uint16_t>((ch.period & 0x00FF) | ((v & 7) << 8));
}

void WritePulse(ApuChannel& ch, unsigned r, uint8_t v) {
  switch (r) {
    case 0:
      ch.duty = v >> 6;
      WriteVolumeRegister(ch, v);
      break;
    case 1:
      ch.sweepReload = 1;
      ch.sweepEnabled = v >> 7;
      ch.sweepPeriod = (v >> 4) & 7;
      ch.sweepNegate = (v >> 3) & 1;
      ch.sweepShift = v & 7;
      break;
    case 2:
      WritePeriodLow(ch, v);
      break;
    default:
      WriteLengthAndPeriodHigh(ch, v);
      break;
  }
}

void WriteTriangle(ApuChannel& ch, unsigned r, uint8_t v) {
  switch (r) {
    case 0:
      ch.halt = v >> 7;  // also the linear counter's control flag
      if (ch.halt) ch.length = 0;
      ch.linearReload = v & 0x7F;
      break;
    case 1:
      break;
    case 2:
      WritePeriodLow(ch, v);
      break;
    default:
      WriteLengthAndPeriodHigh(ch, v);
      ch.linearReloadFlag = 1;
      break;
  }
}

void WriteNoise(ApuChannel& ch, unsigned r, uint8_t v) {
  switch (r) {
    case 0:
      WriteVolumeRegister(ch, v);
      break;
    case 1:
      break;
    case 2:
      // The rate is fixed by the audio callback; this register only seeds the shift register
      // and makes the channel audible.
      ch.noiseMode = v >> 7;
      ch.phase = kNoiseTable[v & 0x0F];
      ch.period = 1;
      break;
    default:
      StartNote(ch, v);  // `period` unchanged
      break;
  }
}

}  // namespace

void APU::WriteRegister(uint16_t address, uint8_t value) {
  const unsigned lo = address & 0xFF;
  std::lock_guard<SpinLock> guard(channelLock);
  if (lo == 0x15) {
    for (int c = 0; c < 4; ++c) channels[c].enabled = (value >> c) & 1;
    return;
  }
  const unsigned c = lo / 4;
  const unsigned r = lo & 3;
  if (c > 3) return;  // $4010-$4014, $4016, $4017: no delta channel, no frame-counter modes
  ApuChannel& ch = channels[c];
  switch (ch.kind) {
    case 0:
      WritePulse(ch, r, value);
      break;
    case 1:
      WriteTriangle(ch, r, value);
      break;
    default:
      WriteNoise(ch, r, value);
      break;
  }
}
