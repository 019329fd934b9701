// The 56 documented 6502 operations. Stores and read-modify-write operations clear
// pageCrossPenalty: only instructions that merely read their operand pay for a page crossing.
#include "cpu/Operations.h"

namespace ops {

namespace {

// Taken branches mark the jump, so Step never advances PC past a branch to its own address.
inline void BranchIf(CPU_interpreter& cpu, bool condition) {
  if (!condition) return;
  cpu.PC = static_cast<uint16_t>(cpu.operandAddress);
  cpu.jumped = true;
}

inline void Store(CPU_interpreter& cpu, uint8_t value) {
  cpu.pageCrossPenalty = false;
  WriteOperand(cpu, value);
}

// Writes a read-modify-write result once and sets Z and N from it.
inline void WriteResult(CPU_interpreter& cpu, uint8_t r) {
  cpu.pageCrossPenalty = false;
  WriteOperand(cpu, r);
  SetZN(cpu, r);
}

}  // namespace

// Loads, stores and transfers.
void LDA(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.A = ReadOperand(cpu));
}
void LDX(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.X = ReadOperand(cpu));
}
void LDY(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.Y = ReadOperand(cpu));
}
void STA(CPU_interpreter& cpu) {
  Store(cpu, cpu.A);
}
void STX(CPU_interpreter& cpu) {
  Store(cpu, cpu.X);
}
void STY(CPU_interpreter& cpu) {
  Store(cpu, cpu.Y);
}
void TAX(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.X = cpu.A);
}
void TAY(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.Y = cpu.A);
}
void TXA(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.A = cpu.X);
}
void TYA(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.A = cpu.Y);
}
void TSX(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.X = cpu.SP);
}
void TXS(CPU_interpreter& cpu) {
  cpu.SP = cpu.X;
}

// Stack. B and bit 5 exist only in pushed copies of P.
void PHA(CPU_interpreter& cpu) {
  Push(cpu, cpu.A);
}
void PHP(CPU_interpreter& cpu) {
  Push(cpu, cpu.P | kFlagB | kFlagU);
}
void PLA(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.A = Pull(cpu));
}
void PLP(CPU_interpreter& cpu) {
  cpu.P = (Pull(cpu) & ~kFlagB) | kFlagU;
}

// Logic.
void AND(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.A &= ReadOperand(cpu));
}
void ORA(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.A |= ReadOperand(cpu));
}
void EOR(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.A ^= ReadOperand(cpu));
}

void BIT(CPU_interpreter& cpu) {
  const uint8_t m = ReadOperand(cpu);
  SetFlag(cpu, kFlagZ, (cpu.A & m) == 0);
  SetFlag(cpu, kFlagV, (m & 0x40) != 0);
  SetFlag(cpu, kFlagN, (m & 0x80) != 0);
}

// Arithmetic and compare.
void ADC(CPU_interpreter& cpu) {
  AddWithCarry(cpu, ReadOperand(cpu));
}
void SBC(CPU_interpreter& cpu) {
  SubtractWithBorrow(cpu, ReadOperand(cpu));
}
void CMP(CPU_interpreter& cpu) {
  Compare(cpu, cpu.A, ReadOperand(cpu));
}
void CPX(CPU_interpreter& cpu) {
  Compare(cpu, cpu.X, ReadOperand(cpu));
}
void CPY(CPU_interpreter& cpu) {
  Compare(cpu, cpu.Y, ReadOperand(cpu));
}

// Increment and decrement.
void INC(CPU_interpreter& cpu) {
  WriteResult(cpu, static_cast<uint8_t>(ReadOperand(cpu) + 1));
}
void DEC(CPU_interpreter& cpu) {
  WriteResult(cpu, static_cast<uint8_t>(ReadOperand(cpu) - 1));
}
void INX(CPU_interpreter& cpu) {
  SetZN(cpu, ++cpu.X);
}
void INY(CPU_interpreter& cpu) {
  SetZN(cpu, ++cpu.Y);
}
void DEX(CPU_interpreter& cpu) {
  SetZN(cpu, --cpu.X);
}
void DEY(CPU_interpreter& cpu) {
  SetZN(cpu, --cpu.Y);
}

// Shifts and rotates, on A (Accumulator mode) or memory.
void ASL(CPU_interpreter& cpu) {
  const uint8_t m = ReadOperand(cpu);
  SetFlag(cpu, kFlagC, (m & 0x80) != 0);
  WriteResult(cpu, static_cast<uint8_t>(m << 1));
}

