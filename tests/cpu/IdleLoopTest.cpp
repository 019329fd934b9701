// Waiting loops in the fast interpreter: a read and a branch back to it are counted many
// iterations at once while the byte read cannot change. Each case runs the loop from work RAM
// once as one fast run and once instruction by instruction through the reference Step, over the
// same cycles, and both consoles must agree on the registers, the instructions counted, the
// PPU's debt, position and status flags.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/NES.h"
#include "cpu/FastInterpreter.h"
#include "tests/support/ConsoleDiff.h"
#include "tests/support/INesFile.h"

namespace {

struct Case {
  const char* what;
  uint16_t origin;                        // where the code goes, in work RAM
  std::vector<uint8_t> code;              // ends in a JMP to itself where the loop can end
  std::function<void(CPU_interpreter&)> setUp;
  int32_t budget;                         // the fast run's cycles
};

std::vector<uint8_t> NromImage() {
  inesfile::Image image(1, 1);
  image.Append(inesfile::Prg(1, 0xEA, 0x8000, 0x8000, 0x8000));
  image.Append(std::vector<uint8_t>(8192, 0));
  return image.bytes;
}

// Both consoles as the case sets them up, with the PPU owing a few dots as the scheduler leaves it.
bool Prepare(NES& nes, const Case& c) {
  if (!nes.LoadROMFromMemory(NromImage(), "idle") || nes.console == nullptr) return false;
  CPU_interpreter& cpu = *nes.console;
  for (size_t i = 0; i < c.code.size(); ++i) cpu.memory.ram[c.origin + i] = c.code[i];
  cpu.PC = c.origin;
  cpu.P = 0x24;
  cpu.memory.ppuDebt = 5;
  c.setUp(cpu);
  return true;
}

std::string Compare(const NES& left, const NES& right) {
  consolediff::Diff d;
  const CPU_interpreter& a = *left.console;
  const CPU_interpreter& b = *right.console;
  consolediff::CompareRegisters(d, a, b);
  d.Field("memory.ppuDebt", a.memory.ppuDebt, b.memory.ppuDebt);
  d.Field("ppu.scanline", a.ppu.scanline, b.ppu.scanline);
  d.Field("ppu.dot", a.ppu.dot, b.ppu.dot);
  d.Field("ppu.vblank", a.ppu.vblank, b.ppu.vblank);
  d.Field("ppu.sprite0_hit", a.ppu.sprite0_hit, b.ppu.sprite0_hit);
  d.Field("ppu.loopy_w", a.ppu.loopy_w, b.ppu.loopy_w);
  return d.first;
}

TEST(IdleLoops, CountedAtOnceTheyEndAsTheReferenceInstructionByInstruction) {
  const auto inBlank = [](CPU_interpreter& cpu, bool vblank, bool hit) {
    cpu.ppu.scanline = 250;
    cpu.ppu.dot = 10;
    cpu.ppu.vblank = vblank;
    cpu.ppu.sprite0_hit = hit;
  };
  const Case cases[] = {
      {"LDA zero page, BEQ: a flag the NMI would set",
       0x0300,
       {0xA5, 0x10, 0xF0, 0xFC},
       [](CPU_interpreter& cpu) { cpu.memory.ram[0x10] = 0; },
       600},
      {"CMP absolute, BNE: work RAM that differs",
       0x0300,
       {0xCD, 0x00, 0x04, 0xD0, 0xFB},
       [](CPU_interpreter& cpu) {
         cpu.A = 5;
         cpu.memory.ram[0x400] = 7;
       },
       700},
      {"LDX from PRG, BNE",
       0x0300,
       {0xAE, 0x00, 0x80, 0xD0, 0xFB},
       [](CPU_interpreter&) {},
       500},
      {"BIT zero page at $02FE, BPL back across the page: the branch's extra cycle",
       0x02FE,
       {0x24, 0x20, 0x10, 0xFC},
       [](CPU_interpreter& cpu) { cpu.memory.ram[0x20] = 0x01; },
       450},
      // Vertical blank is set: the first read returns it (N) and clears it, so the reads after it
      // differ from the one before, until the pre-render line clears the hit and the loop ends.
      {"BIT $2002, BVS, vertical blank and the hit set",
       0x0300,
       {0x2C, 0x02, 0x20, 0x70, 0xFB, 0x4C, 0x05, 0x03},
       [&](CPU_interpreter& cpu) { inBlank(cpu, true, true); },
       3000},
      // Waiting for vertical blank to be read: the read that finds it clears it, so the next one
      // ends the loop; no iteration may be counted in between.
      {"BIT $2002, BMI, vertical blank set",
       0x0300,
       {0x2C, 0x02, 0x20, 0x30, 0xFB, 0x4C, 0x05, 0x03},
       [&](CPU_interpreter& cpu) { inBlank(cpu, true, false); },
       600},
      // The same through a mirror with A clear, so Z stays set whatever the status is.
      {"BIT $3FFA, BVS",
       0x0300,
       {0x2C, 0xFA, 0x3F, 0x70, 0xFB, 0x4C, 0x05, 0x03},
       [&](CPU_interpreter& cpu) {
         inBlank(cpu, false, true);
         cpu.A = 0;
       },
       3000},
      // Waiting for vertical blank from the middle of the picture: reads answered ahead until the
      // dots owed could reach its start, then caught up, and the loop ends at it.
      {"LDA $2002, BPL, waiting for vertical blank",
       0x0300,
       {0xAD, 0x02, 0x20, 0x10, 0xFB, 0x4C, 0x05, 0x03},
       [](CPU_interpreter& cpu) {
         cpu.ppu.scanline = 200;
         cpu.ppu.dot = 30;
         cpu.A = 0x40;  // unlike the status read: the first read changes A
       },
       8000},
  };
  for (const Case& c : cases) {
    NES reference, fast;
    ASSERT_TRUE(Prepare(reference, c) && Prepare(fast, c)) << c.what;
    fast.console->memory.runBudget = c.budget;
    const RunResult run = RunInstructions(*fast.console, RunLimits{});
    ASSERT_NE(run.end, RunEnd::kJam) << c.what;

    CPU_interpreter& cpu = *reference.console;
    uint64_t cycles = 0;
    uint32_t instructions = 0;
    while (cycles < run.cycles) {
      const int spent = cpu.Step();
      cpu.memory.ppuDebt += static_cast<uint32_t>(spent);
      cycles += static_cast<uint64_t>(spent);
      ++instructions;
    }
    EXPECT_EQ(cycles, run.cycles) << c.what;
    EXPECT_EQ(instructions, run.instructions) << c.what;
    EXPECT_EQ(Compare(reference, fast), "") << c.what;
    // The run went as far as it could: to its budget, or to the JMP that ends the loop.
    EXPECT_TRUE(run.end == RunEnd::kIdle || run.cycles >= static_cast<uint64_t>(c.budget))
        << c.what;
  }
}

}  // namespace
