#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cartridge/Mapper4.h"
#include "cartridge/Mapper65.h"
#include "console/NES.h"
#include "support/ChildProcess.h"
#include "support/INesFile.h"
#include "support/LogCapture.h"

namespace {

using inesfile::Image;
using inesfile::Poke;
using inesfile::Prg;

constexpr uint8_t kNop = 0xEA;

// From power-on the PPU signals vertical blank on its 82524th dot (line 241, dot 1).
constexpr int kFirstVblankDot = 242 * 341 + 2;

// Loads an image written to a scratch file; the console is ready to run.
void Load(NES& nes, const Image& image, const std::string& name) {
  const std::filesystem::path path = MakeScratchDir("scheduler-" + name) / (name + ".nes");
  image.Write(path);
  ASSERT_TRUE(nes.LoadROM(path.string()));
}

// NROM, 32 KB: at $8000 `first`, then NOPs up to $EFFF. The NMI handler at $F000 starts with
// LDA #$42; IRQ points at an RTI.
void LoadNopSled(NES& nes, const std::vector<uint8_t>& first, const std::string& name) {
  std::vector<uint8_t> prg = Prg(2, kNop, 0xF000, 0x8000, 0xF010);
  Poke(prg, 0x0000, first);
  Poke(prg, 0x7000, {0xA9, 0x42, 0x40});  // $F000: LDA #$42; RTI
  Poke(prg, 0x7010, {0x40});              // $F010: RTI
  Load(nes, Image(2, 1).Append(prg).Append(std::vector<uint8_t>(8192, 0)), name);
}

// Position of the PPU after `dots` calls of PPU::Step from power-on.
struct DotPosition {
  int scanline;
  int dot;
};
DotPosition After(int dots) {
  return {-1 + dots / 341, dots % 341};
}

TEST(SchedulerTest, NmiIsEnteredMidRunAndTheFrameEndsWithTheHandlersFirstInstruction) {
  NES nes;
  // LDA $00 (3 cycles) first, so that vertical blank falls in the middle of a NOP's six dots.
  LoadNopSled(nes, {0xA5, 0x00}, "nmi");
  CPU_interpreter& cpu = *nes.console;
  cpu.ppu.nmi_enabled = true;

  ASSERT_TRUE(nes.RunFrame());
  // Instruction k's dots run before instruction k + 1: 9 dots for the LDA, then 6 per NOP. The
  // signal is dot 82524, the third of NOP 13753's six; the NMI adds 21 more at once.
  const int nopsPaid = 13753;
  const DotPosition end = After(9 + 6 * nopsPaid + 21);
  EXPECT_EQ(cpu.ppu.scanline, end.scanline);
  EXPECT_EQ(cpu.ppu.dot, static_cast<uint32_t>(end.dot));
  EXPECT_EQ(end.scanline, 241);
  // The handler's first instruction ran; its return address is the NOP that was next.
  EXPECT_EQ(cpu.A, 0x42);
  EXPECT_EQ(cpu.PC, 0xF002);
  EXPECT_EQ(cpu.SP, 0xFA);
  const uint16_t next = 0x8002 + nopsPaid;
  EXPECT_EQ(cpu.memory.ram[0x1FD], next >> 8);
  EXPECT_EQ(cpu.memory.ram[0x1FC], next & 0xFF);
  EXPECT_EQ(cpu.memory.ram[0x1FB], 0x26);  // P after LDA $00 loaded a zero
  // Cycles: reset, LDA, the NOPs, the NMI entry, the handler's LDA #.
  EXPECT_EQ(nes.cpuCycles, 7u + 3 + 2 * nopsPaid + 7 + 2);
  EXPECT_EQ(cpu.apu.progress.load(), 1u + nopsPaid + 1);

  // The next frame starts with the handler's RTI, without dots for the LDA # before it.
  const uint32_t dotBefore = cpu.ppu.dot;
  nes.RunInstruction();
  EXPECT_EQ(cpu.ppu.dot, dotBefore + 3);
  EXPECT_EQ(cpu.PC, next);
}

TEST(SchedulerTest, WithNmiOffTheFrameStillEndsAfterTheInstructionFollowingVblank) {
  NES nes;
  LoadNopSled(nes, {0xA5, 0x00}, "no-nmi");
  CPU_interpreter& cpu = *nes.console;

  ASSERT_TRUE(nes.RunFrame());
  const DotPosition end = After(9 + 6 * 13753);
  EXPECT_EQ(cpu.ppu.scanline, end.scanline);
  EXPECT_EQ(cpu.ppu.dot, static_cast<uint32_t>(end.dot));
  EXPECT_GE(9 + 6 * 13753, kFirstVblankDot);
  EXPECT_TRUE(cpu.ppu.vblank);
  EXPECT_EQ(cpu.SP, 0xFD);  // no NMI
  EXPECT_EQ(cpu.PC, 0x8002 + 13754);

  // Every later frame is the same 89342 dots on, less the unpaid dots of the frame's last NOP.
  ASSERT_TRUE(nes.RunFrame());
  EXPECT_EQ(cpu.ppu.scanline, 241);
  EXPECT_EQ(cpu.SP, 0xFD);
}

// Mapper 4: CLI, then JMP $E001 forever; the IRQ handler at $E010 counts in $10. The CLI came
// with interrupts that honour I: reset leaves I set, and a request waits until it is cleared.
void LoadMapper4(NES& nes, const std::string& name) {
  std::vector<uint8_t> prg = Prg(2, kNop, 0xE020, 0xE000, 0xE010);
  Poke(prg, 0x6000, {0x58, 0x4C, 0x01, 0xE0});  // $E000: CLI; JMP $E001
  Poke(prg, 0x6010, {0xE6, 0x10, 0x40});        // $E010: INC $10; RTI
  Poke(prg, 0x6020, {0x40});                    // $E020: RTI
  Load(nes, Image(2, 1, 0x40).Append(prg).Append(std::vector<uint8_t>(8192, 0)), name);
  ASSERT_NE(nes.mapper4, nullptr);
}

class Mapper4IrqTest : public ::testing::TestWithParam<int> {};

TEST_P(Mapper4IrqTest, InterruptsOncePerFrameAtDot260OfTheLineBeforeTheLatch) {
  const int latch = GetParam();
  NES nes;
  LoadMapper4(nes, "mapper4-" + std::to_string(latch));
  CPU_interpreter& cpu = *nes.console;
  nes.mapper4->irq_latch = static_cast<uint8_t>(latch);
  nes.mapper4->irq_enabled = true;

  // Single steps run three dots each, so the PPU position after the step in which the handler
  // ran shows where the interrupt came.
  int interrupts = 0;
  for (int step = 0; step < 2 * 89342 / 3; ++step) {
    const uint8_t before = cpu.memory.ram[0x10];
    ASSERT_TRUE(nes.RunInstruction());
    if (cpu.memory.ram[0x10] != before) {
      ++interrupts;
      EXPECT_EQ(cpu.ppu.scanline, latch - 1);
      EXPECT_GE(cpu.ppu.dot, 260u);
      EXPECT_LE(cpu.ppu.dot, 262u);
    }
  }
  EXPECT_EQ(interrupts, 2);

  // Whole frames: one interrupt each.
  cpu.memory.ram[0x10] = 0;
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(nes.RunFrame());
  EXPECT_EQ(cpu.memory.ram[0x10], 3);
}

// Latch 10 -> line 9, latch 0 -> the pre-render line, latch 0x20 -> line 31.
INSTANTIATE_TEST_SUITE_P(Latches, Mapper4IrqTest, ::testing::Values(10, 0, 0x20));

TEST(SchedulerTest, Mapper4StaysQuietWhileDisabled) {
  NES nes;
  LoadMapper4(nes, "mapper4-off");
  nes.mapper4->irq_latch = 10;
  nes.mapper4->irq_enabled = false;
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(nes.RunFrame());
  EXPECT_EQ(nes.console->memory.ram[0x10], 0);
}

// A cartridge write makes the scheduler look for its next event afresh only when it can move it:
// board 4's interrupt registers ($C000-$FFFF). Its bank registers, and every other board's
// writes, leave the count alone, so the dots after them still run a tile at a time.
TEST(SchedulerTest, OnlyBoard4InterruptRegistersMakeTheNextEventBeLookedForAgain) {
  NES board4;
  LoadMapper4(board4, "mapper4-events");
  NES board1;
  Load(board1,
       Image(2, 1, 0x10)
           .Append(Prg(2, kNop, 0x8000, 0x8000, 0x8000))
           .Append(std::vector<uint8_t>(8192, 0)),
       "mapper1-events");
  struct Case {
    NES* nes;
    uint16_t address;
    bool looksAgain;
  };
  const Case cases[] = {
      {&board4, 0x8000, false}, {&board4, 0x8001, false}, {&board4, 0xA000, false},
      {&board4, 0xC000, true},  {&board4, 0xC001, true},  {&board4, 0xE000, true},
      {&board4, 0xE001, true},  {&board1, 0x8000, false}, {&board1, 0xE000, false}};
  for (const Case& c : cases) {
    Memory& memory = c.nes->console->memory;
    memory.dotsToEvent = 1234;
    memory.Write(c.address, 0x00);
    EXPECT_EQ(memory.dotsToEvent, c.looksAgain ? 0 : 1234) << std::hex << c.address;
  }
}

// Mapper 65: LDA $0200 (4 cycles), NOP (2), then JMP $E004 forever; IRQ handler at $E010.
void LoadMapper65(NES& nes, const std::string& name) {
  std::vector<uint8_t> prg = Prg(2, kNop, 0xE020, 0xE000, 0xE010);
  Poke(prg, 0x6000, {0xAD, 0x00, 0x02, 0xEA, 0x4C, 0x04, 0xE0});
  Poke(prg, 0x6010, {0xE6, 0x10, 0x40});  // INC $10 (5 cycles); RTI
  Poke(prg, 0x6020, {0x40});
  Load(nes, Image(2, 1, 0x10, 0x40).Append(prg).Append(std::vector<uint8_t>(8192, 0)), name);
  ASSERT_NE(nes.mapper65, nullptr);
}

TEST(SchedulerTest, Mapper65CounterRunsDownByEachInstructionsCyclesAndWraps) {
  NES nes;
  LoadMapper65(nes, "mapper65");
  CPU_interpreter& cpu = *nes.console;
  // As after the game's CLI: since interrupts honour I, the I that reset leaves set would hold
  // the request back.
  cpu.P &= static_cast<uint8_t>(~kFlagI);
  nes.mapper65->irq_enabled = true;
  nes.mapper65->irq_counter = 5;

  ASSERT_TRUE(nes.RunInstruction());  // LDA abs: 4 cycles
  EXPECT_EQ(nes.mapper65->irq_counter, 1);
  EXPECT_EQ(cpu.PC, 0xE003);
  EXPECT_EQ(cpu.SP, 0xFD);

  ASSERT_TRUE(nes.RunInstruction());  // NOP: 2 cycles reach the count
  EXPECT_EQ(nes.mapper65->irq_counter, 65535);
  EXPECT_EQ(cpu.PC, 0xE010);  // entered right after the instruction
  EXPECT_EQ(cpu.SP, 0xFA);

  ASSERT_TRUE(nes.RunInstruction());  // the handler's INC $10: 5 more cycles off
  EXPECT_EQ(cpu.memory.ram[0x10], 1);
  EXPECT_EQ(nes.mapper65->irq_counter, 65530);

  // The same through RunFrame: a whole frame of cycles comes off, wrapping within 16 bits.
  const uint64_t cyclesBefore = nes.cpuCycles;
  nes.mapper65->irq_counter = 0xFFFF;
  nes.mapper65->irq_enabled = true;
  cpu.memory.ram[0x10] = 0;
  ASSERT_TRUE(nes.RunFrame());
  const uint64_t ran = nes.cpuCycles - cyclesBefore;
  EXPECT_EQ(nes.mapper65->irq_counter, static_cast<uint16_t>(0xFFFF - ran));
  EXPECT_EQ(cpu.memory.ram[0x10], 0);  // 65535 cycles were not reached in one frame
}

TEST(SchedulerTest, Mapper65DisabledLeavesTheCounterAlone) {
  NES nes;
  LoadMapper65(nes, "mapper65-off");
  nes.mapper65->irq_counter = 3;
  nes.mapper65->irq_enabled = false;
  ASSERT_TRUE(nes.RunFrame());
  EXPECT_EQ(nes.mapper65->irq_counter, 3);
  EXPECT_EQ(nes.console->memory.ram[0x10], 0);
}

// Runs the first frame of a fresh console but stops it before instruction `count` + 1.
int SequencerStepAfter(const std::vector<uint8_t>& first, int count, const std::string& name) {
  NES nes;
  LoadNopSled(nes, first, name);
  struct Limit {
    int left;
  } limit{count};
  nes.RunFrame([](void* context, const NES&) { return static_cast<Limit*>(context)->left-- > 0; },
               &limit);
  return nes.console->apu.sequencerStep;
}

TEST(SchedulerTest, ApuSequencerStepsOnlyWhenTheBudgetPasses7456) {
  // NOPs only: 3728 of them make exactly 7456 cycles, one more makes 7458.
  EXPECT_EQ(SequencerStepAfter({kNop}, 3728, "apu-7456"), 0);
  EXPECT_EQ(SequencerStepAfter({kNop}, 3729, "apu-7458"), 1);
  // A 3-cycle LDA first: 3727 instructions make 7455, 3728 make exactly 7457.
  EXPECT_EQ(SequencerStepAfter({0xA5, 0x00}, 3727, "apu-7455"), 0);
  EXPECT_EQ(SequencerStepAfter({0xA5, 0x00}, 3728, "apu-7457"), 1);
  // The count restarts from 0 after each step: the second comes after another 3729 NOPs.
  EXPECT_EQ(SequencerStepAfter({kNop}, 2 * 3729 - 1, "apu-second-early"), 1);
  EXPECT_EQ(SequencerStepAfter({kNop}, 2 * 3729, "apu-second"), 2);
}

TEST(SchedulerTest, EachFrameStepsTheSequencerThreeTimesAndSingleStepsNever) {
  NES nes;
  LoadNopSled(nes, {kNop}, "apu-frames");
  APU& apu = nes.console->apu;
  ASSERT_TRUE(nes.RunFrame());
  EXPECT_EQ(apu.sequencerStep, 3);
  ASSERT_TRUE(nes.RunFrame());
  EXPECT_EQ(apu.sequencerStep, (3 + 3) % 4);
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(nes.RunInstruction());
  EXPECT_EQ(apu.sequencerStep, 2);
}

TEST(SchedulerTest, SingleStepRunsThreeDotsAndCountsTheInstruction) {
  NES nes;
  LoadNopSled(nes, {kNop}, "single-step");
  CPU_interpreter& cpu = *nes.console;
  for (int i = 1; i <= 100; ++i) {
    ASSERT_TRUE(nes.RunInstruction());
    ASSERT_EQ(cpu.ppu.dot, static_cast<uint32_t>(3 * i));
  }
  EXPECT_EQ(cpu.PC, 0x8000 + 100);
  EXPECT_EQ(cpu.apu.progress.load(), 100u);
  EXPECT_EQ(nes.cpuCycles, 7u + 200);

  // An NMI raised during a single step's dots adds its 21 dots and is entered at once.
  cpu.ppu.nmi_enabled = true;
  int steps = 100;
  while (cpu.A != 0x42 && steps < 40000) {
    ASSERT_TRUE(nes.RunInstruction());
    ++steps;
  }
  EXPECT_EQ(cpu.A, 0x42);  // the handler's first instruction ran in the step that raised it
  EXPECT_EQ(steps, kFirstVblankDot / 3);
  EXPECT_EQ(cpu.ppu.scanline, 241);
  EXPECT_EQ((cpu.ppu.scanline + 1) * 341 + static_cast<int>(cpu.ppu.dot), 3 * steps + 21);
}

struct ResetCase {
  uint8_t sp;
  uint8_t expected;
};

class ResetTest : public ::testing::TestWithParam<ResetCase> {};

TEST_P(ResetTest, MovesSpDownThreeSetsIAndRestartsAtTheVector) {
  NES nes;
  LoadNopSled(nes, {kNop}, "reset");
  CPU_interpreter& cpu = *nes.console;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(nes.RunInstruction());
  cpu.A = 0x11;
  cpu.X = 0x22;
  cpu.Y = 0x33;
  cpu.P = 0xE3;  // N V Z C, I clear
  cpu.SP = GetParam().sp;
  cpu.jammed = true;
  cpu.memory.ram[0x0123] = 0x5A;
  cpu.memory.sram[0x10] = 0x6B;
  const uint8_t oamByte = cpu.ppu.oam[3] = 0x7C;
  const uint32_t dot = cpu.ppu.dot;

  nes.Reset();
  EXPECT_EQ(cpu.SP, GetParam().expected);
  EXPECT_EQ(cpu.P, 0xE7);
  EXPECT_EQ(cpu.PC, 0x8000);
  EXPECT_FALSE(cpu.jammed);
  EXPECT_EQ(cpu.A, 0x11);
  EXPECT_EQ(cpu.X, 0x22);
  EXPECT_EQ(cpu.Y, 0x33);
  EXPECT_EQ(cpu.memory.ram[0x0123], 0x5A);
  EXPECT_EQ(cpu.memory.sram[0x10], 0x6B);
  EXPECT_EQ(cpu.ppu.oam[3], oamByte);
  EXPECT_EQ(cpu.ppu.dot, dot);  // the PPU does not move
}

INSTANTIATE_TEST_SUITE_P(StackPointers, ResetTest,
                         ::testing::Values(ResetCase{0xFD, 0xFA}, ResetCase{0x01, 0xFE},
                                           ResetCase{0x02, 0xFF}, ResetCase{0x00, 0xFD}));

TEST(SchedulerTest, AJammedCpuFailsEveryCallAfterOneInstructionUntilReset) {
  NES nes;
  LoadNopSled(nes, {0x02}, "jam");  // KIL at $8000, NOPs after it
  CPU_interpreter& cpu = *nes.console;
  testlog::LogCapture log;

  EXPECT_FALSE(nes.RunFrame());
  EXPECT_EQ(log.Count("ERROR", "CPU Jammed."), 1);
  EXPECT_EQ(cpu.PC, 0x8001);
  EXPECT_EQ(cpu.apu.progress.load(), 0u);  // a jamming instruction is not counted

  // The flag stays: the next call runs one more instruction (a NOP) and fails again.
  EXPECT_FALSE(nes.RunFrame());
  EXPECT_EQ(log.Count("ERROR", "CPU Jammed."), 2);
  EXPECT_EQ(cpu.PC, 0x8002);
  EXPECT_FALSE(nes.RunInstruction());
  EXPECT_EQ(log.Count("ERROR", "CPU Jammed."), 3);
  EXPECT_EQ(cpu.PC, 0x8003);
  EXPECT_TRUE(cpu.jammed);

  nes.Reset();
  EXPECT_FALSE(cpu.jammed);
  EXPECT_EQ(cpu.PC, 0x8000);
}

TEST(SchedulerTest, WithoutAConsoleNothingRuns) {
  NES nes;
  EXPECT_FALSE(nes.RunFrame());
  EXPECT_FALSE(nes.RunInstruction());
  nes.Reset();
  EXPECT_EQ(nes.console, nullptr);
}

TEST(SchedulerTest, TheObservedFrameSeesEveryInstructionBeforeItRunsAndCanStopEarly) {
  NES nes;
  LoadNopSled(nes, {kNop}, "observed");
  struct Seen {
    std::vector<uint16_t> pcs;
    std::vector<uint64_t> cycles;
  } seen;
  ASSERT_TRUE(nes.RunFrame(
      [](void* context, const NES& n) {
        auto& s = *static_cast<Seen*>(context);
        if (s.pcs.size() == 5) return false;
        s.pcs.push_back(n.console->PC);
        s.cycles.push_back(n.cpuCycles);
        return true;
      },
      &seen));
  EXPECT_EQ(seen.pcs, (std::vector<uint16_t>{0x8000, 0x8001, 0x8002, 0x8003, 0x8004}));
  EXPECT_EQ(seen.cycles, (std::vector<uint64_t>{7, 9, 11, 13, 15}));
  EXPECT_EQ(nes.console->PC, 0x8005);
  EXPECT_EQ(nes.console->ppu.dot, 30u);  // the five NOPs' dots were paid before stopping
}

}  // namespace
