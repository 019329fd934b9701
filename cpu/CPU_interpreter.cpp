#include "console/MemoryInline.h"
#include "cpu/CPU.h"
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

namespace {

// The rarer paths of Step, out of line so that the common one needs few registers: code outside
// a mapped PRG page (RAM, the registers, a page boundary), read byte by byte through the bus...
[[gnu::noinline]] void FetchThroughBus(Memory& memory, uint16_t pc, uint8_t (&bytes)[3]) {
  for (int k = 0; k < 3; ++k) {
    const uint16_t address = static_cast<uint16_t>(pc + k);
    bytes[k] = BusRead(memory, address, address >> 13);
  }
}

// ... and JMP's pointer. Its high byte comes from the same page: JMP ($12FF) reads $12FF and $1200.
[[gnu::noinline]] uint32_t IndirectTarget(Memory& memory, uint8_t b1, uint8_t b2) {
  const uint16_t pointer = static_cast<uint16_t>(b2 << 8 | b1);
  const uint16_t highAt = static_cast<uint16_t>((pointer & 0xFF00) | ((pointer + 1) & 0xFF));
  const uint8_t low = BusRead(memory, pointer, pointer >> 13);
  const uint8_t high = BusRead(memory, highAt, highAt >> 13);
  return static_cast<uint32_t>(high << 8 | low);
}

}  // namespace

int CPU_interpreter::Step() {
  const uint16_t oldPC = PC;
  // Both operand bytes are fetched for every instruction, whatever its length.
  const uint16_t next1 = static_cast<uint16_t>(oldPC + 1);
  const uint16_t next2 = static_cast<uint16_t>(oldPC + 2);
  uint8_t opcode, b1, b2;
  if (const uint8_t* code = CodeBytes(memory, oldPC)) [[likely]] {
    opcode = code[0];
    b1 = code[1];
    b2 = code[2];
  } else {
    uint8_t bytes[3];
    FetchThroughBus(memory, oldPC, bytes);
    opcode = bytes[0];
    b1 = bytes[1];
    b2 = bytes[2];
  }
  const OpcodeInfo& info = opcodeTable[opcode];

  pageCrossPenalty = true;
  bool crossed = false;
  int length = 2;
  switch (info.mode) {
    case Implied:
      operandAddress = 0;
      length = 1;
      break;
    case Accumulator:
      operandAddress = 0x10000;
      length = 1;
      break;
    case Immediate:
      // Wraps like every other address: an immediate byte at $0000 after an opcode at $FFFF,
      // never the accumulator's stand-in value $10000.
      operandAddress = next1;
      break;
    case ZeroPage:
      operandAddress = b1;
      break;
    case ZeroPageX:
      operandAddress = (b1 + X) & 0xFF;
      break;
    case ZeroPageY:
      operandAddress = (b1 + Y) & 0xFF;
      break;
    case Relative:
      operandAddress = static_cast<uint16_t>(next2 + static_cast<int8_t>(b1));
      break;
    case Absolute:
      operandAddress = static_cast<uint32_t>(b2 << 8 | b1);
      length = 3;
      break;
    case AbsoluteX:
    case AbsoluteY: {
      const uint8_t index = info.mode == AbsoluteX ? X : Y;
      operandAddress = static_cast<uint16_t>((b2 << 8 | b1) + index);
      crossed = (operandAddress >> 8) != b2;
      length = 3;
      break;
    }
    case Indirect:
      operandAddress = IndirectTarget(memory, b1, b2);
      length = 3;
      break;
    case IndirectX: {
      const uint8_t zero = static_cast<uint8_t>(b1 + X);
      const uint8_t low = BusRead(memory, zero, 0);
      const uint8_t high = BusRead(memory, static_cast<uint8_t>(zero + 1), 0);
      operandAddress = static_cast<uint32_t>(high << 8 | low);
      break;
    }
    case IndirectY: {
      const uint8_t low = BusRead(memory, b1, 0);
      const uint8_t high = BusRead(memory, static_cast<uint8_t>(b1 + 1), 0);
      operandAddress = static_cast<uint16_t>((high << 8 | low) + Y);
      crossed = (operandAddress >> 8) != high;
      break;
    }
    default:
      Logger::Instance().Error("CPU_interpreter::Step(): Unknown addressing mode!");
      jammed = true;
      return 0;
  }

  jumped = false;
  info.execute(*this);

  int cycles = info.cycles + (crossed && pageCrossPenalty ? 1 : 0);
  if (!jumped && PC == oldPC) [[likely]] {
    PC = static_cast<uint16_t>(oldPC + length);
    return cycles;
  }
  // A taken branch: one more cycle, and another when it lands on a different page.
  if (info.mode == Relative) {
    ++cycles;
    if ((next2 ^ PC) & 0xFF00) ++cycles;
  }
  return cycles;
}
