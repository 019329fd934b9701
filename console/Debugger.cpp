/*
 * Decides around each checked instruction whether emulation must stop, and writes the instruction
 * trace. CaptureStart records registers and bytes before an instruction, the CPU runs it, and
 * CheckAfter hands that record to DecodeAccesses, which rebuilds the bus accesses from it and the
 * state left behind. CheckAfter only notes a hit or a met step goal; the next CheckBefore turns
 * the note into `stop` and returns true, so a stop falls between two instructions. Memory is read
 * through Peek here. The counts made by Changed gate the breakpoint loops, so they must match the
 * list.
 */
#include "console/Debugger.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "console/Labels.h"
#include "console/TraceLine.h"
#include "cpu/CPU.h"
#include "cpu/OpcodeTable.h"
#include "foundation/Logger.h"
#include "foundation/StringUtils.h"

namespace {

// What an operation does on the bus besides fetching itself, by its mnemonic. Worked out once
// for all 256 opcodes, so that decoding an instruction is a table look-up.
enum class Op : uint8_t {
  // The order of these values matters: WritesOperand, ModifiesOperand and DecodeAccesses compare
  // them as ranges. The plain stores must stay together, the read-modify-write group must run from
  // kShiftLeft to kDecrement, and kPush with all after it counts as having no operand access.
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

// A mnemonic missing from the table counts as a read of its operand, which covers the likes of CMP
// and ADC. Implied instructions such as TAX land there too, and DecodeAccesses drops them by their
// addressing mode. A new mnemonic that writes memory must therefore be listed here, or its write
// would be reported as a read.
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
  // strcmp needs a real string, so an opcode without a mnemonic is settled first.
  if (m == nullptr) return Op::kNoOperand;
  for (const auto& entry : kOps) {
    if (std::strcmp(entry.mnemonic, m) == 0) return entry.op;
  }
  return Op::kRead;
}

// The static is filled on the first call and kept. The opcode table must be built before the
// mnemonics are read; a null mnemonic at $EA (NOP) is taken to mean that it is not.
const Op* OpTable() {
  static const auto table = [] {
    std::array<Op, 256> ops{};
    if (opcodeTable[0xEA].mnemonic == nullptr) BuildOpcodeTable();
    for (int opcode = 0; opcode < 256; ++opcode) ops[opcode] = OpOf(opcodeTable[opcode].mnemonic);
    return ops;
  }();
  return table.data();
}

// Relies on the enumerators from kShiftLeft to kDecrement being exactly the read-modify-write
// ones.
bool ModifiesOperand(Op op) {
  return op >= Op::kShiftLeft && op <= Op::kDecrement;
}

bool WritesOperand(Op op) {
  return (op >= Op::kStoreA && op <= Op::kStoreOther) || ModifiesOperand(op);
}

// The stack lies in page 1. Callers do their arithmetic on SP in 8 bits before passing it, so it
// wraps inside the page.
uint16_t StackAddress(uint8_t sp) {
  return static_cast<uint16_t>(0x0100 | sp);
}

// The value a read-modify-write operation writes back, from the value it read.
uint8_t ModifiedValue(Op op, uint8_t v, uint8_t p) {
  // The carry flag is bit 0 of P, so it can be used as it is for a left rotate and moved to bit 7
  // for a right one. With carry set, rotating $80 left gives $01, and rotating $01 right gives
  // $80.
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
    // Callers pass only read-modify-write operations, so what remains here is kDecrement. $00
    // becomes $FF through the cast.
    default:
      return static_cast<uint8_t>(v - 1);
  }
}

}  // namespace

bool ReturnsFromCall(uint8_t opcode) {
  const Op op = OpTable()[opcode];
  return op == Op::kRts || op == Op::kRti;
}

