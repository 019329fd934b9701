#pragma once

// Undocumented 6502 operations that games rely on, the KIL family and the default operation of
// opcodes without a record. Combined operations write their intermediate result once and go on
// with that value.
#include "cpu/Operations.h"
#include "foundation/Logger.h"

namespace ops {

// Writes the first half's result of a combined read-modify-write operation.
template <class Cpu>
[[gnu::always_inline]] inline uint8_t WriteIntermediate(Cpu& cpu, uint8_t r) {
  cpu.pageCrossPenalty = false;
  WriteOperand(cpu, r);
  return r;
}

// SYA and SXA: the stored value is the register ANDed with the target's high byte plus one.
template <class Cpu>
[[gnu::always_inline]] inline void StoreAndHigh(Cpu& cpu, uint8_t reg) {
  cpu.pageCrossPenalty = false;
  const uint8_t high = static_cast<uint8_t>((cpu.operandAddress >> 8) + 1);
  WriteOperand(cpu, high & reg);
}

// Loads and stores.
template <class Cpu>
[[gnu::always_inline]] inline void LAX(Cpu& cpu) {
  SetZN(cpu, cpu.A = cpu.X = ReadOperand(cpu));
}
template <class Cpu>
[[gnu::always_inline]] inline void SAX(Cpu& cpu) {
  cpu.pageCrossPenalty = false;
  WriteOperand(cpu, cpu.A & cpu.X);
}
template <class Cpu>
[[gnu::always_inline]] inline void SYA(Cpu& cpu) {
  StoreAndHigh(cpu, cpu.Y);
}
template <class Cpu>
[[gnu::always_inline]] inline void SXA(Cpu& cpu) {
  StoreAndHigh(cpu, cpu.X);
}

// Combined read-modify-write operations.
template <class Cpu>
[[gnu::always_inline]] inline void DCP(Cpu& cpu) {
  const uint8_t r = WriteIntermediate(cpu, static_cast<uint8_t>(ReadOperand(cpu) - 1));
  Compare(cpu, cpu.A, r);
}

template <class Cpu>
[[gnu::always_inline]] inline void ISB(Cpu& cpu) {
  const uint8_t r = WriteIntermediate(cpu, static_cast<uint8_t>(ReadOperand(cpu) + 1));
  SubtractWithBorrow(cpu, r);
}

template <class Cpu>
[[gnu::always_inline]] inline void SLO(Cpu& cpu) {
  const uint8_t m = ReadOperand(cpu);
  SetFlag(cpu, kFlagC, (m & 0x80) != 0);
  SetZN(cpu, cpu.A |= WriteIntermediate(cpu, static_cast<uint8_t>(m << 1)));
}

template <class Cpu>
[[gnu::always_inline]] inline void RLA(Cpu& cpu) {
  const uint8_t m = ReadOperand(cpu);
  const uint8_t carry = cpu.P & kFlagC;
  SetFlag(cpu, kFlagC, (m & 0x80) != 0);
  SetZN(cpu, cpu.A &= WriteIntermediate(cpu, static_cast<uint8_t>(m << 1 | carry)));
}

template <class Cpu>
[[gnu::always_inline]] inline void SRE(Cpu& cpu) {
  const uint8_t m = ReadOperand(cpu);
  SetFlag(cpu, kFlagC, (m & 0x01) != 0);
  SetZN(cpu, cpu.A ^= WriteIntermediate(cpu, m >> 1));
}

template <class Cpu>
[[gnu::always_inline]] inline void RRA(Cpu& cpu) {
  const uint8_t m = ReadOperand(cpu);
  const uint8_t carry = cpu.P & kFlagC;
  SetFlag(cpu, kFlagC, (m & 0x01) != 0);
  // The addition uses the carry the rotation just produced.
  AddWithCarry(cpu, WriteIntermediate(cpu, static_cast<uint8_t>(carry << 7 | m >> 1)));
}

// Immediate-mode operations.
template <class Cpu>
[[gnu::always_inline]] inline void ANC(Cpu& cpu) {
  SetZN(cpu, cpu.A &= ReadOperand(cpu));
  SetFlag(cpu, kFlagC, (cpu.A & 0x80) != 0);
}

template <class Cpu>
[[gnu::always_inline]] inline void ALR(Cpu& cpu) {
  const uint8_t t = cpu.A & ReadOperand(cpu);
  SetFlag(cpu, kFlagC, (t & 0x01) != 0);
  SetZN(cpu, cpu.A = t >> 1);
}

template <class Cpu>
[[gnu::always_inline]] inline void ARR(Cpu& cpu) {
  const uint8_t carry = cpu.P & kFlagC;
  cpu.A = static_cast<uint8_t>(((cpu.A & ReadOperand(cpu)) >> 1) | carry << 7);
  SetZN(cpu, cpu.A);
  SetFlag(cpu, kFlagC, (cpu.A & 0x40) != 0);
  SetFlag(cpu, kFlagV, (((cpu.A >> 6) ^ (cpu.A >> 5)) & 1) != 0);
}

template <class Cpu>
[[gnu::always_inline]] inline void ATX(Cpu& cpu) {
  cpu.A &= ReadOperand(cpu);
  cpu.X = cpu.A;
  SetZN(cpu, cpu.A);
}

template <class Cpu>
[[gnu::always_inline]] inline void AXS(Cpu& cpu) {
  const uint8_t m = ReadOperand(cpu);
  cpu.X &= cpu.A;
  Compare(cpu, cpu.X, m);
  cpu.X = static_cast<uint8_t>(cpu.X - m);
}

// Halting opcodes. Step still advances PC by the record's length and returns its cycles; the
// scheduler stops on jammed.
template <class Cpu>
[[gnu::always_inline]] inline void KIL(Cpu& cpu) {
  cpu.jammed = true;
  const uint8_t opcode = BusRead(cpu.memory, cpu.PC, cpu.PC >> 13);
  Logger::Instance().Fatal("0x%x: CPU Jam (0x%x), halting!", static_cast<unsigned>(cpu.PC),
                           static_cast<unsigned>(opcode));
}

template <class Cpu>
[[gnu::always_inline]] inline void UNK(Cpu& cpu) {
  cpu.jammed = true;
}

}  // namespace ops
