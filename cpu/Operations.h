#pragma once

#include <cstdint>

#include "console/MemoryInline.h"
#include "cpu/CPU.h"

// The instruction operations behind the opcode table, one plain function per mnemonic, and the
// small inline helpers they share. Every operation finds its operand through operandAddress,
// which Step has computed from the addressing mode.
namespace ops {

// Stack primitives: the stack is page $01 and SP wraps within it.
inline void Push(CPU_interpreter& cpu, uint8_t value) {
  BusWrite(cpu.memory, static_cast<uint16_t>(0x0100 | cpu.SP), value);
  --cpu.SP;
}

inline uint8_t Pull(CPU_interpreter& cpu) {
  ++cpu.SP;
  return BusRead(cpu.memory, static_cast<uint16_t>(0x0100 | cpu.SP), 0);
}

inline uint16_t PullWord(CPU_interpreter& cpu) {
  const uint8_t low = Pull(cpu);
  const uint8_t high = Pull(cpu);
  return static_cast<uint16_t>(high << 8 | low);
}

// Reads a 16-bit vector high byte first, as the interrupt entries do.
inline uint16_t ReadVector(CPU_interpreter& cpu, uint16_t address) {
  const uint8_t high = BusRead(cpu.memory, static_cast<uint16_t>(address + 1), 7);
  const uint8_t low = BusRead(cpu.memory, address, 7);
  return static_cast<uint16_t>(high << 8 | low);
}

// operandAddress above $FFFF stands for the accumulator.
inline uint8_t ReadOperand(CPU_interpreter& cpu) {
  if (cpu.operandAddress > 0xFFFF) return cpu.A;
  const uint16_t address = static_cast<uint16_t>(cpu.operandAddress);
  return BusRead(cpu.memory, address, address >> 13);
}

inline void WriteOperand(CPU_interpreter& cpu, uint8_t value) {
  if (cpu.operandAddress > 0xFFFF) {
    cpu.A = value;
  } else {
    BusWrite(cpu.memory, static_cast<uint16_t>(cpu.operandAddress), value);
  }
}

inline void SetFlag(CPU_interpreter& cpu, uint8_t flag, bool on) {
  cpu.P = on ? (cpu.P | flag) : (cpu.P & ~flag);
}

inline void SetZN(CPU_interpreter& cpu, uint8_t value) {
  cpu.P = (cpu.P & ~(kFlagZ | kFlagN)) | (value == 0 ? kFlagZ : 0) | (value & kFlagN);
}

// Binary arithmetic only: the console's CPU ignores D.
inline void AddWithCarry(CPU_interpreter& cpu, uint8_t m) {
  const unsigned sum = cpu.A + m + (cpu.P & kFlagC);
  const uint8_t r = static_cast<uint8_t>(sum);
  SetFlag(cpu, kFlagC, sum > 0xFF);
  SetFlag(cpu, kFlagV, (~(cpu.A ^ m) & (cpu.A ^ r) & 0x80) != 0);
  SetZN(cpu, r);
  cpu.A = r;
}

inline void SubtractWithBorrow(CPU_interpreter& cpu, uint8_t m) {
  const int difference = cpu.A - m - (1 - (cpu.P & kFlagC));
  const uint8_t r = static_cast<uint8_t>(difference);
  SetFlag(cpu, kFlagC, difference >= 0);
  SetFlag(cpu, kFlagV, ((cpu.A ^ m) & (cpu.A ^ r) & 0x80) != 0);
  SetZN(cpu, r);
  cpu.A = r;
}

inline void Compare(CPU_interpreter& cpu, uint8_t reg, uint8_t m) {
  SetFlag(cpu, kFlagC, reg >= m);
  SetZN(cpu, static_cast<uint8_t>(reg - m));
}

// OfficialOps.cpp
void ADC(CPU_interpreter& cpu);
void AND(CPU_interpreter& cpu);
void ASL(CPU_interpreter& cpu);
void BCC(CPU_interpreter& cpu);
void BCS(CPU_interpreter& cpu);
void BEQ(CPU_interpreter& cpu);
void BIT(CPU_interpreter& cpu);
void BMI(CPU_interpreter& cpu);
void BNE(CPU_interpreter& cpu);
void BPL(CPU_interpreter& cpu);
void BRK(CPU_interpreter& cpu);
void BVC(CPU_interpreter& cpu);
void BVS(CPU_interpreter& cpu);
void CLC(CPU_interpreter& cpu);
void CLD(CPU_interpreter& cpu);
void CLI(CPU_interpreter& cpu);
void CLV(CPU_interpreter& cpu);
void CMP(CPU_interpreter& cpu);
void CPX(CPU_interpreter& cpu);
void CPY(CPU_interpreter& cpu);
void DEC(CPU_interpreter& cpu);
void DEX(CPU_interpreter& cpu);
void DEY(CPU_interpreter& cpu);
void EOR(CPU_interpreter& cpu);
void INC(CPU_interpreter& cpu);
void INX(CPU_interpreter& cpu);
void INY(CPU_interpreter& cpu);
void JMP(CPU_interpreter& cpu);
void JSR(CPU_interpreter& cpu);
void LDA(CPU_interpreter& cpu);
void LDX(CPU_interpreter& cpu);
void LDY(CPU_interpreter& cpu);
void LSR(CPU_interpreter& cpu);
void NOP(CPU_interpreter& cpu);
void ORA(CPU_interpreter& cpu);
void PHA(CPU_interpreter& cpu);
void PHP(CPU_interpreter& cpu);
void PLA(CPU_interpreter& cpu);
void PLP(CPU_interpreter& cpu);
void ROL(CPU_interpreter& cpu);
void ROR(CPU_interpreter& cpu);
void RTI(CPU_interpreter& cpu);
void RTS(CPU_interpreter& cpu);
void SBC(CPU_interpreter& cpu);
void SEC(CPU_interpreter& cpu);
void SED(CPU_interpreter& cpu);
void SEI(CPU_interpreter& cpu);
void STA(CPU_interpreter& cpu);
void STX(CPU_interpreter& cpu);
void STY(CPU_interpreter& cpu);
void TAX(CPU_interpreter& cpu);
void TAY(CPU_interpreter& cpu);
void TSX(CPU_interpreter& cpu);
void TXA(CPU_interpreter& cpu);
void TXS(CPU_interpreter& cpu);
void TYA(CPU_interpreter& cpu);

// UnofficialOps.cpp
void ALR(CPU_interpreter& cpu);
void ANC(CPU_interpreter& cpu);
void ARR(CPU_interpreter& cpu);
void ATX(CPU_interpreter& cpu);
void AXS(CPU_interpreter& cpu);
void DCP(CPU_interpreter& cpu);
void ISB(CPU_interpreter& cpu);
void KIL(CPU_interpreter& cpu);
void LAX(CPU_interpreter& cpu);
void RLA(CPU_interpreter& cpu);
void RRA(CPU_interpreter& cpu);
void SAX(CPU_interpreter& cpu);
void SLO(CPU_interpreter& cpu);
void SRE(CPU_interpreter& cpu);
void SXA(CPU_interpreter& cpu);
void SYA(CPU_interpreter& cpu);
void UNK(CPU_interpreter& cpu);  // the default operation of opcodes without a record

}  // namespace ops
