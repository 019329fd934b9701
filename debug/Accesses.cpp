#include "debug/Accesses.h"

#include <array>
#include <cstring>

#include "cpu/CPU.h"
#include "cpu/OpcodeTable.h"

namespace {

// What an operation does on the bus besides fetching itself, by its mnemonic. Worked out once
// for all 256 opcodes, so that decoding an instruction is a table look-up.
enum class Op : uint8_t {
  kRead,       // reads its operand
  kNoOperand,  // jumps, branches, jams: no data access (JSR and the stack ones have their own)
  kLoadA,      // LDA, LAX: the value read is in A afterwards
  kLoadX,
  kLoadY,
  kStoreA,
  kStoreX,
  kStoreY,
  kStoreAX,      // SAX
  kStoreOther,   // SXA, SYA: the value is what landed in memory
  kShiftLeft,    // read-modify-write: ASL, SLO
  kShiftRight,   // LSR, SRE
  kRotateLeft,   // ROL, RLA
  kRotateRight,  // ROR, RRA
  kIncrement,    // INC, ISB
  kDecrement,    // DEC, DCP
  kPush,         // PHA, PHP
  kPull,         // PLA, PLP
  kJsr,
  kRts,
  kRti,
  kBrk,
};

Op OpOf(const char* m) {
  static const struct {
    const char* mnemonic;
    Op op;
  } kOps[] = {{"LDA", Op::kLoadA},      {"LAX", Op::kLoadA},       {"LDX", Op::kLoadX},
              {"LDY", Op::kLoadY},      {"STA", Op::kStoreA},      {"STX", Op::kStoreX},
              {"STY", Op::kStoreY},     {"SAX", Op::kStoreAX},     {"SXA", Op::kStoreOther},
              {"SYA", Op::kStoreOther}, {"ASL", Op::kShiftLeft},   {"SLO", Op::kShiftLeft},
              {"LSR", Op::kShiftRight}, {"SRE", Op::kShiftRight},  {"ROL", Op::kRotateLeft},
              {"RLA", Op::kRotateLeft}, {"ROR", Op::kRotateRight}, {"RRA", Op::kRotateRight},
              {"INC", Op::kIncrement},  {"ISB", Op::kIncrement},   {"DEC", Op::kDecrement},
              {"DCP", Op::kDecrement},  {"PHA", Op::kPush},        {"PHP", Op::kPush},
              {"PLA", Op::kPull},       {"PLP", Op::kPull},        {"JSR", Op::kJsr},
              {"RTS", Op::kRts},        {"RTI", Op::kRti},         {"BRK", Op::kBrk},
              {"JMP", Op::kNoOperand},  {"BCC", Op::kNoOperand},   {"BCS", Op::kNoOperand},
              {"BEQ", Op::kNoOperand},  {"BMI", Op::kNoOperand},   {"BNE", Op::kNoOperand},
              {"BPL", Op::kNoOperand},  {"BVC", Op::kNoOperand},   {"BVS", Op::kNoOperand},
              {"KIL", Op::kNoOperand},  {"UNK", Op::kNoOperand}};
  if (m == nullptr) return Op::kNoOperand;
  for (const auto& entry : kOps) {
    if (std::strcmp(entry.mnemonic, m) == 0) return entry.op;
  }
  return Op::kRead;
}

const Op* OpTable() {
  static const auto table = [] {
    std::array<Op, 256> ops{};
    if (opcodeTable[0xEA].mnemonic == nullptr) BuildOpcodeTable();
    for (int opcode = 0; opcode < 256; ++opcode) ops[opcode] = OpOf(opcodeTable[opcode].mnemonic);
    return ops;
  }();
  return table.data();
}

bool ModifiesOperand(Op op) {
  return op >= Op::kShiftLeft && op <= Op::kDecrement;
}

bool WritesOperand(Op op) {
  return (op >= Op::kStoreA && op <= Op::kStoreOther) || ModifiesOperand(op);
}

uint16_t StackAddress(uint8_t sp) {
  return static_cast<uint16_t>(0x0100 | sp);
}

// The value a read-modify-write operation writes back, from the value it read.
uint8_t ModifiedValue(Op op, uint8_t v, uint8_t p) {
  const uint8_t carry = p & kFlagC;
  switch (op) {
    case Op::kShiftLeft:
      return static_cast<uint8_t>(v << 1);
    case Op::kShiftRight:
      return static_cast<uint8_t>(v >> 1);
    case Op::kRotateLeft:
      return static_cast<uint8_t>(v << 1 | carry);
    case Op::kRotateRight:
      return static_cast<uint8_t>(v >> 1 | carry << 7);
    case Op::kIncrement:
      return static_cast<uint8_t>(v + 1);
    default:
      return static_cast<uint8_t>(v - 1);
  }
}

}  // namespace

bool ReturnsFromCall(uint8_t opcode) {
  const Op op = OpTable()[opcode];
  return op == Op::kRts || op == Op::kRti;
}

