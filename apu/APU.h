#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/SpinLock.h"

// One sound channel's state. The audio callback reads these fields and advances `phase`; a
// channel is heard while `enabled`, `period` != 0 and not `lengthExpired` (the triangle also
// needs `linearCounter` != 0).
struct ApuChannel {
  uint8_t enabled = 0;  // $4015
  uint16_t period = 0;  // timer period; 0 silences the channel
  uint16_t phase = 0;   // waveform position; the noise channel's 15-bit shift register
  uint16_t duty = 0;    // pulse duty 0..3
  uint8_t kind = 0;     // 0 pulse, 1 triangle, 2 noise
  uint8_t volume = 0;   // 0..15
  uint16_t length = 0;  // length counter
  uint8_t constantVolume = 1;
  uint8_t sweepReload = 0;
  uint16_t sweepDivider = 0;
  uint8_t sweepEnabled = 0;
  uint8_t sweepNegate = 0;
  uint8_t sweepPeriod = 0;
  uint8_t sweepShift = 0;
  uint8_t halt = 0;  // length-counter halt, also the envelope loop flag
  uint16_t decay = 0;
  uint16_t envelopePeriod = 0;
  uint16_t envelopeDivider = 0;
  uint8_t envelopeStart = 0;
  uint8_t noiseMode = 0;  // $400E bit 7
  // Set when the length counter runs out: the channel is silent, `period` kept, until a write to
  // register 3 starts a new note; period writes alone do not bring it back.
  uint8_t lengthExpired = 0;
  // Triangle only: the linear counter. Its control flag is `halt` ($4008 bit 7, the same bit).
  uint8_t linearReload = 0;      // $4008 bits 6-0
  uint8_t linearReloadFlag = 0;  // set by $400B; cleared by FrameStep unless the control is set
  uint8_t linearCounter = 0;     // the triangle is heard only while this is not 0
};

// The sound unit: four channels, register decoding and the frame sequencer. Samples are made by
// AudioCallback on the audio thread from the channel state.
class APU {
 public:
  APU();  // power-on state

  // APURegisters.cpp
  void WriteRegister(uint16_t address, uint8_t value);
  // APUSequencer.cpp
  void FrameStep();

  // One more executed instruction; a plain relaxed store, cheap enough for every instruction.
  // Only the main thread writes `progress`, so load+store loses no count; the audio callback only
  // needs to see that it changed.
  void CountInstruction() { CountInstructions(1); }
  void CountInstructions(uint32_t n) {
    progress.store(progress.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
  }

  int32_t sequencerStep = 0;          // 0..3
  ApuChannel channels[4];             // pulse 1, pulse 2, triangle, noise
  std::atomic<uint32_t> progress{0};  // instructions executed; the audio callback's silence test

  // Guards `channels` and `sequencerStep` between the main thread (WriteRegister, FrameStep) and
  // the audio callback, so neither thread ever sees a half-updated channel. The callback holds it
  // for one whole buffer (512 samples, a few microseconds), so a register write that lands during
  // a callback takes effect from the next buffer. Anything else on the main thread that touches
  // `channels` directly (debug views, tests) must take it too while audio may be running.
  // `progress` is not guarded: it is atomic and read by the callback with a relaxed load.
  SpinLock channelLock;
};

// AudioCallback.cpp: SDL's audio callback signature (user data = the console's APU); fills len
// unsigned 8-bit mono samples.
void AudioCallback(void* userdata, uint8_t* stream, int len);
