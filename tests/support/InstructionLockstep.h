#pragma once

// The two interpreters in lockstep: two consoles load the same image; one runs each instruction
// through the reference CPU_interpreter::Step, the other through the fast interpreter
// (RunInstructions with a budget of one instruction). After every instruction the registers, the
// instruction's cycles, the PPU's debt, the cycle count, work RAM, cartridge RAM and the board's
// state are compared, and the whole console every kFullEvery instructions and at the end.
//
// Between instructions both consoles are brought along alike, as the catch-up scheduler does: the
// debt grows and is paid dot by dot (NMI entered, board 4's scanline check, a board's request
// taken) only before it could reach the start of vertical blank or board 4's interrupt line, so
// register accesses in between catch the PPU up through the bus. A jam is compared, then
// cleared on both, so that random code goes on past its KILs. Header-only for the fuzz targets.

#include <cstdint>
#include <string>
#include <vector>

#include "cartridge/CycleIrq.h"
#include "cartridge/Mapper4.h"
#include "console/NES.h"
#include "cpu/FastInterpreter.h"
#include "tests/support/ConsoleDiff.h"

namespace lockstep {

inline constexpr int kFullEvery = 256;

// The reference loop's dots: NMI entered with its 7 cycles, board 4's scanline check.
inline void RunDots(NES& nes, int32_t dots) {
  CPU_interpreter& cpu = *nes.console;
  PPU& ppu = cpu.ppu;
  while (dots > 0) {
    --dots;
    if (ppu.Step() == 2) {
      cpu.NMI();
      nes.cpuCycles += 7;
      dots += 21;
    }
    Mapper4* board = nes.mapper4;
    if (board != nullptr && ppu.dot == 260 && board->irq_enabled &&
        board->irq_latch == ppu.scanline + 1) {
      board->irq_pending = true;
    }
  }
}

inline void TakeRequest(NES& nes) {
  CPU_interpreter& cpu = *nes.console;
  if (nes.irqPending != nullptr && *nes.irqPending && !(cpu.P & kFlagI)) {
    *nes.irqPending = false;
    cpu.IRQ();
  }
}

// The cheap comparison after each instruction: what an instruction changes.
inline std::string Compare(const NES& left, const NES& right, int leftCycles, int rightCycles) {
  consolediff::Diff d;
  const CPU_interpreter& a = *left.console;
  const CPU_interpreter& b = *right.console;
  consolediff::CompareRegisters(d, a, b);
  d.Field("cycles", leftCycles, rightCycles);
  d.Field("cpuCycles", left.cpuCycles, right.cpuCycles);
  d.Field("memory.ppuDebt", a.memory.ppuDebt, b.memory.ppuDebt);
  d.Field("ppu.scanline", a.ppu.scanline, b.ppu.scanline);
  d.Field("ppu.dot", a.ppu.dot, b.ppu.dot);
  d.Field("ppu.loopy_v", a.ppu.loopy_v, b.ppu.loopy_v);
  d.Bytes("ram", a.memory.ram, b.memory.ram, sizeof a.memory.ram);
  if (d.first.empty() && a.memory.sram.size() == b.memory.sram.size())
    d.Bytes("sram", a.memory.sram.data(), b.memory.sram.data(), a.memory.sram.size());
  consolediff::CompareBoard(d, a.memory.mapper.get(), b.memory.mapper.get());
  return d.first;
}

// Runs `instructions` instructions of the image on both interpreters; "" when they agree after
// every one, otherwise the instruction and the first difference.
inline std::string Run(const std::vector<uint8_t>& image, int instructions) {
  NES reference;
  NES fast;
  if (!reference.LoadROMFromMemory(image, "lockstep") ||
      !fast.LoadROMFromMemory(image, "lockstep") || reference.console == nullptr ||
      fast.console == nullptr) {
    return "the image did not load";
  }
  RunLimits limits;
  limits.cycleIrq = fast.cycleIrq;
  limits.irqPending = fast.irqPending;
  if (fast.cycleIrq != nullptr) limits.clock = &fast.cpuCycles;
  for (int i = 0; i < instructions; ++i) {
    const uint8_t pad = static_cast<uint8_t>(i / 4096 * 37);
    const uint8_t pad2 = static_cast<uint8_t>(pad ^ 0xA5);
    reference.console->memory.controller = pad;
    fast.console->memory.controller = pad;
    reference.console->memory.controller2 = pad2;
    fast.console->memory.controller2 = pad2;
    // Reference: the instruction, then the scheduler's accounting of it.
    CPU_interpreter& cpu = *reference.console;
    const int cycles = cpu.Step();
    const bool jammed = cpu.jammed;
    if (!jammed) {
      cpu.memory.ppuDebt += static_cast<uint32_t>(cycles);
      CountCycles(reference.cycleIrq, cycles);
    }
    reference.cpuCycles += static_cast<uint64_t>(cycles);
    // Fast: one instruction's run, which does that accounting itself.
    fast.console->memory.runBudget = 1;
    const RunResult run = RunInstructions(*fast.console, limits);
    // A jam's cycles are counted by the caller, as are a run's without a clock to count on.
    if (run.end == RunEnd::kJam) fast.cpuCycles += static_cast<uint64_t>(run.lastCycles);
    if (limits.clock == nullptr) fast.cpuCycles += run.cycles;
    const bool ranOne = run.end == RunEnd::kJam ? run.instructions == 0 : run.instructions == 1;
    if (!ranOne) return "instruction " + std::to_string(i) + ": the fast run did not run one";
    if ((run.end == RunEnd::kJam) != jammed) return "instruction " + std::to_string(i) + ": jam";
    std::string difference = Compare(reference, fast, cycles, run.lastCycles);
    if (difference.empty() && (i % kFullEvery == 0 || i + 1 == instructions))
      difference = consolediff::FirstDifference(reference, fast);
    if (!difference.empty()) return "instruction " + std::to_string(i) + ": " + difference;
    for (NES* nes : {&reference, &fast}) {
      CPU_interpreter& console = *nes->console;
      if (jammed) {
        // The jam's cycles have no dots, as in the frame loops; the program goes on.
        console.jammed = false;
      }
      const bool boardLine = nes->mapper4 != nullptr && nes->mapper4->irq_enabled;
      const int32_t due = static_cast<int32_t>(console.memory.ppuDebt * 3);
      if (boardLine || due + 60 >= console.ppu.DotsUntil(241, 1)) {
        console.memory.ppuDebt = 0;
        RunDots(*nes, due);
        console.memory.statusQuiet = 0;
      }
      TakeRequest(*nes);
    }
  }
  return "";
}

}  // namespace lockstep
