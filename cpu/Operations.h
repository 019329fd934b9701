#pragma once

#include <cstdint>

#include "console/MemoryInline.h"
#include "cpu/CPU.h"

// The small inline helpers the instruction operations share (cpu/OfficialOps.h,
// cpu/UnofficialOps.h). Every operation finds its operand through operandAddress, which the
// interpreter has computed from the addressing mode.
//
// Operations and helpers are templates over the processor: the reference interpreter passes
// itself (the opcode table holds the CPU_interpreter instances), the fast one a copy of the
// registers it keeps in locals for a run of instructions. Both execute the same bodies.
namespace ops {

// Stack primitives: the stack is page $01 and SP wraps within it.
template <class Cpu>
[[gnu::always_inline]] inline void Push(Cpu& cpu, uint8_t value) {
  BusWrite(cpu.memory, static_cast<uint16_t>(0x0100 | cpu.SP), value);
  --cpu.SP;
}

template <class Cpu>
[[gnu::always_inline]] inline uint8_t Pull(Cpu& cpu) {
  ++cpu.SP;
  return BusRead(cpu.memory, static_cast<uint16_t>(0x0100 | cpu.SP), 0);
}

template <class Cpu>
[[gnu::always_inline]] inline uint16_t PullWord(Cpu& cpu) {
  const uint8_t low = Pull(cpu);
  const uint8_t high = Pull(cpu);
  return static_cast<uint16_t>(high << 8 | low);
}

// Reads a 16-bit vector high byte first, as the interrupt entries do.
template <class Cpu>
[[gnu::always_inline]] inline uint16_t ReadVector(Cpu& cpu, uint16_t address) {
  const uint8_t high = BusRead(cpu.memory, static_cast<uint16_t>(address + 1), 7);
  const uint8_t low = BusRead(cpu.memory, address, 7);
  return static_cast<uint16_t>(high << 8 | low);
}

// operandAddress above $FFFF stands for the accumulator.
template <class Cpu>
[[gnu::always_inline]] inline uint8_t ReadOperand(Cpu& cpu) {
  if (cpu.operandAddress > 0xFFFF) return cpu.A;
  const uint16_t address = static_cast<uint16_t>(cpu.operandAddress);
  return BusRead(cpu.memory, address, address >> 13);
}

template <class Cpu>
[[gnu::always_inline]] inline void WriteOperand(Cpu& cpu, uint8_t value) {
  if (cpu.operandAddress > 0xFFFF) {
    cpu.A = value;
  } else {
    BusWrite(cpu.memory, static_cast<uint16_t>(cpu.operandAddress), value);
  }
}

template <class Cpu>
[[gnu::always_inline]] inline void SetFlag(Cpu& cpu, uint8_t flag, bool on) {
  cpu.P = on ? (cpu.P | flag) : (cpu.P & ~flag);
}

template <class Cpu>
[[gnu::always_inline]] inline void SetZN(Cpu& cpu, uint8_t value) {
  cpu.P = (cpu.P & ~(kFlagZ | kFlagN)) | (value == 0 ? kFlagZ : 0) | (value & kFlagN);
}

// Binary arithmetic only: the console's CPU ignores D.
template <class Cpu>
[[gnu::always_inline]] inline void AddWithCarry(Cpu& cpu, uint8_t m) {
  const unsigned sum = cpu.A + m + (cpu.P & kFlagC);
  const uint8_t r = static_cast<uint8_t>(sum);
  SetFlag(cpu, kFlagC, sum > 0xFF);
  SetFlag(cpu, kFlagV, (~(cpu.A ^ m) & (cpu.A ^ r) & 0x80) != 0);
  SetZN(cpu, r);
  cpu.A = r;
}

template <class Cpu>
[[gnu::always_inline]] inline void SubtractWithBorrow(Cpu& cpu, uint8_t m) {
  const int difference = cpu.A - m - (1 - (cpu.P & kFlagC));
  const uint8_t r = static_cast<uint8_t>(difference);
  SetFlag(cpu, kFlagC, difference >= 0);
  SetFlag(cpu, kFlagV, ((cpu.A ^ m) & (cpu.A ^ r) & 0x80) != 0);
  SetZN(cpu, r);
  cpu.A = r;
}

template <class Cpu>
[[gnu::always_inline]] inline void Compare(Cpu& cpu, uint8_t reg, uint8_t m) {
  SetFlag(cpu, kFlagC, reg >= m);
  SetZN(cpu, static_cast<uint8_t>(reg - m));
}

}  // namespace ops
