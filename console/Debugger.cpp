#include "console/Debugger.h"

#include <cstring>

#include "console/Labels.h"
#include "console/TraceLine.h"
#include "cpu/CPU.h"
#include "cpu/OpcodeTable.h"
#include "foundation/Logger.h"
#include "foundation/StringUtils.h"

namespace {

bool Is(const char* mnemonic, const char* name) {
  return std::strcmp(mnemonic, name) == 0;
}

// What an operation does with its operand.
enum class OperandUse : uint8_t { None, Read, Write, ReadModifyWrite };

OperandUse UseOf(const char* mnemonic) {
  static constexpr const char* kWrites[] = {"STA", "STX", "STY", "SAX", "SXA", "SYA"};
  static constexpr const char* kModifies[] = {"ASL", "LSR", "ROL", "ROR", "INC", "DEC",
                                              "SLO", "RLA", "SRE", "RRA", "DCP", "ISB"};
  static constexpr const char* kNoOperand[] = {"JMP", "JSR", "BCC", "BCS", "BEQ", "BMI",
                                               "BNE", "BPL", "BVC", "BVS", "KIL", "UNK"};
  for (const char* m : kWrites) {
    if (std::strcmp(m, mnemonic) == 0) return OperandUse::Write;
  }
  for (const char* m : kModifies) {
    if (std::strcmp(m, mnemonic) == 0) return OperandUse::ReadModifyWrite;
  }
  for (const char* m : kNoOperand) {
    if (std::strcmp(m, mnemonic) == 0) return OperandUse::None;
  }
  return OperandUse::Read;
}

uint16_t StackAddress(uint8_t sp) {
  return static_cast<uint16_t>(0x0100 | sp);
}

// The value a read-modify-write operation writes back, from the value it read.
uint8_t ModifiedValue(const char* m, uint8_t v, uint8_t p) {
  const uint8_t carry = p & kFlagC;
  if (Is(m, "ASL") || Is(m, "SLO")) return static_cast<uint8_t>(v << 1);
  if (Is(m, "LSR") || Is(m, "SRE")) return static_cast<uint8_t>(v >> 1);
  if (Is(m, "ROL") || Is(m, "RLA")) return static_cast<uint8_t>(v << 1 | carry);
  if (Is(m, "ROR") || Is(m, "RRA")) return static_cast<uint8_t>(v >> 1 | carry << 7);
  if (Is(m, "INC") || Is(m, "ISB")) return static_cast<uint8_t>(v + 1);
  return static_cast<uint8_t>(v - 1);  // DEC, DCP
}

}  // namespace

