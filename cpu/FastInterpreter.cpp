#include "cpu/FastInterpreter.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "cartridge/CycleIrq.h"
#include "console/MemoryInline.h"
#include "cpu/InstructionSteps.h"
#include "cpu/OfficialOps.h"
#include "cpu/OpcodeList.h"
#include "cpu/UnofficialOps.h"

namespace {

// The registers for the length of a run. Nothing outside the run gets its address, so the
// compiler keeps the fields in machine registers; the operations reach the bus through `memory`
// exactly as the reference's do.
struct FastCpu {
  uint8_t A;
  uint8_t X;
  uint8_t Y;
  uint8_t P;
  uint16_t PC;
  uint8_t SP;
  bool jammed;
  uint32_t operandAddress;
  bool pageCrossPenalty;
  bool jumped;
  Memory& memory;
};

// What Execute returns for an instruction it left unrun.
constexpr int kNotRun = -1;

// The operations that push or pull (the stack page) and BRK (also the vectors), by name.
constexpr bool UsesStack(std::string_view name) {
  return name == "PHA" || name == "PHP" || name == "PLA" || name == "PLP" || name == "JSR" ||
         name == "RTS" || name == "RTI" || name == "BRK";
}

// Whether an instruction may read or write a marked address, from its operand address (worked
// out, nothing run yet) and its mode: the operand, an indirect mode's pointer bytes in page 0,
// the stack page, the vectors. More than it touches is fine: those go through the checker.
template <AddressingMode kMode, bool kStack, bool kVectors>
[[gnu::always_inline]] inline bool MayTouch(const FastCpu& cpu, uint8_t b1,
                                            const AddressMarks& marks) {
  if constexpr (kStack) {
    if (marks.pages[0x01]) return true;
  }
  if constexpr (kVectors) {
    if (marks.pages[0xFF]) return true;
  }
  if constexpr (kMode == IndirectX || kMode == IndirectY) {
    const uint8_t zero = kMode == IndirectX ? static_cast<uint8_t>(b1 + cpu.X) : b1;
    if (marks.Marked(zero) || marks.Marked(static_cast<uint8_t>(zero + 1))) return true;
  }
  if constexpr (kMode == Implied || kMode == Accumulator || kMode == Immediate ||
                kMode == Relative) {
    return false;
  }
  return marks.Marked(static_cast<uint16_t>(cpu.operandAddress));
}

// One instruction whose operation, cycles and mode are constants: the steps of
// CPU_interpreter::Step with the table lookups folded away. With access marks, an instruction
// that may touch one is left unrun (kNotRun) with the registers as they were; a JMP through a
// pointer always, since reading the pointer could have effects a second read would repeat.
template <int kCycles, AddressingMode kMode, bool kAccess, bool kStack, bool kVectors,
          typename Operation>
[[gnu::always_inline]] inline int Execute(FastCpu& cpu, uint16_t pc, uint8_t b1, uint8_t b2,
                                          [[maybe_unused]] const AddressMarks* access,
                                          Operation operation) {
  if constexpr (kAccess && kMode == Indirect) return kNotRun;
  cpu.pageCrossPenalty = true;
  bool crossed = false;
  const int length = ResolveOperand(cpu, kMode, b1, b2, pc, crossed);
  if constexpr (kAccess) {
    if (MayTouch<kMode, kStack, kVectors>(cpu, b1, *access)) [[unlikely]]
      return kNotRun;
  }
  cpu.jumped = false;
  operation(cpu);
  return CompleteInstruction(cpu, kMode, kCycles, crossed, length, pc);
}

// How many iterations of a waiting loop may be counted at once, and each one's cycles.
struct IdleLoop {
  uint32_t iterations = 0;
  int32_t cycles = 0;
};

// A loop of two instructions that only reads: a load, compare or BIT of one address (page zero
// or absolute), then a branch back to it, just taken with `branchCycles`; cpu.PC is the read,
// `length` bytes before the branch. When the byte read gives the registers they already hold, an
// iteration changes nothing but the clock for as long as that byte stays the same: memory
// (work RAM, cartridge RAM, PRG) cannot change during a run, and $2002 (or a mirror) while its
// reads are answered ahead (StatusSettled: the dots owed cannot reach a change of a status bit)
// and vertical blank is clear (a read clears it). Those iterations are counted at once, within
// the run's budget, which stays above 0 for the run to go on.
IdleLoop IdleIterations(const FastCpu& cpu, const CodePage& page, uint16_t length,
                        int branchCycles) {
  const uint16_t offset = static_cast<uint16_t>(cpu.PC - page.first);
  if (offset >= page.span) return {};
  const uint8_t* code = page.base + offset;
  const uint8_t opcode = code[0];
  // Bits 2-3 of these opcodes: 1 page zero, 3 absolute. The rest names the operation.
  const bool absolute = (opcode & 0x0C) == 0x0C;
  enum class Kind { kLoad, kCompare, kBit } kind;
  uint8_t reg;  // the register loaded or compared (A for BIT)
  switch (opcode & ~0x08) {
    case 0xA5: kind = Kind::kLoad; reg = cpu.A; break;     // LDA
    case 0xA6: kind = Kind::kLoad; reg = cpu.X; break;     // LDX
    case 0xA4: kind = Kind::kLoad; reg = cpu.Y; break;     // LDY
    case 0xC5: kind = Kind::kCompare; reg = cpu.A; break;  // CMP
    case 0xE4: kind = Kind::kCompare; reg = cpu.X; break;  // CPX
    case 0xC4: kind = Kind::kCompare; reg = cpu.Y; break;  // CPY
    case 0x24: kind = Kind::kBit; reg = cpu.A; break;      // BIT
    default:
      return {};
  }
  if (length != (absolute ? 3 : 2)) return {};
  const uint16_t address = static_cast<uint16_t>(absolute ? code[1] | code[2] << 8 : code[1]);
  Memory& memory = cpu.memory;
  uint8_t m;
  int32_t settled = INT32_MAX;  // iterations whose reads give m
  const int32_t cycles = (absolute ? 4 : 3) + branchCycles;
  if ((address & 0xE007) == 0x2002) {
    if (memory.ppuLink == nullptr || memory.events != nullptr || memory.ppuDebt == 0) return {};
    const PPU& ppu = *memory.ppuLink;
    if (ppu.vblank) return {};  // (a read leaves it clear: the loop's last read cleared it)
    m = static_cast<uint8_t>(ppu.sprite0_hit << 6 | ppu.sprite_overflow << 5);
    if (memory.statusQuiet <= 0) memory.statusQuiet = ppu.StatusQuietDots();
    // Read j (from 0) comes with a debt of ppuDebt + j * cycles: answered ahead while three
    // times that stays below statusQuiet.
    const int32_t room = memory.statusQuiet - 1 - 3 * static_cast<int32_t>(memory.ppuDebt);
    if (room < 0) return {};
    settled = room / (3 * cycles) + 1;
  } else {
    // Work RAM, cartridge RAM or PRG, read without side effects; nothing else.
    const CodePage data = CodePageAt(memory, address);
    if (data.span == 0) return {};
    m = data.base[address - data.first];
  }
  // The registers after one more read must be the ones there are.
  uint8_t p;
  switch (kind) {
    case Kind::kLoad:
      if (reg != m) return {};
      p = static_cast<uint8_t>((cpu.P & ~(kFlagZ | kFlagN)) | (m == 0 ? kFlagZ : 0) |
                               (m & kFlagN));
      break;
    case Kind::kCompare:
      p = static_cast<uint8_t>((cpu.P & ~(kFlagC | kFlagZ | kFlagN)) | (reg >= m ? kFlagC : 0) |
                               (reg == m ? kFlagZ : 0) | ((reg - m) & kFlagN));
      break;
    default:  // BIT
      p = static_cast<uint8_t>((cpu.P & ~(kFlagZ | kFlagV | kFlagN)) |
                               ((reg & m) == 0 ? kFlagZ : 0) | (m & (kFlagV | kFlagN)));
  }
  if (p != cpu.P) return {};
  const int32_t budget = (memory.runBudget - 1) / cycles;
  return {static_cast<uint32_t>(std::max(0, std::min(settled, budget))), cycles};
}

void WriteBack(const FastCpu& cpu, CPU_interpreter& console) {
  console.A = cpu.A;
  console.X = cpu.X;
  console.Y = cpu.Y;
  console.P = cpu.P;
  console.PC = cpu.PC;
  console.SP = cpu.SP;
  console.jammed = cpu.jammed;
  // operandAddress, pageCrossPenalty and jumped are each instruction's scratch: left as the
  // last reference Step set them (only the debugger's look after a checked instruction, which
  // runs through that Step, reads them), so that they need no register between instructions.
}

template <bool kMarks, bool kAccess, bool kBoardIrq>
[[gnu::flatten]] RunResult Run(CPU_interpreter& console, const RunLimits& limits) {
  Memory& memory = console.memory;
  FastCpu cpu{console.A,  console.X,      console.Y, console.P, console.PC,
              console.SP, console.jammed, 0,         false,     false,
              memory};
  RunResult result;
  uint64_t cycles = 0;
  uint32_t count = 0;
  int c = 0;
  uint16_t pc = cpu.PC;
  RunEnd end = RunEnd::kBudget;
  CodePage page;
  [[maybe_unused]] const AddressMarks* marks = limits.marks;
  [[maybe_unused]] const AddressMarks* access = limits.accessMarks;
  [[maybe_unused]] bool pageMarked = true;  // until the first page is known
  [[maybe_unused]] uint16_t back = 0;        // how far back a branch went

  // What follows every instruction that ran to its end: the PPU owes its dots before the next
  // one, and a board counter may raise a request. False when the run must end here.
  auto finish = [&]() __attribute__((always_inline)) {
    cycles += static_cast<uint64_t>(c);
    ++count;
    memory.ppuDebt += static_cast<uint32_t>(c);
    if constexpr (kBoardIrq) {
      if (limits.clock != nullptr) *limits.clock += static_cast<uint64_t>(c);
      CountCycles(limits.cycleIrq, c);
      if (*limits.irqPending && !(cpu.P & kFlagI)) {
        end = RunEnd::kIrq;
        return false;
      }
    }
    memory.runBudget -= c;
    return memory.runBudget > 0;
  };

  for (;;) {
    pc = cpu.PC;
    // The code comes from the page the last instruction came from while it lies there; runs
    // end on any write that could map another page there.
    uint16_t offset = static_cast<uint16_t>(pc - page.first);
    if (offset >= page.span) [[unlikely]] {
      page = CodePageAt(memory, pc);
      offset = static_cast<uint16_t>(pc - page.first);
      // Code outside any page is looked at instruction by instruction.
      if constexpr (kMarks) pageMarked = page.span == 0 || marks->AnyIn(page.first, page.span + 2u);
    }
    if constexpr (kMarks) {
      if (pageMarked && marks->Marked(pc)) [[unlikely]]
        goto unrun;
    }
    // The bytes as FetchInstruction reads them, written out so that the branch is on the offset
    // itself: through FetchInstruction's pointer, null or not, nes15 cost 6 % more per frame.
    uint8_t opcode, b1, b2;
    if (offset < page.span) [[likely]] {
      opcode = page.base[offset];
      b1 = page.base[offset + 1];
      b2 = page.base[offset + 2];
    } else {
      uint8_t bytes[3];
      FetchThroughBus(memory, pc, bytes);
      opcode = bytes[0];
      b1 = bytes[1];
      b2 = bytes[2];
    }
    switch (opcode) {
      // Each opcode's case, from the list the reference table is built from. A JMP or a branch
      // that stays where it was ends the run, so that the scheduler can count its repeats; KIL
      // ends it without the instruction's accounting, as the reference loop stops on a jam.
#define VELMORA_CASE(code, operation, cycleCount, mode)                                  \
  case code:                                                                             \
    c = Execute<cycleCount, mode, kAccess, UsesStack(#operation),                        \
                std::string_view(#operation) == "BRK">(                                    \
        cpu, pc, b1, b2, access, [](FastCpu& r) { ops::operation(r); });                   \
    if constexpr (kAccess) {                                                             \
      if (c == kNotRun) goto unrun;                                                      \
    }                                                                                    \
    if constexpr (std::string_view(#operation) == "KIL") goto jam;                         \
    if constexpr (code == 0x4C) {                                                        \
      if (cpu.PC == pc) goto idle;                                                       \
    }                                                                                    \
    if constexpr (mode == Relative) {                                                    \
      /* One test for both: to itself, or to the instruction before it (2 or 3 bytes). */ \
      if (back = static_cast<uint16_t>(pc - cpu.PC); back <= 3) {                        \
        if (back == 0) goto idle;                                                        \
        if (!kMarks && !kBoardIrq && back >= 2) goto wait;                               \
      }                                                                                  \
    }                                                                                    \
    break;
      VELMORA_OPCODES(VELMORA_CASE)
#undef VELMORA_CASE
      default:
        c = Execute<0, Implied, false, false, false>(cpu, pc, b1, b2, access,
                                                     [](FastCpu& r) { ops::UNK(r); });
        goto jam;
    }
    if (!finish()) break;
    continue;
  idle:
    if (finish()) end = RunEnd::kIdle;
    break;
  [[maybe_unused]] wait:
    if (!finish()) break;
    if (const IdleLoop loop = IdleIterations(cpu, page, back, c); loop.iterations != 0) {
      const uint32_t spent = loop.iterations * static_cast<uint32_t>(loop.cycles);
      cycles += spent;
      count += 2 * loop.iterations;
      memory.ppuDebt += spent;
      memory.runBudget -= static_cast<int32_t>(spent);
    }
    continue;
  jam:
    end = RunEnd::kJam;
    break;
  [[maybe_unused]] unrun:
    end = RunEnd::kMarked;
    c = 0;
    break;
  }

  WriteBack(cpu, console);
  result.cycles = cycles;
  result.instructions = count;
  result.lastCycles = c;
  result.lastPC = pc;
  result.end = end;
  return result;
}

}  // namespace

RunResult RunInstructions(CPU_interpreter& cpu, const RunLimits& limits) {
  const bool boardIrq = limits.irqPending != nullptr;
  if (limits.marks != nullptr && limits.accessMarks != nullptr) {
    return boardIrq ? Run<true, true, true>(cpu, limits) : Run<true, true, false>(cpu, limits);
  }
  if (limits.marks != nullptr) {
    return boardIrq ? Run<true, false, true>(cpu, limits) : Run<true, false, false>(cpu, limits);
  }
  return boardIrq ? Run<false, false, true>(cpu, limits) : Run<false, false, false>(cpu, limits);
}
