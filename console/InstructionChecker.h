#pragma once

#include "console/AddressMarks.h"

class NES;

// What the checking frame loop asks of whoever looks at each instruction (the debugger). The
// machine declares only this, so it knows nothing of breakpoints, labels or traces; RunFrame
// takes the checking loop only while one is attached and Active, and the plain loop otherwise.
class InstructionChecker {
 public:
  // Anything that needs the checking loop this frame.
  virtual bool Active() const = 0;
  // RunFrame is about to run (on from a stop in the middle of a frame when midFrame).
  virtual void FrameBegins(const NES& nes, bool midFrame) = 0;
  // What Before decides for the instruction about to run.
  enum class Verdict : uint8_t {
    kRun,           // run it
    kRunThenAfter,  // run it, then call After
    kStop,          // stop here without running it
  };
  // Before an instruction, once the PPU dots owed before it have run and any interrupt has been
  // entered. vblankBegan: vertical blank has begun in this frame (the frame ends after this
  // instruction). Under the catch-up scheduler the PPU may still be behind; the checker may bring
  // it up to date (Memory::SyncPPU), which is safe here.
  virtual Verdict Before(NES& nes, bool vblankBegan) = 0;
  // After the instruction ran, before the APU budget and board interrupts that follow it.
  virtual void After(const NES& nes) = 0;
  // When the checker needs to see only the instructions at some addresses (Before would let
  // every other one run, with nothing to note and no After): those addresses, and the
  // first instruction of each RunFrame. Null while it must see
  // every instruction. The machine then runs the others without asking, idle loops included.
  virtual const AddressMarks* ExecuteMarks() const = 0;
  // With ExecuteMarks: the addresses whose reads and writes the checker must see (read and write
  // breakpoints), or null. An instruction that may touch one goes through Before and After too.
  virtual const AddressMarks* AccessMarks() const = 0;

 protected:
  ~InstructionChecker() = default;
};
