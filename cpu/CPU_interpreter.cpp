#include "console/MemoryInline.h"
#include "cpu/CPU.h"
#include "cpu/InstructionSteps.h"
#include "cpu/OpcodeTable.h"
#include "cpu/Operations.h"
#include "foundation/Logger.h"

CPU_interpreter::CPU_interpreter() {
  // The bus belongs to this console's own units; linking here means a console is never left
  // with a bus that has nowhere to send PPU or APU accesses.
  memory.ppuLink = &ppu;
  memory.apuLink = &apu;
  BuildOpcodeTable();
}

void CPU_interpreter::Reset() {
  A = X = Y = 0;
  P = 0x24;
  SP = 0xFD;
  jammed = false;
  PC = ops::ReadVector(*this, 0xFFFC);
}

void CPU_interpreter::NMI() {
  ops::Push(*this, PC >> 8);
  ops::Push(*this, PC & 0xFF);
  ops::Push(*this, P);  // B clear, bit 5 set
  // Like BRK, an entry masks IRQ until the handler's RTI (or CLI): a board's request raised
  // meanwhile waits instead of cutting into the handler.
  P |= kFlagI;
  PC = ops::ReadVector(*this, 0xFFFA);
}

void CPU_interpreter::IRQ() {
  ops::Push(*this, PC >> 8);
  ops::Push(*this, PC & 0xFF);
  ops::Push(*this, P);
  P |= kFlagI;
  PC = ops::ReadVector(*this, 0xFFFE);
}

int CPU_interpreter::Step() {
  const uint16_t oldPC = PC;
  uint8_t opcode, b1, b2;
  FetchInstruction(memory, oldPC, opcode, b1, b2);
  const OpcodeInfo& info = opcodeTable[opcode];

  pageCrossPenalty = true;
  bool crossed = false;
  const int length = ResolveOperand(*this, info.mode, b1, b2, oldPC, crossed);
  if (length == 0) {
    Logger::Instance().Error("CPU_interpreter::Step(): Unknown addressing mode!");
    jammed = true;
    return 0;
  }
  jumped = false;
  info.execute(*this);
  return CompleteInstruction(*this, info.mode, info.cycles, crossed, length, oldPC);
}
