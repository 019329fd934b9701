// Looking never touches: each toolbox's refresh, on a paused game whose PPU and pad hold state a
// careless read would lose, leaves the whole console as it was (tests/support/ConsoleSnapshot.h).
// The disassembly once read PPU and pad registers when its lines reached $2000-$3FFF or $4016;
// PCs there are among the cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ConsoleSnapshot.h"
#include "toolbox/DlgCPU.h"
#include "toolbox/DlgChips.h"
#include "toolbox/DlgMemory.h"
#include "toolbox/DlgNametable.h"
#include "toolbox/DlgOAM.h"
#include "toolbox/DlgPalette.h"
#include "toolbox/DlgPatterntable.h"
#include "toolbox/DlgProfiler.h"
#include "toolbox/DlgRAM.h"

namespace {

using ToolboxRefresh = AppFixture;

}  // namespace

TEST_F(ToolboxRefresh, NoToolboxChangesTheConsoleItShows) {
  apptest::WriteTestRom(ntscRom, {.sound = true});
  Load(ntscRom);
  for (int menu : {kMenuCPU, kMenuRAM, kMenuOAM, kMenuPalette, kMenuNametable, kMenuPatterntable,
                   kMenuMemory, kMenuEvents, kMenuChips, kMenuProfiler})
    Command(menu);
  for (int frame = 0; frame < 3; ++frame) app->RunFrameStep();
  Command(kMenuPause);
  ASSERT_EQ(app->state, RunState::Paused);

  CPU_interpreter& cpu = *app->nes.console;
  cpu.ppu.vblank = true;  // a PPUSTATUS read would clear these two
  cpu.ppu.loopy_w = true;
  cpu.ppu.loopy_v = 0x2345;  // a PPUDATA read would move these two
  cpu.ppu.read_buffer = 0x5A;
  cpu.memory.controllerShift = 3;  // a $4016 read would move it
  cpu.memory.ramLock[0x10] = 1;
  cpu.memory.ram[0x1FF] = 0x77;  // in the stack view

  const struct {
    const char* name;
    std::function<void()> refresh;
  } views[] = {
      {"nametable", [&] { app->dlgNametable->Refresh(); }},
      {"pattern table", [&] { app->dlgPatterntable->Refresh(); }},
      {"OAM", [&] { app->dlgOAM->Refresh(); }},
      {"palette", [&] { app->dlgPalette->Refresh(); }},
      {"RAM", [&] { app->dlgRAM->Refresh(); }},
      {"CPU", [&] { app->dlgCPU->Refresh(); }},
      {"Profiler", [&] { app->dlgProfiler->Refresh(); }},
      {"Memory, every space",
       [&] {
         for (int s = 0; s < kMemorySpaceCount; ++s) {
           app->dlgMemory->SelectSpace(static_cast<MemorySpace>(s));
           app->dlgMemory->Refresh();
         }
       }},
      {"Chips, every line",
       [&] {
         app->dlgChips->Refresh();
         app->dlgChips->KeyDown(SDLK_END);
       }},
      {"all, as the host refreshes them", [&] { app->RefreshToolboxes(); }},
  };
  // PRG, work RAM with the stack page, cartridge RAM, a disassembly that wraps past $FFFF, and
  // ones over the PPU registers and the pad port.
  for (uint16_t pc : {0xC000, 0x0100, 0x6000, 0xFFF0, 0x2000, 0x3FF8, 0x4010}) {
    cpu.PC = pc;
    cpu.SP = pc == 0x0100 ? 0xFA : 0xFD;  // the stack view also reads past $01FF
    for (const auto& view : views) {
      const consolesnapshot::Snapshot before(cpu, app->nes.cpuCycles);
      view.refresh();
      EXPECT_EQ(before.Difference(app->nes.console, app->nes.cpuCycles), "")
          << view.name << " with PC $" << std::hex << pc;
    }
  }
}
