#pragma once

#include <cstdint>

#include "apu/APU.h"
#include "console/Memory.h"
#include "ppu/PPU.h"

// Status register bits of P.
constexpr uint8_t kFlagC = 0x01;  // carry
constexpr uint8_t kFlagZ = 0x02;  // zero
constexpr uint8_t kFlagI = 0x04;  // interrupt disable
constexpr uint8_t kFlagD = 0x08;  // decimal (kept, never used for arithmetic)
constexpr uint8_t kFlagB = 0x10;  // break: only in pushed copies
constexpr uint8_t kFlagU = 0x20;  // unused bit 5: always set once reset
constexpr uint8_t kFlagV = 0x40;  // overflow
constexpr uint8_t kFlagN = 0x80;  // negative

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
  // Builds the members, links the bus to this console's PPU and APU, then builds the opcode
  // table; registers stay unset until Reset.
  CPU_interpreter();

  void Reset();
  int Step() override;  // cycles taken; 0 after an addressing-mode failure
  // Interrupt entries: push PC and P (B clear), then set I. IRQ does not test I itself: the
  // scheduler enters it only for a pending request while I is clear.
  void NMI();
  void IRQ();

  Memory memory;
  PPU ppu;
  APU apu;
  bool pageCrossPenalty = false;  // per instruction
  bool jumped = false;            // per instruction: the operation set PC itself
  uint32_t operandAddress = 0;    // per instruction; 0x10000 stands for the accumulator
};