// The stepping goals need no more than the opcode and the address, so without operands this
// returns before the extra peeks, leaving the other fields at 0. DecodeAccesses needs a record
// captured with operands.
InstructionStart CaptureStart(const CPU_interpreter& cpu, bool withOperands) {
  InstructionStart s;
  const Memory& memory = cpu.memory;
  s.pc = cpu.PC;
  s.opcode = memory.Peek(cpu.PC);
  s.sp = cpu.SP;
  if (!withOperands) return s;
  // The cast wraps the operand addresses, so an opcode at $FFFF takes its first operand from
  // $0000.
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
  // Both pointer bytes come from page zero: a pointer at $FF has its high byte at $00, not $0100.
  auto pointer = [&](uint8_t zero) {
    return static_cast<uint16_t>(memory.Peek(static_cast<uint8_t>(zero + 1)) << 8 |
                                 memory.Peek(zero));
  };
  // One past the 16-bit range stands for "no operand in memory". Modes not listed below keep it,
  // and readValue then stays 0.
  uint32_t address = 0x10000;
  switch (opcodeTable[s.opcode].mode) {
    case ZeroPage:
      address = b1;
      break;
    case ZeroPageX:
      // Indexing in page zero wraps within the page: $F0 + $20 gives $10.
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
  // This has to be taken before the instruction runs, because a read-modify-write replaces the
  // byte. INC on a cell holding $41 leaves $42, yet its read must be reported as $41.
  if (address <= 0xFFFF) s.readValue = memory.Peek(static_cast<uint16_t>(address));
  return s;
}

// Accesses are listed as pointer bytes, then stack and vector traffic, then the operand, with a
// read before its write. CheckAfter reports the first one that matches a breakpoint, so this order
// decides which is shown.
int DecodeAccesses(const InstructionStart& start, const CPU_interpreter& after,
                   BusAccess out[kMaxAccesses]) {
  const OpcodeInfo& info = opcodeTable[start.opcode];
  const Memory& memory = after.memory;
  int n = 0;
  // Anything beyond the capacity of `out` is dropped rather than written past its end.
  auto add = [&](uint16_t address, uint8_t value, bool write) {
    if (n < kMaxAccesses) out[n++] = BusAccess{address, value, write};
  };

  // The pointer bytes of the indirect modes.
  const uint8_t b1 = start.operand1;
  switch (info.mode) {
    case IndirectX: {
      // X is taken from before the instruction, since LAX with this mode changes it.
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
      // With operand bytes $FF $10 the pointer is $10FF, and the high byte of the target is read
      // from $1000 instead of $1100.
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
  // Offsets count from SP before the instruction, which points at the next free slot: a push
  // writes at offset 0, a pull reads at offset 1. The cast wraps, so SP $00 with offset -1 gives
  // $01FF. Peeking afterwards still finds pulled bytes, as a pull does not erase them.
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
    // With SP at $FD, the return address goes to $01FD (high byte) and $01FC (low byte).
    case Op::kJsr:
      stack(0, true);
      stack(-1, true);
      break;
    case Op::kRts:
    case Op::kRti:
      // RTS pulls the two bytes of the return address; RTI pulls the status byte before them,
      // which makes three.
      for (int i = 1; i <= (op == Op::kRts ? 2 : 3); ++i) stack(i, false);
      break;
    case Op::kBrk:
      // Three pushes (return address high, low, then status) are followed by the two vector reads:
      // five accesses in all.
      for (int i = 0; i < 3; ++i) stack(-i, true);
      add(0xFFFE, memory.Peek(0xFFFE), false);
      add(0xFFFF, memory.Peek(0xFFFF), false);
      break;
    default:
      break;
  }

  // The operand itself.
  if (op >= Op::kPush || op == Op::kNoOperand || after.operandAddress > 0xFFFF) return n;
  // These modes have no data operand outside the instruction's own bytes, whatever operandAddress
  // holds.
  if (info.mode == Implied || info.mode == Immediate || info.mode == Relative) return n;
  const uint16_t address = static_cast<uint16_t>(after.operandAddress);
  // Plain reads and read-modify-writes pass here; pure stores do not. A read-modify-write goes on
  // to the write below as well and so yields two entries for the same address.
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
    // The value comes from the registers where possible, because a write-only port such as $2006
    // does not give back what was written to it.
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
        // SAX stores A AND X: $F0 and $3C give $30.
        value = static_cast<uint8_t>(start.a & start.x);
        break;
      case Op::kStoreOther:
        value = memory.Peek(address);  // what landed there
        break;
      default:
        // Computed from the byte seen before the instruction and the flags of that time, since a
        // rotate takes in the old carry and then changes it.
        value = ModifiedValue(op, start.readValue, start.p);
        break;
    }
    add(address, value, true);
  }
  return n;
}