InstructionStart CaptureStart(const CPU_interpreter& cpu) {
  InstructionStart s;
  const Memory& memory = cpu.memory;
  s.pc = cpu.PC;
  s.opcode = memory.Peek(cpu.PC);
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
  const char* m = info.mnemonic != nullptr ? info.mnemonic : "UNK";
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
  const uint8_t sp = start.sp;
  if (Is(m, "PHA") || Is(m, "PHP")) {
    add(StackAddress(sp), memory.Peek(StackAddress(sp)), true);
  } else if (Is(m, "PLA") || Is(m, "PLP")) {
    const uint16_t at = StackAddress(static_cast<uint8_t>(sp + 1));
    add(at, memory.Peek(at), false);
  } else if (Is(m, "JSR")) {
    add(StackAddress(sp), memory.Peek(StackAddress(sp)), true);
    const uint16_t low = StackAddress(static_cast<uint8_t>(sp - 1));
    add(low, memory.Peek(low), true);
  } else if (Is(m, "RTS") || Is(m, "RTI")) {
    const int pulls = Is(m, "RTS") ? 2 : 3;
    for (int i = 1; i <= pulls; ++i) {
      const uint16_t at = StackAddress(static_cast<uint8_t>(sp + i));
      add(at, memory.Peek(at), false);
    }
  } else if (Is(m, "BRK")) {
    for (int i = 0; i < 3; ++i) {
      const uint16_t at = StackAddress(static_cast<uint8_t>(sp - i));
      add(at, memory.Peek(at), true);
    }
    add(0xFFFE, memory.Peek(0xFFFE), false);
    add(0xFFFF, memory.Peek(0xFFFF), false);
  }

  // The operand itself.
  const OperandUse use = UseOf(m);
  if (use == OperandUse::None || after.operandAddress > 0xFFFF) return n;
  if (info.mode == Implied || info.mode == Immediate || info.mode == Relative) return n;
  const uint16_t address = static_cast<uint16_t>(after.operandAddress);
  if (use == OperandUse::Read || use == OperandUse::ReadModifyWrite) {
    // A load shows the value it read in its register; other reads of a register can only be
    // shown as a peek sees them.
    uint8_t value = start.readValue;
    if (Is(m, "LDA") || Is(m, "LAX")) value = after.A;
    if (Is(m, "LDX")) value = after.X;
    if (Is(m, "LDY")) value = after.Y;
    add(address, value, false);
  }
  if (use == OperandUse::Write || use == OperandUse::ReadModifyWrite) {
    uint8_t value;
    if (Is(m, "STA")) {
      value = start.a;
    } else if (Is(m, "STX")) {
      value = start.x;
    } else if (Is(m, "STY")) {
      value = start.y;
    } else if (Is(m, "SAX")) {
      value = static_cast<uint8_t>(start.a & start.x);
    } else if (use == OperandUse::ReadModifyWrite) {
      value = ModifiedValue(m, start.readValue, start.p);
    } else {
      value = memory.Peek(address);  // SXA, SYA: what landed there
    }
    add(address, value, true);
  }
  return n;
}

