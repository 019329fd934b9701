/*
 * Models the interrupt counter by arithmetic instead of ticking it. Rebase records a counter and
 * prescaler and sets irq_counter to the CPU cycles left until the request; the cycles since then
 * are base_period - irq_counter, from which Advance works out the present state. Whatever changes
 * the count or its mode must therefore rebase. At a request, Reloaded starts the next period from
 * the latch.
 */
#include "cartridge/VrcCounter.h"

VrcCounter::VrcCounter() {
  reload = &VrcCounter::Reloaded;
  Rebase(0, kPrescaler);
}

VrcCounter::Step VrcCounter::ToRequest(uint8_t counter, int prescaler) const {
  const uint32_t clocks = 256u - counter;  // the clock at $FF is the request
  if (cycle_mode) return {static_cast<uint16_t>(clocks), static_cast<int16_t>(prescaler)};
  // Clock k comes on the first cycle n with prescaler - 3n + 341(k - 1) <= 0.
  const uint32_t thirds = static_cast<uint32_t>(prescaler) + kPrescaler * (clocks - 1);
  // Rounds up, since a clock cannot come before a whole cycle has passed. From counter $FF and
  // prescaler 341 this takes 114 cycles and leaves 340; repeated requests then take 114 and 113,
  // averaging 341 / 3.
  const uint32_t cycles = (thirds + 2) / 3;
  const int after =
      static_cast<int>(static_cast<uint32_t>(prescaler) + kPrescaler * clocks - 3 * cycles);
  return {static_cast<uint16_t>(cycles), static_cast<int16_t>(after)};
}

void VrcCounter::Advance(uint32_t elapsed, uint8_t& counter, int& prescaler) const {
  counter = base_counter;
  prescaler = base_prescaler;
  if (cycle_mode) {
    counter = static_cast<uint8_t>(counter + elapsed);
    return;
  }
  const int64_t thirds = 3 * static_cast<int64_t>(elapsed);
  // The inverse of ToRequest: from prescaler 341, 113 cycles give no clock and leave 2, while 114
  // give one clock and leave 340.
  const int64_t clocks = thirds >= prescaler ? (thirds - prescaler) / kPrescaler + 1 : 0;
  prescaler = static_cast<int>(prescaler - thirds + kPrescaler * clocks);
  counter = static_cast<uint8_t>(counter + clocks);
}

void VrcCounter::Rebase(uint8_t counter, int prescaler) {
  base_counter = counter;
  base_prescaler = static_cast<int16_t>(prescaler);
  base_period = ToRequest(counter, prescaler).cycles;
  irq_counter = base_period;
}

void VrcCounter::Sync() {
  uint8_t counter;
  int prescaler;
  Advance(static_cast<uint32_t>(base_period - irq_counter), counter, prescaler);
  Rebase(counter, prescaler);
}

uint8_t VrcCounter::Counter() const {
  uint8_t counter;
  int prescaler;
  Advance(static_cast<uint32_t>(base_period - irq_counter), counter, prescaler);
  return counter;
}

int VrcCounter::Prescaler() const {
  uint8_t counter;
  int prescaler;
  Advance(static_cast<uint32_t>(base_period - irq_counter), counter, prescaler);
  return prescaler;
}

// Only the latch changes; the running count takes it up at the next request or at a control write
// that enables the interrupt.
void VrcCounter::WriteLatchLow(uint8_t value) {
  latch = static_cast<uint8_t>((latch & 0xF0) | (value & 0x0F));
}

void VrcCounter::WriteLatchHigh(uint8_t value) {
  latch = static_cast<uint8_t>((latch & 0x0F) | (value << 4));
}

void VrcCounter::WriteControl(uint8_t value) {
  // Has to precede the change of cycle_mode, because Advance counts the elapsed cycles under the
  // current mode.
  Sync();
  irq_pending = false;
  enable_after_ack = (value & 1) != 0;
  irq_enabled = (value & 2) != 0;
  cycle_mode = (value & 4) != 0;
  if (irq_enabled) {
    Rebase(latch, kPrescaler);
  } else {
    Rebase(base_counter, base_prescaler);  // the count stands; only the mode may have changed
  }
}

void VrcCounter::Acknowledge() {
  irq_pending = false;
  irq_enabled = enable_after_ack;
}

// The cast holds because only the VrcCounter constructor installs this function, on its own
// object. late is how many cycles the instruction ran beyond the request.
void VrcCounter::Reloaded(CycleIrq& irq, uint32_t late) {
  auto& self = static_cast<VrcCounter&>(irq);
  // The prescaler at the request, then request after request while the instruction ran past
  // them (a latch of $FF in cycle mode asks every cycle).
  int prescaler = self.ToRequest(self.base_counter, self.base_prescaler).prescaler;
  Step step = self.ToRequest(self.latch, prescaler);
  // Each step is at least one cycle long, so the loop ends, and it leaves late below the next
  // period.
  while (late >= step.cycles) {
    late -= step.cycles;
    prescaler = step.prescaler;
    step = self.ToRequest(self.latch, prescaler);
  }
  self.Rebase(self.latch, prescaler);
  // Rebase set a full period; taking late off makes those cycles count as elapsed and leaves at
  // least 1.
  self.irq_counter = static_cast<uint16_t>(self.base_period - late);
}
