#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The debugger's shadow of the program's calls: a frame for each JSR, NMI, IRQ and BRK entered
// and not yet returned from, oldest first. Programs handle the stack by hand (a jump table
// through RTS, a return address pulled and dropped, TXS to reset it), so frames are matched to
// the stack pointer rather than to the return instructions: a frame ends once SP has risen to
// or past where it stood before the entry, whatever instruction got it there.
struct CallFrame {
  enum Kind : uint8_t { kJsr, kNmi, kIrq, kBrk } kind = kJsr;
  uint16_t entry = 0;  // the subroutine's or handler's first instruction
  uint16_t returnAddress =
      0;                  // where the CPU goes on after it (after the JSR, the interrupted one)
  uint16_t callSite = 0;  // the JSR or BRK, or the instruction the interrupt came before
  uint8_t sp = 0;         // SP before the entry pushed anything
};

class CallStack {
 public:
  // Deeper calls than this are not a program's, but a stack overflowing: the oldest frames go.
  static constexpr size_t kMaxDepth = 256;

  CallStack() { frames_.reserve(kMaxDepth); }
  void Enter(const CallFrame& frame);
  // After any instruction: drops the frames SP has left behind.
  void Unwind(uint8_t sp);
  void Clear(bool complete);

  const std::vector<CallFrame>& Frames() const { return frames_; }
  bool Empty() const { return frames_.empty(); }
  // False when tracking began with the program already running: frames entered before then
  // are unknown. A load or a reset makes it true again.
  bool Complete() const { return complete_; }

 private:
  std::vector<CallFrame> frames_;
  bool complete_ = true;
};
