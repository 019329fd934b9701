#pragma once

#include <cstdint>
#include <vector>

#include "apu/APU.h"

// The audio callback remembers, for the whole process, the instruction count it saw last and
// plays the stopped level when it sees the same count again. Tests share that memory, so before
// rendering they move it to a value the APU under test does not hold.
inline void ArmAudioCallback(APU& apu) {
  APU other;
  other.progress.store(apu.progress.load() + 1);
  uint8_t scratch = 0;
  AudioCallback(&other, &scratch, 1);
}

// One buffer of n samples rendered from the APU's current channel state.
inline std::vector<uint8_t> RenderAudio(APU& apu, int n) {
  ArmAudioCallback(apu);
  std::vector<uint8_t> buffer(static_cast<size_t>(n), 0);
  AudioCallback(&apu, buffer.data(), n);
  return buffer;
}
