// The snapshot the "looking never touches" checks rely on (tests/support/ConsoleSnapshot.h) must
// notice a change anywhere in the console; a part it skipped would let a view's side effect pass.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "console/NES.h"
#include "tests/support/ConsoleSnapshot.h"
#include "tests/support/RawProgram.h"

namespace {

// A console on board 4 (the board with the most registers) that has run a few frames.
NES RunningConsole() {
  NES nes;
  const std::vector<uint8_t> program = {0xE6, 0x10, 0x4C, 0x00, 0x80};  // INC $10; JMP $8000
  const rawprogram::Shape shape{4, 2, 2, 0, 0, 0};
  EXPECT_TRUE(nes.LoadROMFromMemory(rawprogram::BuildImage(shape, program.data(), program.size()),
                                    "snapshot"));
  for (int frame = 0; frame < 2; ++frame) nes.RunFrame();
  return nes;
}

}  // namespace

TEST(ConsoleSnapshot, AnUntouchedConsoleEqualsItsSnapshot) {
  NES nes = RunningConsole();
  const consolesnapshot::Snapshot before(*nes.console, nes.cpuCycles);
  EXPECT_EQ(before.Difference(nes.console, nes.cpuCycles), "");
}

TEST(ConsoleSnapshot, EveryPartOfTheConsoleIsCompared) {
  const struct {
    const char* field;  // the start of the difference reported
    std::function<void(CPU_interpreter&)> change;
  } cases[] = {
      {"cpu.A", [](CPU_interpreter& c) { ++c.A; }},
      {"cpu.PC", [](CPU_interpreter& c) { ++c.PC; }},
      {"memory.controllerShift", [](CPU_interpreter& c) { ++c.memory.controllerShift; }},
      {"memory.controller2", [](CPU_interpreter& c) { ++c.memory.controller2; }},
      {"memory.controller2Shift", [](CPU_interpreter& c) { ++c.memory.controller2Shift; }},
      {"ram[0x7FF]", [](CPU_interpreter& c) { ++c.memory.ram[0x7FF]; }},
      {"ramLock[0x12]", [](CPU_interpreter& c) { c.memory.ramLock[0x12] ^= 1; }},
      {"sram[0x1FFF]", [](CPU_interpreter& c) { ++c.memory.sram[0x1FFF]; }},
      {"ppu.vblank", [](CPU_interpreter& c) { c.ppu.vblank = !c.ppu.vblank; }},
      {"ppu.loopy_v", [](CPU_interpreter& c) { ++c.ppu.loopy_v; }},
      {"ppu.frame_start_v", [](CPU_interpreter& c) { ++c.ppu.frame_start_v; }},
      {"ppu.frame_start_x", [](CPU_interpreter& c) { ++c.ppu.frame_start_x; }},
      {"ppu.read_buffer", [](CPU_interpreter& c) { ++c.ppu.read_buffer; }},
      {"ppu.vram[0x2000]", [](CPU_interpreter& c) { ++c.ppu.vram[0x2000]; }},
      {"ppu.oam[0xFF]", [](CPU_interpreter& c) { ++c.ppu.oam[0xFF]; }},
      {"ppu.frame_buffer[0xF800]", [](CPU_interpreter& c) { ++c.ppu.frame_buffer[248 * 256]; }},
      {"apu.sequencerStep", [](CPU_interpreter& c) { c.apu.sequencerStep ^= 1; }},
      {"apu.channels[3].phase", [](CPU_interpreter& c) { ++c.apu.channels[3].phase; }},
      {"apu.channels[0].envelopeDivider",
       [](CPU_interpreter& c) { ++c.apu.channels[0].envelopeDivider; }},
      {"Mapper4.irq_latch", [](CPU_interpreter& c) { c.memory.Write(0xC000, 0x42); }},
      {"memory.dotsToEvent", [](CPU_interpreter& c) { ++c.memory.dotsToEvent; }},
  };
  for (const auto& c : cases) {
    NES nes = RunningConsole();
    const consolesnapshot::Snapshot before(*nes.console, nes.cpuCycles);
    c.change(*nes.console);
    EXPECT_EQ(before.Difference(nes.console, nes.cpuCycles).rfind(c.field, 0), 0u)
        << c.field << ": " << before.Difference(nes.console, nes.cpuCycles);
  }
}

TEST(ConsoleSnapshot, TheCycleCountIsCompared) {
  NES nes = RunningConsole();
  const consolesnapshot::Snapshot before(*nes.console, nes.cpuCycles);
  EXPECT_EQ(before.Difference(nes.console, nes.cpuCycles + 1).rfind("cpuCycles", 0), 0u);
}

// Every board the loader builds can be copied: the fuzz targets snapshot consoles on all of them,
// and a board the copy did not know would stop them.
TEST(ConsoleSnapshot, EveryBoardIsCopied) {
  const std::vector<uint8_t> program = {0xE6, 0x10, 0x4C, 0x00, 0x80};  // INC $10; JMP $8000
  for (size_t index = 0; index < std::size(inesfile::kBoards); ++index) {
    SCOPED_TRACE(static_cast<int>(inesfile::kBoards[index]));
    NES nes;
    const rawprogram::Shape shape{static_cast<uint8_t>(index), 2, 2, 0, 0, 0};
    ASSERT_TRUE(nes.LoadROMFromMemory(rawprogram::BuildImage(shape, program.data(), program.size()),
                                      "snapshot"));
    ASSERT_TRUE(nes.RunFrame());
    const consolesnapshot::Snapshot before(*nes.console, nes.cpuCycles);
    EXPECT_EQ(before.Difference(nes.console, nes.cpuCycles), "");
  }
}
