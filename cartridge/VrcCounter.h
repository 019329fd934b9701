#pragma once

#include <cstdint>

#include "cartridge/CycleIrq.h"

// The Konami VRC4's interrupt counter. An 8-bit counter counts up, clocked either every CPU
// cycle (cycle mode) or once per scanline by a prescaler that starts at 341, loses 3 per CPU
// cycle and gains 341 whenever it reaches or passes zero, clocking the counter then (so a clock
// every 113 2/3 cycles). A clock at $FF reloads the counter from the latch and raises a request.
//
// The scheduler sees it as a CycleIrq: irq_counter holds the CPU cycles up to the next request,
// and at each request the reload hook works out the next one from the latch. The counter and
// prescaler themselves are kept as they stood at the last such point (`base_*`) and brought up
// to date from the cycles counted since, only when a register write or the register view needs
// them. irq_enabled is the control register's E bit: while it is clear nothing counts.
class VrcCounter : public CycleIrq {
 public:
  static constexpr int kPrescaler = 341;  // in thirds of a CPU cycle: one scanline

  VrcCounter();
  void WriteLatchLow(uint8_t value);   // $F000: bits 0-3 of the latch
  void WriteLatchHigh(uint8_t value);  // $F001: bits 4-7
  // $F002: bit 0 enable after acknowledge, bit 1 enable, bit 2 cycle mode. Acknowledges; with
  // the enable set, reloads the counter from the latch and restarts the prescaler.
  void WriteControl(uint8_t value);
  void Acknowledge();  // $F003: clears the request and copies the after-acknowledge bit to enable

  // The counter and the prescaler as they stand now.
  uint8_t Counter() const;
  int Prescaler() const;

  uint8_t latch = 0;
  bool enable_after_ack = false;  // control bit 0
  bool cycle_mode = false;        // control bit 2
  // The counter and prescaler when irq_counter was last set to `base_period`.
  uint8_t base_counter = 0;
  int16_t base_prescaler = kPrescaler;
  uint16_t base_period = 0;

 private:
  struct Step {
    uint16_t cycles;    // CPU cycles up to the request
    int16_t prescaler;  // the prescaler just after it
  };
  // From a counter and prescaler, the way to the next request in the current mode.
  Step ToRequest(uint8_t counter, int prescaler) const;
  // The counter and prescaler `elapsed` cycles on from the base, short of the request.
  void Advance(uint32_t elapsed, uint8_t& counter, int& prescaler) const;
  // Starts counting afresh from this counter and prescaler.
  void Rebase(uint8_t counter, int prescaler);
  void Sync();  // brings the base up to now, before a write changes how the counter runs
  static void Reloaded(CycleIrq& irq, uint32_t late);
};
