#pragma once

#include <cstdint>

// A board's CPU-cycle interrupt counter (boards 65, 69 and the VRC4 boards), in the shape the
// frame scheduler runs down after each instruction: while irq_enabled, the counter loses the
// instruction's cycles, and reaching or passing zero raises irq_pending, which the CPU takes once
// I is clear.
struct CycleIrq {
  uint16_t irq_counter = 0;  // in CPU cycles
  bool irq_enabled = false;  // the scheduler counts (and raises requests) only while set
  // A request not yet taken: one flag, not a queue. Cleared when the CPU enters IRQ and by the
  // board's acknowledge.
  bool irq_pending = false;
  // For a board whose counter reloads itself at each request (the VRC4's): called when the
  // counter reaches zero, with the cycles of the instruction that ran past that point, to set
  // irq_counter to the cycles up to the next request. Null: the counter wraps through zero.
  // Only looked at on a request, so the boards without one pay nothing per instruction.
  void (*reload)(CycleIrq& board, uint32_t late) = nullptr;
};

// An instruction's cycles off the counter: reaching or passing zero raises a request (taken, if I
// allows, after the instruction); the counter wraps through zero, or reloads through the board's
// hook.
inline void CountCycles(CycleIrq* board, int cycles) {
  if (board == nullptr || !board->irq_enabled) return;
  if (board->irq_counter <= cycles) {
    board->irq_pending = true;
    if (board->reload != nullptr) {
      board->reload(*board, static_cast<uint32_t>(cycles - board->irq_counter));
      return;
    }
  }
  board->irq_counter = static_cast<uint16_t>(board->irq_counter - cycles);
}
