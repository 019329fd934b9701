#include "cpu/FastInterpreter.h"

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
    if constexpr (code == 0x4C || mode == Relative) {                                    \
      if (cpu.PC == pc) goto idle;                                                       \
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