namespace {

// Labels are tried before hexadecimal, so a label named BEEF wins over the address $BEEF. A plain
// address gets offset -1, which matches any bank, and leaves `label` untouched.
bool ParseAddress(const std::string& text, const Labels& labels, uint16_t& address,
                  int32_t& prgOffset, std::string& label) {
  if (const Label* found = labels.Find(text)) {
    address = found->address;
    prgOffset = found->prgOffset;
    label = found->name;
    return true;
  }
  if (!ParseHexAddress(text, address)) return false;
  prgOffset = -1;
  return true;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  // Text of nothing but spaces and tabs has no first character to cut from and gives an empty
  // string.
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

// The result is built in a local and copied to `out` at the very end, so a failed parse leaves the
// caller's breakpoint as it was.
bool ParseBreakpoint(const std::string& input, const Labels& labels, Breakpoint& out,
                     std::string& error) {
  std::string text = Trimmed(input);
  Breakpoint b;
  // One letter before a colon is taken as the kind; without it the default, execute, stays. "w:"
  // alone leaves the text empty and is refused below.
  if (text.size() >= 2 && text[1] == ':') {
    switch (text[0]) {
      case 'x':
      case 'X':
        b.kind = BreakKind::Execute;
        break;
      case 'r':
      case 'R':
        b.kind = BreakKind::Read;
        break;
      case 'w':
      case 'W':
        b.kind = BreakKind::Write;
        break;
      default:
        error = "the kind is x:, r: or w:";
        return false;
    }
    text = Trimmed(text.substr(2));
  }
  if (text.empty()) {
    error = "an address or a label, please";
    return false;
  }
  // A range's dash cannot be part of a label: ca65 names have none.
  const size_t dash = text.find('-');
  const std::string first = Trimmed(text.substr(0, dash));
  // Without a dash the same text serves as both ends, giving a range of one address.
  const std::string last = dash == std::string::npos ? first : Trimmed(text.substr(dash + 1));
  int32_t lastOffset = -1;
  std::string lastLabel;
  if (!ParseAddress(first, labels, b.first, b.prgOffset, b.label)) {
    error = "\"" + first + "\" is neither a hexadecimal address nor a label";
    return false;
  }
  // The offset and label of the upper end are discarded: a range is tied to the bank of its first
  // address.
  if (!ParseAddress(last, labels, b.last, lastOffset, lastLabel)) {
    error = "\"" + last + "\" is neither a hexadecimal address nor a label";
    return false;
  }
  if (b.last < b.first) {
    error = "a range goes from the lower address to the higher";
    return false;
  }
  // One label would not describe a whole range, so the name goes. prgOffset stays, and with it the
  // tie to the bank.
  if (dash != std::string::npos) b.label.clear();
  out = b;
  return true;
}

std::string DescribeBreakpoint(const Breakpoint& b) {
  // Indexed by BreakKind, so the order must follow the enumerators Execute, Read, Write.
  static constexpr const char* kPrefix[] = {"x:", "r:", "w:"};
  std::string text = kPrefix[static_cast<int>(b.kind)];
  text += b.first == b.last ? FormatString("$%04X", b.first)
                            : FormatString("$%04X-$%04X", b.first, b.last);
  if (!b.label.empty()) text += " " + b.label;
  return text;
}

std::string DebugStop::Describe() const {
  switch (reason) {
    case kNone:
      return std::string();
    case kStepDone:
      return FormatString("Stopped at $%04X", address);
    case kBreakpoint:
      break;
  }
  switch (kind) {
    case BreakKind::Execute:
      return FormatString("Break: execute $%04X", address);
    case BreakKind::Read:
      return FormatString("Break: read $%04X = $%02X at $%04X", address, value, pc);
    case BreakKind::Write:
      return FormatString("Break: write $%04X = $%02X at $%04X", address, value, pc);
  }
  return std::string();
}

std::string Debugger::StopText(const Labels& labels, const CPU_interpreter& cpu) const {
  std::string text = stop.Describe();
  if (text.empty()) return text;
  // The label belongs to the PC now, not to the stop's address. After a read or write breakpoint
  // the CPU already stands at the following instruction, while the description names the one that
  // made the access.
  if (const Label* label = labels.At(cpu.PC, cpu.memory)) text += " (" + label->name + ")";
  return text;
}

// Closing flushes the lines still buffered in the open trace.
Debugger::~Debugger() {
  StopTrace();
}

// Disabled entries are not counted. CheckBefore and CheckAfter skip the list while the matching
// count is 0, so a breakpoint enabled without this call may never fire.
void Debugger::Changed() {
  executeBreakpoints_ = 0;
  accessBreakpoints_ = 0;
  for (const Breakpoint& b : breakpoints) {
    if (!b.enabled) continue;
    ++(b.kind == BreakKind::Execute ? executeBreakpoints_ : accessBreakpoints_);
  }
}

void Debugger::StepOver(const CPU_interpreter& cpu) {
  goalMet_ = false;
  const uint8_t opcode = cpu.memory.Peek(cpu.PC);
  pendingOneInstruction_ = false;
  if (opcode == 0x20) {  // JSR
    // JSR is three bytes long, so at $C000 with SP $FD the goal is $C003 with SP $FD. Comparing SP
    // too keeps a recursive call that returns to $C003 deeper in the stack from ending the step.
    goal = StepGoal{StepGoal::kReturnTo, static_cast<uint16_t>(cpu.PC + 3), cpu.SP};
  } else {
    // Known only once the instruction has run: CheckAfter fills in where it left PC and SP.
    goal = StepGoal{StepGoal::kReturnTo, 0, 0};
    pendingOneInstruction_ = true;
    return;
  }
}

// Remembers the current depth. If SP is $FB, a nested JSR takes it to $F9 and its RTS back to $FB,
// which is not above the goal; the subroutine's own RTS leaves $FD and ends the step.
void Debugger::StepOut(const CPU_interpreter& cpu) {
  goalMet_ = false;
  pendingOneInstruction_ = false;
  goal = StepGoal{StepGoal::kOutOf, 0, cpu.SP};
}

namespace {

// trace.txt, trace-2.txt, trace-3.txt ...: the number goes before the extension of the file name.
std::string NumberedPath(const std::string& path, int number) {
  if (number == 1) return path;
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.rfind('.');
  // A dot counts as starting an extension only inside the file name and not as its first
  // character. "logs.d/trace" becomes "logs.d/trace-2" and ".trace" becomes ".trace-2".
  const bool hasExtension =
      dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
  std::string numbered = hasExtension ? path.substr(0, dot) : path;
  numbered += '-';
  numbered += std::to_string(number);
  if (hasExtension) numbered.append(path, dot, std::string::npos);
  return numbered;
}

std::string SizeText(uint64_t bytes) {
  // Only whole multiples of 2^30 are shown in GB, so no rounding occurs; 1.5 times that is printed
  // in bytes.
  if (bytes >= (uint64_t{1} << 30) && bytes % (uint64_t{1} << 30) == 0) {
    return std::to_string(bytes >> 30) + " GB";
  }
  return std::to_string(bytes) + " bytes";
}

}  // namespace

bool Debugger::StartTrace(const std::string& path, uint64_t limitBytes) {
  StopTrace();
  traceEnd_.clear();
  // "x": the file is created, never opened if it exists, so an earlier trace is never erased.
  std::string chosen;
  int error = 0;
  for (int number = 1; number <= kMaxTraceFiles && trace_ == nullptr; ++number) {
    chosen = NumberedPath(path, number);
    trace_ = std::fopen(chosen.c_str(), "wx");
    error = trace_ == nullptr ? errno : 0;
    // Only an existing file is worth another number. Any other failure, such as a missing
    // directory, would meet the next name too.
    if (trace_ == nullptr && error != EEXIST) break;
  }
  if (trace_ == nullptr) {
    // EEXIST can remain here only when the loop has run through all its numbers, since any other
    // error leaves it at once.
    if (error == EEXIST) {
      Logger::Instance().Error("Trace: %s and its numbered followers up to %s all exist",
                               path.c_str(), NumberedPath(path, kMaxTraceFiles).c_str());
    } else {
      Logger::Instance().Error("Trace: cannot write %s: %s", chosen.c_str(), std::strerror(error));
    }
    return false;
  }
  tracePath_ = chosen;
  traceBytes_ = 0;
  traceLimit_ = limitBytes;
  if (chosen != path) {
    Logger::Instance().Info("Trace: %s exists; writing every instruction to %s", path.c_str(),
                            chosen.c_str());
  } else {
    Logger::Instance().Info("Trace: writing every instruction to %s", path.c_str());
  }
  return true;
}

// `writeError` is the errno of a write that has already failed, or 0. It takes precedence over an
// error from closing, being the earlier cause. With no trace open there is nothing to lose, and
// the result is true.
bool Debugger::CloseTrace(int writeError) {
  if (trace_ == nullptr) return true;
  errno = 0;
  // fclose writes out the buffer, so a full disk may show up only here. errno is cleared
  // beforehand so that an old value is not reported, and EIO stands in when none is set.
  const bool closed = std::fclose(trace_) == 0;
  if (!closed && writeError == 0) writeError = errno != 0 ? errno : EIO;
  // The stream is gone after fclose even if that failed, so the pointer must not be used again.
  trace_ = nullptr;
  if (writeError != 0) {
    Logger::Instance().Error("Trace: cannot write %s: %s", tracePath_.c_str(),
                             std::strerror(writeError));
    EndTrace("cannot write " + tracePath_ + ": " + std::strerror(writeError));
    return false;
  }
  Logger::Instance().Info("Trace: %s closed after %llu bytes", tracePath_.c_str(),
                          static_cast<unsigned long long>(traceBytes_));
  return true;
}

bool Debugger::StopTrace() {
  return CloseTrace(0);
}

// Not called when a trace closes normally, which leaves the text and the count as they were.
void Debugger::EndTrace(const std::string& why) {
  traceEnd_ = "Trace stopped: " + why;
  ++traceEnds_;
}

// Needs an open trace; CheckBefore tests for that.
void Debugger::WriteTrace(const CPU_interpreter& cpu, uint64_t cycles) {
  errno = 0;
  const int written = WriteTraceLine(trace_, cpu, cycles);
  if (written < 0 || std::ferror(trace_)) {
    CloseTrace(errno != 0 ? errno : EIO);
    return;
  }
  traceBytes_ += static_cast<uint64_t>(written);
  // Tested after a whole line has been written, so the file can exceed the limit by part of that
  // line but never ends in the middle of one.
  if (traceBytes_ >= traceLimit_) {
    // What is still buffered must reach the file before the trace can count as complete.
    if (!CloseTrace(0)) return;
    Logger::Instance().Warning("Trace: %s reached its limit of %llu bytes and was stopped",
                               tracePath_.c_str(), static_cast<unsigned long long>(traceLimit_));
    EndTrace(tracePath_ + " reached its limit of " + SizeText(traceLimit_));
  }
}

bool Debugger::MappedHere(const Breakpoint& b, const CPU_interpreter& cpu, uint16_t address) const {
  // The offset moves along with the address: for a range starting at $C000 with PRG offset $4000,
  // address $C005 must have offset $4005 mapped there.
  return b.prgOffset < 0 || PrgMappedAt(cpu.memory, address, b.prgOffset + (address - b.first));
}

bool Debugger::CheckBefore(const CPU_interpreter& cpu, uint64_t cycles) {
  // The flag covers a single check, so it is cleared whichever way this call ends. Left set, it
  // would let a later breakpoint pass.
  const bool skipExecute = resumed;
  resumed = false;
  // Findings of the previous instruction come first. An access hit takes precedence over a
  // finished step in what is shown, and both notes are cleared so that the next run does not stop
  // on them again. A goal not yet met survives a stop at a breakpoint.
  if (goalMet_ || hasAccessHit_) {
    stop = hasAccessHit_ ? accessHit_
                         : DebugStop{DebugStop::kStepDone, BreakKind::Execute, cpu.PC, 0, cpu.PC};
    if (goalMet_) goal = StepGoal{};
    goalMet_ = false;
    hasAccessHit_ = false;
    return true;
  }
  // While the one instruction is pending, the goal still holds zeros and must not be compared.
  // Afterwards it matches at the next check, unless an interrupt was entered; then it matches once
  // the handler has returned to the same PC and SP.
  if (goal.kind == StepGoal::kReturnTo && !pendingOneInstruction_ && cpu.PC == goal.pc &&
      cpu.SP == goal.sp) {
    goal = StepGoal{};
    stop = DebugStop{DebugStop::kStepDone, BreakKind::Execute, cpu.PC, 0, cpu.PC};
    return true;
  }
  if (!skipExecute && executeBreakpoints_ > 0) {
    for (const Breakpoint& b : breakpoints) {
      if (!b.enabled || b.kind != BreakKind::Execute) continue;
      if (cpu.PC < b.first || cpu.PC > b.last || !MappedHere(b, cpu, cpu.PC)) continue;
      stop = DebugStop{DebugStop::kBreakpoint, BreakKind::Execute, cpu.PC, 0, cpu.PC};
      return true;
    }
  }
  // Reached only when the instruction is going to run, so one held back by a stop is logged once,
  // after resuming.
  if (trace_ != nullptr) WriteTrace(cpu, cycles);
  return false;
}

void Debugger::CheckAfter(const InstructionStart& start, const CPU_interpreter& cpu) {
  // The instruction has just run, so PC and SP are where execution continues; they become the goal
  // that CheckBefore waits for.
  if (pendingOneInstruction_) {
    pendingOneInstruction_ = false;
    goal.pc = cpu.PC;
    goal.sp = cpu.SP;
  }
  if (goal.kind == StepGoal::kOutOf) {
    // Requiring a return instruction keeps a PLA or TXS that raises SP from ending the step.
    if (ReturnsFromCall(start.opcode) && cpu.SP > goal.sp) goalMet_ = true;
  }
  // A hit not yet reported is kept rather than overwritten by a later one.
  if (accessBreakpoints_ == 0 || hasAccessHit_) return;
  BusAccess accesses[kMaxAccesses];
  const int n = DecodeAccesses(start, cpu, accesses);
  // Ends at the first access that hits. For an INC watched by both a read and a write breakpoint,
  // the read is the one reported.
  for (int i = 0; i < n && !hasAccessHit_; ++i) {
    const BusAccess& access = accesses[i];
    const BreakKind kind = access.write ? BreakKind::Write : BreakKind::Read;
    for (const Breakpoint& b : breakpoints) {
      if (!b.enabled || b.kind != kind) continue;
      if (access.address < b.first || access.address > b.last) continue;
      if (!MappedHere(b, cpu, access.address)) continue;
      // The PC is taken from the record made before the instruction, because the CPU has already
      // moved on.
      accessHit_ = DebugStop{DebugStop::kBreakpoint, kind, access.address, access.value, start.pc};
      hasAccessHit_ = true;
      break;
    }
  }
}
