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

// An instruction's cycles off the counter: reaching or passing zero raises a request (taken, if I
// allows, after the instruction); the counter wraps through zero.
inline void CountCycles(CycleIrq* board, int cycles) {
  if (board == nullptr || !board->irq_enabled) return;
  if (board->irq_counter <= cycles) board->irq_pending = true;
  board->irq_counter = static_cast<uint16_t>(board->irq_counter - cycles);
}
