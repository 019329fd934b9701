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

// One instruction whose operation, cycles and mode are constants: the steps of
// CPU_interpreter::Step with the table lookups folded away.
template <int kCycles, AddressingMode kMode, typename Operation>
[[gnu::always_inline]] inline int Execute(FastCpu& cpu, uint16_t pc, uint8_t b1,
                                                        uint8_t b2, Operation operation) {
  cpu.pageCrossPenalty = true;
  bool crossed = false;
  const int length = ResolveOperand(cpu, kMode, b1, b2, pc, crossed);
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

template <bool kMarks, bool kBoardIrq>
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
      if (pageMarked && marks->Marked(pc)) [[unlikely]] {
        end = RunEnd::kMarked;
        c = 0;
        break;
      }
    }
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
    c = Execute<cycleCount, mode>(cpu, pc, b1, b2, [](FastCpu& r) { ops::operation(r); }); \
    if constexpr (std::string_view(#operation) == "KIL") goto jam;                         \
    if constexpr (code == 0x4C || mode == Relative) {                                    \
      if (cpu.PC == pc) goto idle;                                                       \
    }                                                                                    \
    break;
      VELMORA_OPCODES(VELMORA_CASE)
#undef VELMORA_CASE
      default:
        c = Execute<0, Implied>(cpu, pc, b1, b2, [](FastCpu& r) { ops::UNK(r); });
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
  if (limits.marks != nullptr) {
    return boardIrq ? Run<true, true>(cpu, limits) : Run<true, false>(cpu, limits);
  }
  return boardIrq ? Run<false, true>(cpu, limits) : Run<false, false>(cpu, limits);
}
