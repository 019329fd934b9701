#include <cstdint>
#include <mutex>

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
  if (ch.length == 0) ch.period = 0;  // silence until a period register is written again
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
  // A period of 0 means the channel was silenced (its length counter ran out). Pulse 1's negated
  // sweep would wrap it to $FFFF and bring a finished note back as an endless falling tone, so a
  // silent channel stays silent until its period register is written.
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
  std::lock_guard<std::mutex> guard(channelLock);
  ClockEnvelope(channels[0]);
  ClockEnvelope(channels[1]);
  ClockEnvelope(channels[3]);
  if (sequencerStep == 1 || sequencerStep == 3) {
    for (ApuChannel& ch : channels) ClockLength(ch);
    ClockSweep(channels[0], true);
    ClockSweep(channels[1], false);
  }
  sequencerStep = (sequencerStep + 1) % 4;
}
