#include <cstdint>

#include "apu/APU.h"

namespace {

void ClockEnvelope(ApuChannel& ch) {
  if (ch.envelopeStart) {
    ch.envelopeStart = 0;
    ch.decay = 15;
    ch.envelopeDivider = static_cast<uint16_t>(ch.envelopePeriod + 1);
  } else {
    ch.envelopeDivider = static_cast<uint16_t>(ch.envelopeDivider - 1);
  }
  if (ch.envelopeDivider == 0) {
    if (ch.decay > 0) {
      --ch.decay;
    } else if (ch.halt) {
      ch.decay = 15;  // the halt flag doubles as the envelope's loop flag
    }
    ch.envelopeDivider = static_cast<uint16_t>(ch.envelopePeriod + 1);
  }
  if (!ch.constantVolume && (ch.halt || ch.length != 0)) ch.volume = static_cast<uint8_t>(ch.decay);
}

void ClockLength(ApuChannel& ch) {
  if (ch.halt || ch.length == 0) return;
  --ch.length;
  // Silent until a new note (a register 3 write). The period is kept for that note: music
  // engines rewrite its low byte every frame (vibrato, slides), which used to bring an ended
  // note back as a drone when running out meant period = 0.
  if (ch.length == 0) ch.lengthExpired = 1;
}

// The triangle's linear counter: $4008 = $80 (control set, reload 0) is how games stop it.
void ClockLinearCounter(ApuChannel& ch) {
  if (ch.linearReloadFlag) {
    ch.linearCounter = ch.linearReload;
  } else if (ch.linearCounter != 0) {
    --ch.linearCounter;
  }
  if (!ch.halt) ch.linearReloadFlag = 0;
}

// onesComplement: pulse 1 subtracts one more than pulse 2 when the sweep lowers the period.
void ClockSweep(ApuChannel& ch, bool onesComplement) {
  if (ch.sweepReload) {
    ch.sweepDivider = static_cast<uint16_t>(ch.sweepPeriod + 1);
    ch.sweepReload = 0;
    return;
  }
  if (ch.sweepDivider != 0) --ch.sweepDivider;
  if (ch.sweepDivider != 0 || !ch.sweepEnabled) return;
  ch.sweepDivider = static_cast<uint16_t>(ch.sweepPeriod + 1);
  // A period of 0 (never written, or swept down to it) keeps the channel silent. Pulse 1's
  // negated sweep would wrap it to $FFFF and make it heard as an endless low tone, so it stays 0
  // until its period register is written.
  if (ch.sweepShift == 0 || ch.period == 0) return;
  const uint16_t d = static_cast<uint16_t>(ch.period >> ch.sweepShift);
  if (!ch.sweepNegate) {
    ch.period = static_cast<uint16_t>(ch.period + d);
  } else {
    ch.period = static_cast<uint16_t>(ch.period - d - (onesComplement ? 1 : 0));
  }
}

}  // namespace

void APU::FrameStep() {
  std::lock_guard<SpinLock> guard(channelLock);
  ClockEnvelope(channels[0]);
  ClockEnvelope(channels[1]);
  ClockEnvelope(channels[3]);
  ClockLinearCounter(channels[2]);
  if (sequencerStep == 1 || sequencerStep == 3) {
    for (ApuChannel& ch : channels) ClockLength(ch);
    ClockSweep(channels[0], true);
    ClockSweep(channels[1], false);
  }
  sequencerStep = (sequencerStep + 1) % 4;
}
