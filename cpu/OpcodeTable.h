#pragma once

#include <cstdint>

class CPU_interpreter;

enum AddressingMode : uint8_t {
  Implied = 0,
  Accumulator = 1,
  Immediate = 2,
  ZeroPage = 3,
  ZeroPageX = 4,
  ZeroPageY = 5,
  Relative = 6,
  Absolute = 7,
  AbsoluteX = 8,
  AbsoluteY = 9,
  Indirect = 10,
  IndirectX = 11,
  IndirectY = 12,
};

struct OpcodeInfo {
  uint32_t opcode;
  void (*execute)(CPU_interpreter& cpu);
  const char* mnemonic;
  uint8_t cycles;  // before page-crossing and branch additions
  AddressingMode mode;
};

// Indexed by the opcode byte; rebuilt by every CPU_interpreter construction.
extern OpcodeInfo opcodeTable[256];

void BuildOpcodeTable();
// Instruction length in bytes for a mode (1..3).
int InstructionLength(AddressingMode mode);