InstructionStart CaptureStart(const CPU_interpreter& cpu, bool withOperands) {
  InstructionStart s;
  const Memory& memory = cpu.memory;
  s.pc = cpu.PC;
  s.opcode = memory.Peek(cpu.PC);
  s.sp = cpu.SP;
  if (!withOperands) return s;
  s.operand1 = memory.Peek(static_cast<uint16_t>(cpu.PC + 1));
  s.operand2 = memory.Peek(static_cast<uint16_t>(cpu.PC + 2));
  s.a = cpu.A;
  s.x = cpu.X;
  s.y = cpu.Y;
  s.sp = cpu.SP;
  s.p = cpu.P;
  // The operand's address as Step will compute it, for the value a read-modify-write finds.
  const uint8_t b1 = s.operand1;
  const uint16_t absolute = static_cast<uint16_t>(s.operand2 << 8 | b1);
  auto pointer = [&](uint8_t zero) {
    return static_cast<uint16_t>(memory.Peek(static_cast<uint8_t>(zero + 1)) << 8 |
                                 memory.Peek(zero));
  };
  uint32_t address = 0x10000;
  switch (opcodeTable[s.opcode].mode) {
    case ZeroPage:
      address = b1;
      break;
    case ZeroPageX:
      address = static_cast<uint8_t>(b1 + s.x);
      break;
    case ZeroPageY:
      address = static_cast<uint8_t>(b1 + s.y);
      break;
    case Absolute:
      address = absolute;
      break;
    case AbsoluteX:
      address = static_cast<uint16_t>(absolute + s.x);
      break;
    case AbsoluteY:
      address = static_cast<uint16_t>(absolute + s.y);
      break;
    case IndirectX:
      address = pointer(static_cast<uint8_t>(b1 + s.x));
      break;
    case IndirectY:
      address = static_cast<uint16_t>(pointer(b1) + s.y);
      break;
    default:
      break;
  }
  if (address <= 0xFFFF) s.readValue = memory.Peek(static_cast<uint16_t>(address));
  return s;
}

int DecodeAccesses(const InstructionStart& start, const CPU_interpreter& after,
                   BusAccess out[kMaxAccesses]) {
  const OpcodeInfo& info = opcodeTable[start.opcode];
  const Memory& memory = after.memory;
  int n = 0;
  auto add = [&](uint16_t address, uint8_t value, bool write) {
    if (n < kMaxAccesses) out[n++] = BusAccess{address, value, write};
  };

  // The pointer bytes of the indirect modes.
  const uint8_t b1 = start.operand1;
  switch (info.mode) {
    case IndirectX: {
      const uint8_t zero = static_cast<uint8_t>(b1 + start.x);
      add(zero, memory.Peek(zero), false);
      add(static_cast<uint8_t>(zero + 1), memory.Peek(static_cast<uint8_t>(zero + 1)), false);
      break;
    }
    case IndirectY:
      add(b1, memory.Peek(b1), false);
      add(static_cast<uint8_t>(b1 + 1), memory.Peek(static_cast<uint8_t>(b1 + 1)), false);
      break;
    case Indirect: {
      const uint16_t pointer = static_cast<uint16_t>(start.operand2 << 8 | b1);
      // The 6502 does not carry into the high byte of the pointer.
      const uint16_t highAt = static_cast<uint16_t>((pointer & 0xFF00) | ((pointer + 1) & 0xFF));
      add(pointer, memory.Peek(pointer), false);
      add(highAt, memory.Peek(highAt), false);
      break;
    }
    default:
      break;
  }

  // Stack traffic and vectors of the operations that have them.
  const Op op = OpTable()[start.opcode];
  const uint8_t sp = start.sp;
  auto stack = [&](int offset, bool write) {
    const uint16_t at = StackAddress(static_cast<uint8_t>(sp + offset));
    add(at, memory.Peek(at), write);
  };
  switch (op) {
    case Op::kPush:
      stack(0, true);
      break;
    case Op::kPull:
      stack(1, false);
      break;
    case Op::kJsr:
      stack(0, true);
      stack(-1, true);
      break;
    case Op::kRts:
    case Op::kRti:
      for (int i = 1; i <= (op == Op::kRts ? 2 : 3); ++i) stack(i, false);
      break;
    case Op::kBrk:
      for (int i = 0; i < 3; ++i) stack(-i, true);
      add(0xFFFE, memory.Peek(0xFFFE), false);
      add(0xFFFF, memory.Peek(0xFFFF), false);
      break;
    default:
      break;
  }

  // The operand itself.
  if (op >= Op::kPush || op == Op::kNoOperand || after.operandAddress > 0xFFFF) return n;
  if (info.mode == Implied || info.mode == Immediate || info.mode == Relative) return n;
  const uint16_t address = static_cast<uint16_t>(after.operandAddress);
  if (!WritesOperand(op) || ModifiesOperand(op)) {
    // A load shows the value it read in its register; other reads of a register can only be
    // shown as a peek sees them.
    uint8_t value = start.readValue;
    if (op == Op::kLoadA) value = after.A;
    if (op == Op::kLoadX) value = after.X;
    if (op == Op::kLoadY) value = after.Y;
    add(address, value, false);
  }
  if (WritesOperand(op)) {
    uint8_t value;
    switch (op) {
      case Op::kStoreA:
        value = start.a;
        break;
      case Op::kStoreX:
        value = start.x;
        break;
      case Op::kStoreY:
        value = start.y;
        break;
      case Op::kStoreAX:
        value = static_cast<uint8_t>(start.a & start.x);
        break;
      case Op::kStoreOther:
        value = memory.Peek(address);  // what landed there
        break;
      default:
        value = ModifiedValue(op, start.readValue, start.p);
        break;
    }
    add(address, value, true);
  }
  return n;
}
