// Memory::Peek, the read of debuggers and views: what a read would give where that has no
// effects, a placeholder where a read would change the machine, and never a change of state.
#include <gtest/gtest.h>

#include <string>

#include "console/NES.h"
#include "support/TestPaths.h"
#include "tests/support/ConsoleSnapshot.h"

namespace {

TEST(Peek, GivesMemoryAsReadAndLeavesEveryRegisterAlone) {
  NES nes;
  ASSERT_TRUE(nes.LoadROM((testpaths::TestRomDir() / "debug_target.nes").string()));
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(nes.RunFrame());
  CPU_interpreter& cpu = *nes.console;
  Memory& memory = cpu.memory;
  // State that a careless read would lose.
  cpu.ppu.vblank = true;
  cpu.ppu.loopy_w = true;
  cpu.ppu.loopy_v = 0x2345;
  cpu.ppu.read_buffer = 0x5A;
  memory.controller = 0x81;
  memory.controllerShift = 3;
  memory.controller2 = 0x42;
  memory.controller2Shift = 5;
  memory.ram[0x0123] = 0x42;
  memory.sram[0x0456] = 0x24;

  struct Case {
    const char* region;
    uint16_t address;
    int expected;  // -1: what Read gives (checked on a copy of the console)
  };
  const Case cases[] = {
      {"work RAM", 0x0123, 0x42},
      {"work RAM mirror", 0x1923, 0x42},
      {"PPUSTATUS", 0x2002, Memory::kPeekPlaceholder},
      {"PPUDATA", 0x2007, Memory::kPeekPlaceholder},
      {"PPU mirror", 0x3FFA, Memory::kPeekPlaceholder},
      {"OAMDATA", 0x2004, Memory::kPeekPlaceholder},
      {"APU pulse", 0x4000, Memory::kPeekPlaceholder},
      {"APU noise", 0x400E, Memory::kPeekPlaceholder},
      {"sprite DMA", 0x4014, Memory::kPeekPlaceholder},
      {"APU status", 0x4015, Memory::kPeekPlaceholder},
      {"pad port", 0x4016, Memory::kPeekPlaceholder},
      {"second pad port, frame counter", 0x4017, Memory::kPeekPlaceholder},
      {"nothing there", 0x5000, Memory::kPeekPlaceholder},
      {"cartridge RAM", 0x6456, 0x24},
      {"switched PRG", 0x8000, -1},
      {"fixed PRG", 0xC004, -1},
      {"vector", 0xFFFD, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region);
    const consolesnapshot::Snapshot before(cpu, nes.cpuCycles);
    const uint8_t peeked = memory.Peek(c.address);
    EXPECT_EQ(before.Difference(nes.console, nes.cpuCycles), "");
    if (c.expected >= 0) {
      EXPECT_EQ(peeked, c.expected);
    } else {
      EXPECT_EQ(peeked, memory.Read(c.address, static_cast<uint8_t>(c.address >> 13)));
    }
  }
  // The register reads the placeholder stands for would have changed these.
  EXPECT_TRUE(cpu.ppu.vblank);
  EXPECT_TRUE(cpu.ppu.loopy_w);
  EXPECT_EQ(cpu.ppu.loopy_v, 0x2345);
  EXPECT_EQ(cpu.ppu.read_buffer, 0x5A);
  EXPECT_EQ(memory.controllerShift, 3);
  EXPECT_EQ(memory.controller2Shift, 5);
}

// Without a board, or with a board without PRG data, a peek is the placeholder and logs nothing.
TEST(Peek, NoBoardOrNoPrgGivesThePlaceholder) {
  CPU_interpreter cpu;
  EXPECT_EQ(cpu.memory.Peek(0x8000), Memory::kPeekPlaceholder);
  EXPECT_EQ(cpu.memory.Peek(0xFFFF), Memory::kPeekPlaceholder);
}

}  // namespace
