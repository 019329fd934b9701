// Undocumented 6502 operations that games rely on, the KIL family and the default operation of
// opcodes without a record. Combined operations write their intermediate result once and go on
// with that value.
#include "cpu/Operations.h"
#include "foundation/Logger.h"

namespace ops {

namespace {

// Writes the first half's result of a combined read-modify-write operation.
inline uint8_t WriteIntermediate(CPU_interpreter& cpu, uint8_t r) {
  cpu.pageCrossPenalty = false;
  WriteOperand(cpu, r);
  return r;
}

// SYA and SXA: the stored value is the register ANDed with the target's high byte plus one.
inline void StoreAndHigh(CPU_interpreter& cpu, uint8_t reg) {
  cpu.pageCrossPenalty = false;
  const uint8_t high = static_cast<uint8_t>((cpu.operandAddress >> 8) + 1);
  WriteOperand(cpu, high & reg);
}

}  // namespace

// Loads and stores.
void LAX(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.A = cpu.X = ReadOperand(cpu));
}
void SAX(CPU_interpreter& cpu) {
  cpu.pageCrossPenalty = false;
  WriteOperand(cpu, cpu.A & cpu.X);
}
void SYA(CPU_interpreter& cpu) {
  StoreAndHigh(cpu, cpu.Y);
}
void SXA(CPU_interpreter& cpu) {
  StoreAndHigh(cpu, cpu.X);
}

// Combined read-modify-write operations.
void DCP(CPU_interpreter& cpu) {
  const uint8_t r = WriteIntermediate(cpu, static_cast<uint8_t>(ReadOperand(cpu) - 1));
  Compare(cpu, cpu.A, r);
}

void ISB(CPU_interpreter& cpu) {
  const uint8_t r = WriteIntermediate(cpu, static_cast<uint8_t>(ReadOperand(cpu) + 1));
  SubtractWithBorrow(cpu, r);
}

void SLO(CPU_interpreter& cpu) {
  const uint8_t m = ReadOperand(cpu);
  SetFlag(cpu, kFlagC, (m & 0x80) != 0);
  SetZN(cpu, cpu.A |= WriteIntermediate(cpu, static_cast<uint8_t>(m << 1)));
}

void RLA(CPU_interpreter& cpu) {
  const uint8_t m = ReadOperand(cpu);
  const uint8_t carry = cpu.P & kFlagC;
  SetFlag(cpu, kFlagC, (m & 0x80) != 0);
  SetZN(cpu, cpu.A &= WriteIntermediate(cpu, static_cast<uint8_t>(m << 1 | carry)));
}

void SRE(CPU_interpreter& cpu) {
  const uint8_t m = ReadOperand(cpu);
  SetFlag(cpu, kFlagC, (m & 0x01) != 0);
  SetZN(cpu, cpu.A ^= WriteIntermediate(cpu, m >> 1));
}

void RRA(CPU_interpreter& cpu) {
  const uint8_t m = ReadOperand(cpu);
  const uint8_t carry = cpu.P & kFlagC;
  SetFlag(cpu, kFlagC, (m & 0x01) != 0);
  // The addition uses the carry the rotation just produced.
  AddWithCarry(cpu, WriteIntermediate(cpu, static_cast<uint8_t>(carry << 7 | m >> 1)));
}

// Immediate-mode operations.
void ANC(CPU_interpreter& cpu) {
  SetZN(cpu, cpu.A &= ReadOperand(cpu));
  SetFlag(cpu, kFlagC, (cpu.A & 0x80) != 0);
}

void ALR(CPU_interpreter& cpu) {
  const uint8_t t = cpu.A & ReadOperand(cpu);
  SetFlag(cpu, kFlagC, (t & 0x01) != 0);
  SetZN(cpu, cpu.A = t >> 1);
}

void ARR(CPU_interpreter& cpu) {
  const uint8_t carry = cpu.P & kFlagC;
  cpu.A = static_cast<uint8_t>(((cpu.A & ReadOperand(cpu)) >> 1) | carry << 7);
  SetZN(cpu, cpu.A);
  SetFlag(cpu, kFlagC, (cpu.A & 0x40) != 0);
  SetFlag(cpu, kFlagV, (((cpu.A >> 6) ^ (cpu.A >> 5)) & 1) != 0);
}

void ATX(CPU_interpreter& cpu) {
  cpu.A &= ReadOperand(cpu);
  cpu.X = cpu.A;
  SetZN(cpu, cpu.A);
}

void AXS(CPU_interpreter& cpu) {
  const uint8_t m = ReadOperand(cpu);
  cpu.X &= cpu.A;
  Compare(cpu, cpu.X, m);
  cpu.X = static_cast<uint8_t>(cpu.X - m);
}

// Halting opcodes. Step still advances PC by the record's length and returns its cycles; the
// scheduler stops on jammed.
void KIL(CPU_interpreter& cpu) {
  cpu.jammed = true;
  const uint8_t opcode = BusRead(cpu.memory, cpu.PC, cpu.PC >> 13);
  Logger::Instance().Fatal("0x%x: CPU Jam (0x%x), halting!", static_cast<unsigned>(cpu.PC),
                           static_cast<unsigned>(opcode));
}

void UNK(CPU_interpreter& cpu) {
  cpu.jammed = true;
}

}  // namespace ops
