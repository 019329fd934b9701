#pragma once

#include <cstdint>

class CPU_interpreter;

// One bus access of an instruction as the program made it (not the fetch of its own bytes).
struct BusAccess {
  uint16_t address = 0;
  uint8_t value = 0;
  bool write = false;
};

// The registers and bytes of an instruction before it runs, all the decoding needs.
struct InstructionStart {
  uint16_t pc = 0;
  uint8_t opcode = 0;
  uint8_t operand1 = 0;
  uint8_t operand2 = 0;
  uint8_t a = 0, x = 0, y = 0, sp = 0, p = 0;
  uint8_t readValue = 0;  // the operand byte as a peek saw it before the instruction
};

// The accesses the instruction described by `start` made, reconstructed from the state after it
// (operandAddress, registers, memory) without reading anything with side effects: operand
// reads and writes, the pointer reads of indirect modes, pushes and pulls, vector reads. At most
// kMaxAccesses. Returns how many.
constexpr int kMaxAccesses = 8;
int DecodeAccesses(const InstructionStart& start, const CPU_interpreter& after,
                   BusAccess out[kMaxAccesses]);
// The state before an instruction; without operands only its address, opcode and SP, which is
// all the stepping goals and the call tracking need.
InstructionStart CaptureStart(const CPU_interpreter& cpu, bool withOperands = true);
// RTS or RTI.
bool ReturnsFromCall(uint8_t opcode);
