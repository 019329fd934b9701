#pragma once

#include <cstdint>

#include "console/AddressMarks.h"
#include "cpu/CPU.h"

struct CycleIrq;

// The catch-up scheduler's interpreter: runs instructions back to back with the registers in
// locals and each opcode's addressing and operation inlined into one switch, generated from the
// same list and operation templates as the reference CPU_interpreter::Step, so both execute the
// same bodies. What the scheduler would otherwise do per instruction is done once per run: the
// run's cycle budget stands for the comparison of the PPU's debt with the next event and for the
// APU sequencer's budget, and the instruction count is added at the end.
//
// The bus sees the same accesses in the same order as under Step: the PPU's debt grows by each
// instruction's cycles before the next one starts, and the registers are written back when the
// run ends, before anything outside the run can look at them.

// Why a run ended. Every reason but kMarked ends after an instruction ran.
enum class RunEnd : uint8_t {
  kBudget,  // the cycles reached memory.runBudget (or a write set it to 0)
  kIdle,    // a JMP or branch to itself: the scheduler may count its repeats in one go
  kJam,     // the CPU jammed (KIL, an opcode without a record)
  kIrq,     // a board's interrupt request waits and I is clear
  kMarked,  // the next instruction's address is marked, or it may touch one: it has not run
};

struct RunResult {
  uint64_t cycles = 0;        // CPU cycles of the instructions run
  uint32_t instructions = 0;  // instructions run
  int lastCycles = 0;         // the last instruction's cycles (a jam's too, though not counted)
  uint16_t lastPC = 0;        // where the last instruction (or the marked one) began
  RunEnd end = RunEnd::kBudget;
};

// Where a run may stop early, and the board interrupt state each instruction must count.
struct RunLimits {
  // The run stops before an instruction at a marked address, the first one included. Null:
  // nothing is marked.
  const AddressMarks* marks = nullptr;
  // The run stops before an instruction that may read or write a marked address (its operand,
  // the pointer bytes of an indirect mode, the stack page for pushes and pulls, the vectors for
  // BRK; any JMP through a pointer). Taken only with `marks`.
  const AddressMarks* accessMarks = nullptr;
  CycleIrq* cycleIrq = nullptr;  // boards 65 and 69: counted down by each instruction's cycles
  bool* irqPending = nullptr;    // any interrupt board's request flag
  // The console's cycle count, when a board reads it during the run (board 69's clock): each
  // instruction's cycles are added to it as it ends. Null: the caller adds the run's cycles.
  // Taken only with irqPending set.
  uint64_t* clock = nullptr;
};

// Runs instructions while memory.runBudget, less each instruction's cycles, stays above 0 and
// nothing in RunEnd happens: at least one unless the first is marked. The caller sets
// memory.runBudget first. Counts nothing outside the run (the console's cycle count, the APU's
// budget and instruction count): the caller adds the result's figures once.
RunResult RunInstructions(CPU_interpreter& cpu, const RunLimits& limits);