void LSR(CPU_interpreter& cpu) {
  const uint8_t m = ReadOperand(cpu);
  SetFlag(cpu, kFlagC, (m & 0x01) != 0);
  WriteResult(cpu, m >> 1);
}

void ROL(CPU_interpreter& cpu) {
  const uint8_t m = ReadOperand(cpu);
  const uint8_t carry = cpu.P & kFlagC;
  SetFlag(cpu, kFlagC, (m & 0x80) != 0);
  WriteResult(cpu, static_cast<uint8_t>(m << 1 | carry));
}

void ROR(CPU_interpreter& cpu) {
  const uint8_t m = ReadOperand(cpu);
  const uint8_t carry = cpu.P & kFlagC;
  SetFlag(cpu, kFlagC, (m & 0x01) != 0);
  WriteResult(cpu, static_cast<uint8_t>(carry << 7 | m >> 1));
}

// Control transfer.
void JMP(CPU_interpreter& cpu) {
  cpu.PC = static_cast<uint16_t>(cpu.operandAddress);
  cpu.jumped = true;
}

void JSR(CPU_interpreter& cpu) {
  const uint16_t last = static_cast<uint16_t>(cpu.PC + 2);  // the instruction's last byte
  Push(cpu, last >> 8);
  Push(cpu, last & 0xFF);
  cpu.PC = static_cast<uint16_t>(cpu.operandAddress);
  cpu.jumped = true;
}

// Returns mark the jump too: a return to its own address (the RTS after a recursive routine's
// last JSR) must stay there.
void RTS(CPU_interpreter& cpu) {
  cpu.PC = static_cast<uint16_t>(PullWord(cpu) + 1);
  cpu.jumped = true;
}

void RTI(CPU_interpreter& cpu) {
  cpu.P = (Pull(cpu) & ~kFlagB) | kFlagU;
  cpu.PC = PullWord(cpu);
  cpu.jumped = true;
}

void BRK(CPU_interpreter& cpu) {
  // A one-byte instruction whose return address skips the byte after it.
  const uint16_t next = static_cast<uint16_t>(cpu.PC + 2);
  Push(cpu, next >> 8);
  Push(cpu, next & 0xFF);
  Push(cpu, cpu.P | kFlagB | kFlagU);
  cpu.P |= kFlagI;
  cpu.PC = ReadVector(cpu, 0xFFFE);
  cpu.jumped = true;
}

void BCC(CPU_interpreter& cpu) {
  BranchIf(cpu, (cpu.P & kFlagC) == 0);
}
void BCS(CPU_interpreter& cpu) {
  BranchIf(cpu, (cpu.P & kFlagC) != 0);
}
void BEQ(CPU_interpreter& cpu) {
  BranchIf(cpu, (cpu.P & kFlagZ) != 0);
}
void BNE(CPU_interpreter& cpu) {
  BranchIf(cpu, (cpu.P & kFlagZ) == 0);
}
void BMI(CPU_interpreter& cpu) {
  BranchIf(cpu, (cpu.P & kFlagN) != 0);
}
void BPL(CPU_interpreter& cpu) {
  BranchIf(cpu, (cpu.P & kFlagN) == 0);
}
void BVC(CPU_interpreter& cpu) {
  BranchIf(cpu, (cpu.P & kFlagV) == 0);
}
void BVS(CPU_interpreter& cpu) {
  BranchIf(cpu, (cpu.P & kFlagV) != 0);
}

// Flags.
void CLC(CPU_interpreter& cpu) {
  cpu.P &= ~kFlagC;
}
void CLD(CPU_interpreter& cpu) {
  cpu.P &= ~kFlagD;
}
void CLI(CPU_interpreter& cpu) {
  cpu.P &= ~kFlagI;
}
void CLV(CPU_interpreter& cpu) {
  cpu.P &= ~kFlagV;
}
void SEC(CPU_interpreter& cpu) {
  cpu.P |= kFlagC;
}
void SED(CPU_interpreter& cpu) {
  cpu.P |= kFlagD;
}
void SEI(CPU_interpreter& cpu) {
  cpu.P |= kFlagI;
}

// One operation for all 28 NOP opcodes; those with an operand do not read it.
void NOP(CPU_interpreter&) {}

}  // namespace ops