namespace {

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
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

bool ParseBreakpoint(const std::string& input, const Labels& labels, Breakpoint& out,
                     std::string& error) {
  std::string text = Trimmed(input);
  Breakpoint b;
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
  const std::string last = dash == std::string::npos ? first : Trimmed(text.substr(dash + 1));
  int32_t lastOffset = -1;
  std::string lastLabel;
  if (!ParseAddress(first, labels, b.first, b.prgOffset, b.label)) {
    error = "\"" + first + "\" is neither a hexadecimal address nor a label";
    return false;
  }
  if (!ParseAddress(last, labels, b.last, lastOffset, lastLabel)) {
    error = "\"" + last + "\" is neither a hexadecimal address nor a label";
    return false;
  }
  if (b.last < b.first) {
    error = "a range goes from the lower address to the higher";
    return false;
  }
  if (dash != std::string::npos) b.label.clear();
  out = b;
  return true;
}

std::string DescribeBreakpoint(const Breakpoint& b) {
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
    case kTraceLimit:
      return "Trace stopped at its size limit";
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

Debugger::~Debugger() {
  StopTrace();
}

void Debugger::Changed() {
  enabledBreakpoints_ = 0;
  for (const Breakpoint& b : breakpoints) {
    if (b.enabled) ++enabledBreakpoints_;
  }
}

void Debugger::StepOver(const CPU_interpreter& cpu) {
  goalMet_ = false;
  const uint8_t opcode = cpu.memory.Peek(cpu.PC);
  pendingOneInstruction_ = false;
  if (opcode == 0x20) {  // JSR
    goal = StepGoal{StepGoal::kReturnTo, static_cast<uint16_t>(cpu.PC + 3), cpu.SP};
  } else {
    // Known only once the instruction has run: CheckAfter fills in where it left PC and SP.
    goal = StepGoal{StepGoal::kReturnTo, 0, 0};
    pendingOneInstruction_ = true;
    return;
  }
}

void Debugger::StepOut(const CPU_interpreter& cpu) {
  goalMet_ = false;
  pendingOneInstruction_ = false;
  goal = StepGoal{StepGoal::kOutOf, 0, cpu.SP};
}

bool Debugger::StartTrace(const std::string& path, uint64_t limitBytes) {
  StopTrace();
  trace_ = std::fopen(path.c_str(), "w");
  if (trace_ == nullptr) {
    Logger::Instance().Error("Trace: cannot write %s", path.c_str());
    return false;
  }
  tracePath_ = path;
  traceBytes_ = 0;
  traceLimit_ = limitBytes;
  Logger::Instance().Info("Trace: writing every instruction to %s", path.c_str());
  return true;
}

void Debugger::StopTrace() {
  if (trace_ == nullptr) return;
  std::fclose(trace_);
  trace_ = nullptr;
  Logger::Instance().Info("Trace: %s closed after %llu bytes", tracePath_.c_str(),
                          static_cast<unsigned long long>(traceBytes_));
}

void Debugger::WriteTrace(const CPU_interpreter& cpu, uint64_t cycles) {
  const int written = WriteTraceLine(trace_, cpu, cycles);
  if (written > 0) traceBytes_ += static_cast<uint64_t>(written);
  if (traceBytes_ >= traceLimit_) {
    Logger::Instance().Warning("Trace: %s reached its limit of %llu bytes and was stopped",
                               tracePath_.c_str(), static_cast<unsigned long long>(traceLimit_));
    StopTrace();
  }
}

bool Debugger::MappedHere(const Breakpoint& b, const CPU_interpreter& cpu, uint16_t address) const {
  return b.prgOffset < 0 || PrgMappedAt(cpu.memory, address, b.prgOffset + (address - b.first));
}

bool Debugger::CheckBefore(const CPU_interpreter& cpu, uint64_t cycles) {
  const bool skipExecute = resumed;
  resumed = false;
  if (goalMet_ || hasAccessHit_) {
    stop = hasAccessHit_ ? accessHit_
                         : DebugStop{DebugStop::kStepDone, BreakKind::Execute, cpu.PC, 0, cpu.PC};
    if (goalMet_) goal = StepGoal{};
    goalMet_ = false;
    hasAccessHit_ = false;
    return true;
  }
  if (goal.kind == StepGoal::kReturnTo && !pendingOneInstruction_ && cpu.PC == goal.pc &&
      cpu.SP == goal.sp) {
    goal = StepGoal{};
    stop = DebugStop{DebugStop::kStepDone, BreakKind::Execute, cpu.PC, 0, cpu.PC};
    return true;
  }
  if (!skipExecute && enabledBreakpoints_ > 0) {
    for (const Breakpoint& b : breakpoints) {
      if (!b.enabled || b.kind != BreakKind::Execute) continue;
      if (cpu.PC < b.first || cpu.PC > b.last || !MappedHere(b, cpu, cpu.PC)) continue;
      stop = DebugStop{DebugStop::kBreakpoint, BreakKind::Execute, cpu.PC, 0, cpu.PC};
      return true;
    }
  }
  if (trace_ != nullptr) WriteTrace(cpu, cycles);
  return false;
}

void Debugger::CheckAfter(const InstructionStart& start, const CPU_interpreter& cpu) {
  if (pendingOneInstruction_) {
    pendingOneInstruction_ = false;
    goal.pc = cpu.PC;
    goal.sp = cpu.SP;
  }
  if (goal.kind == StepGoal::kOutOf) {
    const OpcodeInfo& info = opcodeTable[start.opcode];
    const bool returned =
        info.mnemonic != nullptr && (Is(info.mnemonic, "RTS") || Is(info.mnemonic, "RTI"));
    if (returned && cpu.SP > goal.sp) goalMet_ = true;
  }
  if (enabledBreakpoints_ == 0 || hasAccessHit_) return;
  BusAccess accesses[kMaxAccesses];
  const int n = DecodeAccesses(start, cpu, accesses);
  for (int i = 0; i < n && !hasAccessHit_; ++i) {
    const BusAccess& access = accesses[i];
    const BreakKind kind = access.write ? BreakKind::Write : BreakKind::Read;
    for (const Breakpoint& b : breakpoints) {
      if (!b.enabled || b.kind != kind) continue;
      if (access.address < b.first || access.address > b.last) continue;
      if (!MappedHere(b, cpu, access.address)) continue;
      accessHit_ = DebugStop{DebugStop::kBreakpoint, kind, access.address, access.value, start.pc};
      hasAccessHit_ = true;
      break;
    }
  }
}
