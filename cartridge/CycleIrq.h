#pragma once

#include <cstdint>

// A board's CPU-cycle interrupt counter (boards 65 and 69), in the shape the frame scheduler runs
// down after each instruction: while irq_enabled, the counter loses the instruction's cycles, and
// reaching or passing zero raises irq_pending, which the CPU takes once I is clear.
struct CycleIrq {
  uint16_t irq_counter = 0;  // in CPU cycles
  bool irq_enabled = false;  // the scheduler counts (and raises requests) only while set
  // A request not yet taken: one flag, not a queue. Cleared when the CPU enters IRQ and by the
  // board's acknowledge.
  bool irq_pending = false;
};
