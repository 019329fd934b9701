#pragma once

#include <cstdint>

#include "apu/APU.h"
#include "console/Memory.h"
#include "ppu/PPU.h"

// Processor registers. P never holds B and always holds bit 5 once reset.
class CPU {
 public:
  virtual int Step() = 0;

  uint8_t A = 0;
  uint8_t X = 0;
  uint8_t Y = 0;
  uint8_t P = 0;
  uint16_t PC = 0;
  uint8_t SP = 0;
  bool jammed = false;

 protected:
  ~CPU() = default;  // never deleted through this base
};

// The whole console: the interpreter's registers plus the bus, the PPU and the APU by value.
// final, so the scheduler's calls of Step bind directly.
class CPU_interpreter final : public CPU {
 public:
  CPU_interpreter();  // builds the members, then the opcode table; registers unset until Reset

  void Reset();
  int Step() override;  // cycles taken; 0 after an addressing-mode failure
  void NMI();
  void IRQ();

  Memory memory;
  PPU ppu;
  APU apu;
  bool pageCrossPenalty = false;  // per instruction
  bool jumped = false;            // per instruction: the operation set PC itself
  uint32_t operandAddress = 0;    // per instruction; 0x10000 stands for the accumulator
};
