/*
 * Executes the documented 6502 instructions as templates over a processor object, so the reference
 * and fast interpreters share the same bodies. The interpreter first computes operandAddress from
 * the addressing mode; an operation then reads or writes through it and leaves its results in the
 * registers, P and memory. Two fields carry news back: jumped says PC already holds its final
 * value, and pageCrossPenalty is cleared where a crossing costs nothing extra. PC still points at
 * the opcode while an operation runs, which the return address arithmetic relies on.
 */
#pragma once

// The 56 documented 6502 operations. Stores and read-modify-write operations clear
// pageCrossPenalty: only instructions that merely read their operand pay for a page crossing.
#include "cpu/Operations.h"

namespace ops {

// Taken branches mark the jump, so Step never advances PC past a branch to its own address.
template <class Cpu>
[[gnu::always_inline]] inline void BranchIf(Cpu& cpu, bool condition) {
  // An untaken branch leaves PC and jumped alone, so the interpreter moves on by the instruction's
  // length.
  if (!condition) return;
  cpu.PC = static_cast<uint16_t>(cpu.operandAddress);
  cpu.jumped = true;
}

// Leaves P untouched, unlike WriteResult: stores set no flags.
template <class Cpu>
[[gnu::always_inline]] inline void Store(Cpu& cpu, uint8_t value) {
  cpu.pageCrossPenalty = false;
  WriteOperand(cpu, value);
}

// Writes a read-modify-write result once and sets Z and N from it.
template <class Cpu>
[[gnu::always_inline]] inline void WriteResult(Cpu& cpu, uint8_t r) {
  cpu.pageCrossPenalty = false;
  // Lands in A when operandAddress is above $FFFF, so one body serves both Accumulator and memory
  // modes.
  WriteOperand(cpu, r);
  SetZN(cpu, r);
}

// Loads, stores and transfers.
template <class Cpu>
[[gnu::always_inline]] inline void LDA(Cpu& cpu) {
  SetZN(cpu, cpu.A = ReadOperand(cpu));
}
template <class Cpu>
[[gnu::always_inline]] inline void LDX(Cpu& cpu) {
  SetZN(cpu, cpu.X = ReadOperand(cpu));
}
template <class Cpu>
[[gnu::always_inline]] inline void LDY(Cpu& cpu) {
  SetZN(cpu, cpu.Y = ReadOperand(cpu));
}
template <class Cpu>
[[gnu::always_inline]] inline void STA(Cpu& cpu) {
  Store(cpu, cpu.A);
}
template <class Cpu>
[[gnu::always_inline]] inline void STX(Cpu& cpu) {
  Store(cpu, cpu.X);
}
template <class Cpu>
[[gnu::always_inline]] inline void STY(Cpu& cpu) {
  Store(cpu, cpu.Y);
}
template <class Cpu>
[[gnu::always_inline]] inline void TAX(Cpu& cpu) {
  SetZN(cpu, cpu.X = cpu.A);
}
template <class Cpu>
[[gnu::always_inline]] inline void TAY(Cpu& cpu) {
  SetZN(cpu, cpu.Y = cpu.A);
}
template <class Cpu>
[[gnu::always_inline]] inline void TXA(Cpu& cpu) {
  SetZN(cpu, cpu.A = cpu.X);
}
template <class Cpu>
[[gnu::always_inline]] inline void TYA(Cpu& cpu) {
  SetZN(cpu, cpu.A = cpu.Y);
}
template <class Cpu>
[[gnu::always_inline]] inline void TSX(Cpu& cpu) {
  SetZN(cpu, cpu.X = cpu.SP);
}
// Unlike TSX, changes no flags.
template <class Cpu>
[[gnu::always_inline]] inline void TXS(Cpu& cpu) {
  cpu.SP = cpu.X;
}

// Stack. B and bit 5 exist only in pushed copies of P.
template <class Cpu>
[[gnu::always_inline]] inline void PHA(Cpu& cpu) {
  Push(cpu, cpu.A);
}
// Only the pushed byte gets the two bits; P itself stays as it was.
template <class Cpu>
[[gnu::always_inline]] inline void PHP(Cpu& cpu) {
  Push(cpu, cpu.P | kFlagB | kFlagU);
}
template <class Cpu>
[[gnu::always_inline]] inline void PLA(Cpu& cpu) {
  SetZN(cpu, cpu.A = Pull(cpu));
}
template <class Cpu>
[[gnu::always_inline]] inline void PLP(Cpu& cpu) {
  // Whatever was pulled, B ends up clear and bit 5 set: a pulled $00 gives $20.
  cpu.P = (Pull(cpu) & ~kFlagB) | kFlagU;
}

// Logic.
template <class Cpu>
[[gnu::always_inline]] inline void AND(Cpu& cpu) {
  SetZN(cpu, cpu.A &= ReadOperand(cpu));
}
template <class Cpu>
[[gnu::always_inline]] inline void ORA(Cpu& cpu) {
  SetZN(cpu, cpu.A |= ReadOperand(cpu));
}
template <class Cpu>
[[gnu::always_inline]] inline void EOR(Cpu& cpu) {
  SetZN(cpu, cpu.A ^= ReadOperand(cpu));
}

// Z comes from A & m, but V and N are copied from bits 6 and 7 of the operand itself; A is not
// changed. With A = $01 and m = $C0, all three are set.
template <class Cpu>
[[gnu::always_inline]] inline void BIT(Cpu& cpu) {
  const uint8_t m = ReadOperand(cpu);
  SetFlag(cpu, kFlagZ, (cpu.A & m) == 0);
  SetFlag(cpu, kFlagV, (m & 0x40) != 0);
  SetFlag(cpu, kFlagN, (m & 0x80) != 0);
}

// Arithmetic and compare.
template <class Cpu>
[[gnu::always_inline]] inline void ADC(Cpu& cpu) {
  AddWithCarry(cpu, ReadOperand(cpu));
}
// Carry set means no borrow: 5 - 3 gives 2 with C set beforehand, but 1 with C clear.
template <class Cpu>
[[gnu::always_inline]] inline void SBC(Cpu& cpu) {
  SubtractWithBorrow(cpu, ReadOperand(cpu));
}
// Sets C when A >= operand (unsigned) and keeps A. $10 against $20 clears C, and the difference
// $F0 sets N. The incoming carry plays no part.
template <class Cpu>
[[gnu::always_inline]] inline void CMP(Cpu& cpu) {
  Compare(cpu, cpu.A, ReadOperand(cpu));
}
template <class Cpu>
[[gnu::always_inline]] inline void CPX(Cpu& cpu) {
  Compare(cpu, cpu.X, ReadOperand(cpu));
}
template <class Cpu>
[[gnu::always_inline]] inline void CPY(Cpu& cpu) {
  Compare(cpu, cpu.Y, ReadOperand(cpu));
}

// Increment and decrement.
template <class Cpu>
[[gnu::always_inline]] inline void INC(Cpu& cpu) {
  // Wraps from $FF to $00, which sets Z; C is not touched.
  WriteResult(cpu, static_cast<uint8_t>(ReadOperand(cpu) + 1));
}
template <class Cpu>
[[gnu::always_inline]] inline void DEC(Cpu& cpu) {
  WriteResult(cpu, static_cast<uint8_t>(ReadOperand(cpu) - 1));
}
template <class Cpu>
[[gnu::always_inline]] inline void INX(Cpu& cpu) {
  SetZN(cpu, ++cpu.X);
}
template <class Cpu>
[[gnu::always_inline]] inline void INY(Cpu& cpu) {
  SetZN(cpu, ++cpu.Y);
}
// Wraps from $00 to $FF, setting N and leaving C alone.
template <class Cpu>
[[gnu::always_inline]] inline void DEX(Cpu& cpu) {
  SetZN(cpu, --cpu.X);
}
template <class Cpu>
[[gnu::always_inline]] inline void DEY(Cpu& cpu) {
  SetZN(cpu, --cpu.Y);
}

// Shifts and rotates, on A (Accumulator mode) or memory.
template <class Cpu>
[[gnu::always_inline]] inline void ASL(Cpu& cpu) {
  // The operand is kept in m because C needs its old bit 7 and WriteResult overwrites it. $81
  // becomes $02 with C set.
  const uint8_t m = ReadOperand(cpu);
  SetFlag(cpu, kFlagC, (m & 0x80) != 0);
  WriteResult(cpu, static_cast<uint8_t>(m << 1));
}

// Bit 7 of the result is zero, so N always ends clear; $01 gives $00 with C and Z set.
template <class Cpu>
[[gnu::always_inline]] inline void LSR(Cpu& cpu) {
  const uint8_t m = ReadOperand(cpu);
  SetFlag(cpu, kFlagC, (m & 0x01) != 0);
  WriteResult(cpu, m >> 1);
}

template <class Cpu>
[[gnu::always_inline]] inline void ROL(Cpu& cpu) {
  const uint8_t m = ReadOperand(cpu);
  // Must be saved before SetFlag replaces C with the outgoing bit. $80 with C set becomes $01, and
  // C stays set.
  const uint8_t carry = cpu.P & kFlagC;
  SetFlag(cpu, kFlagC, (m & 0x80) != 0);
  WriteResult(cpu, static_cast<uint8_t>(m << 1 | carry));
}

template <class Cpu>
[[gnu::always_inline]] inline void ROR(Cpu& cpu) {
  const uint8_t m = ReadOperand(cpu);
  const uint8_t carry = cpu.P & kFlagC;
  SetFlag(cpu, kFlagC, (m & 0x01) != 0);
  // The old carry enters at bit 7: $01 with C set becomes $80, leaving C and N set.
  WriteResult(cpu, static_cast<uint8_t>(carry << 7 | m >> 1));
}

// Control transfer.
template <class Cpu>
[[gnu::always_inline]] inline void JMP(Cpu& cpu) {
  // operandAddress is already the target, in Indirect mode too, so no pointer is read here.
  cpu.PC = static_cast<uint16_t>(cpu.operandAddress);
  cpu.jumped = true;
}

template <class Cpu>
[[gnu::always_inline]] inline void JSR(Cpu& cpu) {
  const uint16_t last = static_cast<uint16_t>(cpu.PC + 2);  // the instruction's last byte
  // High byte first, so that PullWord finds the low byte on top. A JSR at $8000 pushes $80, $02.
  Push(cpu, last >> 8);
  Push(cpu, last & 0xFF);
  cpu.PC = static_cast<uint16_t>(cpu.operandAddress);
  cpu.jumped = true;
}

// Returns mark the jump too: a return to its own address (the RTS after a recursive routine's
// last JSR) must stay there.
template <class Cpu>
[[gnu::always_inline]] inline void RTS(Cpu& cpu) {
  // Adds the 1 that JSR left off: a pulled $8002 resumes at $8003.
  cpu.PC = static_cast<uint16_t>(PullWord(cpu) + 1);
  cpu.jumped = true;
}

// Mirrors BRK: P was pushed last, so it is pulled first. The stacked address is exact, hence no +
// 1 as in RTS.
template <class Cpu>
[[gnu::always_inline]] inline void RTI(Cpu& cpu) {
  cpu.P = (Pull(cpu) & ~kFlagB) | kFlagU;
  cpu.PC = PullWord(cpu);
  cpu.jumped = true;
}

template <class Cpu>
[[gnu::always_inline]] inline void BRK(Cpu& cpu) {
  // A one-byte instruction whose return address skips the byte after it.
  const uint16_t next = static_cast<uint16_t>(cpu.PC + 2);
  Push(cpu, next >> 8);
  Push(cpu, next & 0xFF);
  Push(cpu, cpu.P | kFlagB | kFlagU);
  cpu.P |= kFlagI;
  cpu.PC = ReadVector(cpu, 0xFFFE);
  cpu.jumped = true;
}

// After a compare, taken when the register was below the operand, unsigned; BCS is the opposite
// case.
template <class Cpu>
[[gnu::always_inline]] inline void BCC(Cpu& cpu) {
  BranchIf(cpu, (cpu.P & kFlagC) == 0);
}
template <class Cpu>
[[gnu::always_inline]] inline void BCS(Cpu& cpu) {
  BranchIf(cpu, (cpu.P & kFlagC) != 0);
}
template <class Cpu>
[[gnu::always_inline]] inline void BEQ(Cpu& cpu) {
  BranchIf(cpu, (cpu.P & kFlagZ) != 0);
}
template <class Cpu>
[[gnu::always_inline]] inline void BNE(Cpu& cpu) {
  BranchIf(cpu, (cpu.P & kFlagZ) == 0);
}
template <class Cpu>
[[gnu::always_inline]] inline void BMI(Cpu& cpu) {
  BranchIf(cpu, (cpu.P & kFlagN) != 0);
}
template <class Cpu>
[[gnu::always_inline]] inline void BPL(Cpu& cpu) {
  BranchIf(cpu, (cpu.P & kFlagN) == 0);
}
template <class Cpu>
[[gnu::always_inline]] inline void BVC(Cpu& cpu) {
  BranchIf(cpu, (cpu.P & kFlagV) == 0);
}
template <class Cpu>
[[gnu::always_inline]] inline void BVS(Cpu& cpu) {
  BranchIf(cpu, (cpu.P & kFlagV) != 0);
}

// Flags.
template <class Cpu>
[[gnu::always_inline]] inline void CLC(Cpu& cpu) {
  cpu.P &= ~kFlagC;
}
template <class Cpu>
[[gnu::always_inline]] inline void CLD(Cpu& cpu) {
  cpu.P &= ~kFlagD;
}
// Just clears the bit; no pending interrupt is looked for here.
template <class Cpu>
[[gnu::always_inline]] inline void CLI(Cpu& cpu) {
  cpu.P &= ~kFlagI;
}
template <class Cpu>
[[gnu::always_inline]] inline void CLV(Cpu& cpu) {
  cpu.P &= ~kFlagV;
}
template <class Cpu>
[[gnu::always_inline]] inline void SEC(Cpu& cpu) {
  cpu.P |= kFlagC;
}
// D is only stored and shows up in pushed copies of P; AddWithCarry and SubtractWithBorrow stay
// binary.
template <class Cpu>
[[gnu::always_inline]] inline void SED(Cpu& cpu) {
  cpu.P |= kFlagD;
}
template <class Cpu>
[[gnu::always_inline]] inline void SEI(Cpu& cpu) {
  cpu.P |= kFlagI;
}

// One operation for all 28 NOP opcodes; those with an operand do not read it.
template <class Cpu>
[[gnu::always_inline]] inline void NOP(Cpu&) {}

}  // namespace ops
