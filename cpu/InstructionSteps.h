#pragma once

#include <cstdint>

#include "console/MemoryInline.h"
#include "cpu/CPU.h"
#include "cpu/OpcodeTable.h"

// The steps of one instruction around its operation, shared by the reference interpreter
// (CPU_interpreter::Step, the mode read from the opcode table) and the fast one (the mode a
// constant of each opcode's case, so the switch below folds away). Templates over the processor
// like the operations.

// The rarer paths, out of line so that the common one needs few registers: code outside a mapped
// page (the registers, a page boundary), read byte by byte through the bus...
[[gnu::noinline]] inline void FetchThroughBus(Memory& memory, uint16_t pc, uint8_t (&bytes)[3]) {
  for (int k = 0; k < 3; ++k) {
    const uint16_t address = static_cast<uint16_t>(pc + k);
    bytes[k] = BusRead(memory, address, address >> 13);
  }
}

// ... and JMP's pointer. Its high byte comes from the same page: JMP ($12FF) reads $12FF and $1200.
[[gnu::noinline]] inline uint32_t IndirectTarget(Memory& memory, uint8_t b1, uint8_t b2) {
  const uint16_t pointer = static_cast<uint16_t>(b2 << 8 | b1);
  const uint16_t highAt = static_cast<uint16_t>((pointer & 0xFF00) | ((pointer + 1) & 0xFF));
  const uint8_t low = BusRead(memory, pointer, pointer >> 13);
  const uint8_t high = BusRead(memory, highAt, highAt >> 13);
  return static_cast<uint32_t>(high << 8 | low);
}

// The opcode and both operand bytes: both are fetched for every instruction, whatever its length.
[[gnu::always_inline]] inline void FetchInstruction(Memory& memory, uint16_t pc, uint8_t& opcode,
                                                    uint8_t& b1, uint8_t& b2) {
  if (const uint8_t* code = CodeBytes(memory, pc)) [[likely]] {
    opcode = code[0];
    b1 = code[1];
    b2 = code[2];
    return;
  }
  uint8_t bytes[3];
  FetchThroughBus(memory, pc, bytes);
  opcode = bytes[0];
  b1 = bytes[1];
  b2 = bytes[2];
}

// Sets operandAddress for the mode from the operand bytes of the instruction at pc and returns
// the instruction's length, or 0 for a mode outside the set. crossed: an indexed address left
// the page of its base.
template <class Cpu>
[[gnu::always_inline]] inline int ResolveOperand(Cpu& cpu, AddressingMode mode, uint8_t b1,
                                                 uint8_t b2, uint16_t pc, bool& crossed) {
  const uint16_t next1 = static_cast<uint16_t>(pc + 1);
  const uint16_t next2 = static_cast<uint16_t>(pc + 2);
  switch (mode) {
    case Implied:
      cpu.operandAddress = 0;
      return 1;
    case Accumulator:
      cpu.operandAddress = 0x10000;
      return 1;
    case Immediate:
      // Wraps like every other address: an immediate byte at $0000 after an opcode at $FFFF,
      // never the accumulator's stand-in value $10000.
      cpu.operandAddress = next1;
      return 2;
    case ZeroPage:
      cpu.operandAddress = b1;
      return 2;
    case ZeroPageX:
      cpu.operandAddress = (b1 + cpu.X) & 0xFF;
      return 2;
    case ZeroPageY:
      cpu.operandAddress = (b1 + cpu.Y) & 0xFF;
      return 2;
    case Relative:
      cpu.operandAddress = static_cast<uint16_t>(next2 + static_cast<int8_t>(b1));
      return 2;
    case Absolute:
      cpu.operandAddress = static_cast<uint32_t>(b2 << 8 | b1);
      return 3;
    case AbsoluteX:
    case AbsoluteY: {
      const uint8_t index = mode == AbsoluteX ? cpu.X : cpu.Y;
      cpu.operandAddress = static_cast<uint16_t>((b2 << 8 | b1) + index);
      crossed = (cpu.operandAddress >> 8) != b2;
      return 3;
    }
    case Indirect:
      cpu.operandAddress = IndirectTarget(cpu.memory, b1, b2);
      return 3;
    case IndirectX: {
      const uint8_t zero = static_cast<uint8_t>(b1 + cpu.X);
      const uint8_t low = BusRead(cpu.memory, zero, 0);
      const uint8_t high = BusRead(cpu.memory, static_cast<uint8_t>(zero + 1), 0);
      cpu.operandAddress = static_cast<uint32_t>(high << 8 | low);
      return 2;
    }
    case IndirectY: {
      const uint8_t low = BusRead(cpu.memory, b1, 0);
      const uint8_t high = BusRead(cpu.memory, static_cast<uint8_t>(b1 + 1), 0);
      cpu.operandAddress = static_cast<uint16_t>((high << 8 | low) + cpu.Y);
      crossed = (cpu.operandAddress >> 8) != high;
      return 2;
    }
  }
  return 0;
}

// After the operation: the instruction's cycles, and PC moved past it unless the operation set
// it. A taken branch takes one more cycle, and another when it lands on a different page.
template <class Cpu>
[[gnu::always_inline]] inline int CompleteInstruction(Cpu& cpu, AddressingMode mode,
                                                      int baseCycles, bool crossed, int length,
                                                      uint16_t pc) {
  int cycles = baseCycles + (crossed && cpu.pageCrossPenalty ? 1 : 0);
  if (!cpu.jumped && cpu.PC == pc) [[likely]] {
    cpu.PC = static_cast<uint16_t>(pc + length);
    return cycles;
  }
  if (mode == Relative) {
    ++cycles;
    if ((static_cast<uint16_t>(pc + 2) ^ cpu.PC) & 0xFF00) ++cycles;
  }
  return cycles;
}
