// The desktop program as the debugger's host: a breakpoint or a finished step pauses the game
// mid-frame with the reason in the log, and Run goes on with the rest of the frame.
#include <gtest/gtest.h>

#include <cstring>

#include "app/MenuIds.h"
#include "foundation/StringUtils.h"
#include "gui/Canvas.h"
#include "gui/Window.h"
#include "ppu/SystemPalette.h"
#include "support/DebuggedNES.h"
#include "support/TestPaths.h"
#include "tests/app/AppFixture.h"
#include "toolbox/DlgCPU.h"

namespace {

class DebuggerHost : public AppFixture {};

TEST_F(DebuggerHost, ABreakpointPausesMidFrameAndRunGoesOnWithTheSameFrame) {
  Load((testpaths::TestRomDir() / "debug_target.nes").string());
  NES& nes = app->nes;
  Debugger& debugger = app->debugger;
  std::string message;
  ASSERT_TRUE(debugger.Add("after_slow", message)) << message;
  ASSERT_FALSE(app->dlgCPU);

  int frames = 0;
  while (app->state == RunState::Running && frames < 20) {
    app->RunFrameStep();
    ++frames;
  }
  ASSERT_EQ(app->state, RunState::Paused);
  EXPECT_TRUE(nes.frame.inProgress);
  const uint16_t afterSlow = debugger.labels.Find("after_slow")->address;
  // The stop is explained where the user looks: the CPU toolbox opened by itself, panels filled.
  ASSERT_TRUE(app->dlgCPU);
  EXPECT_TRUE(app->menu.IsChecked(kMenuCPU));
  EXPECT_EQ(app->dlgCPU->status, FormatString("Break: execute $%04X (after_slow)", afterSlow));
  EXPECT_FALSE(app->dlgCPU->canvas->Find(app->dlgCPU->registersId)->widgets.empty());
  // Closed and opened again while the game stands there: filled at once, the entry still listed
  // once.
  Command(kMenuCPU);
  app->PumpEvents();
  ASSERT_FALSE(app->dlgCPU);
  Command(kMenuCPU);
  app->PumpEvents();
  ASSERT_TRUE(app->dlgCPU);
  EXPECT_FALSE(app->dlgCPU->canvas->Find(app->dlgCPU->registersId)->widgets.empty());
  EXPECT_FALSE(app->dlgCPU->canvas->Find(app->dlgCPU->disassemblyId)->widgets.empty());
  EXPECT_EQ(debugger.breakpoints.size(), 1u);
  EXPECT_EQ(nes.console->PC, afterSlow);
  EXPECT_NE(log.Text().find(FormatString("[INFO]\tBreak: execute $%04X (after_slow)\n", afterSlow)),
            std::string::npos)
      << log.Text();
  // Stopped while the picture is being drawn, a third of the way down.
  EXPECT_GT(nes.console->ppu.scanline, 20);
  EXPECT_LT(nes.console->ppu.scanline, 200);
  // The half-drawn frame was not refilled for showing: it equals that of a console run to the
  // same stop with a refill after each whole frame only, as the host does.
  DebuggedNES same;
  ASSERT_TRUE(same.LoadROM((testpaths::TestRomDir() / "debug_target.nes").string()));
  same.debugger.breakpoints = debugger.breakpoints;
  same.debugger.Changed();
  while (same.debugger.stop.reason == DebugStop::kNone) {
    ASSERT_TRUE(same.RunFrame());
    if (!same.frame.inProgress) {
      std::memset(same.console->ppu.frame_buffer, kEmptyFrameIndex,
                  sizeof same.console->ppu.frame_buffer);
    }
  }
  EXPECT_EQ(std::memcmp(same.console->ppu.frame_buffer, nes.console->ppu.frame_buffer,
                        sizeof same.console->ppu.frame_buffer),
            0);

  // Run: the frame is finished, and the next breakpoint hit pauses again.
  debugger.breakpoints.clear();
  debugger.Changed();
  app->state = RunState::Running;
  app->RunFrameStep();
  EXPECT_EQ(app->state, RunState::Running);
  EXPECT_FALSE(nes.frame.inProgress);
}

TEST_F(DebuggerHost, NextFrameStopsAtTheStartOfVerticalBlankBeforeTheNmiHandler) {
  Load((testpaths::TestRomDir() / "debug_target.nes").string());
  // Past the start-up's two waits for vertical blank: NMI is on from then.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(app->nes.RunFrame());
  app->state = RunState::Paused;
  const uint16_t nmi = app->debugger.labels.Find("nmi")->address;
  // From the middle of a frame, then from the stop itself (the handler's first instruction, not
  // yet run): each press goes to the next start of vertical blank, one frame further.
  for (int press = 0; press < 3; ++press) {
    SCOPED_TRACE(press);
    const uint64_t before = app->nes.framesRun;
    app->debugger.NextFrame(app->nes);
    ASSERT_TRUE(app->RunUntilStopped(3));
    EXPECT_EQ(app->state, RunState::Paused);
    EXPECT_EQ(app->nes.console->PC, nmi);
    EXPECT_EQ(app->nes.console->ppu.scanline, 241);
    // Dot 1 began it; the instruction under way and the NMI's 7 cycles came after: at most 14
    // cycles, 42 dots.
    EXPECT_LE(app->nes.console->ppu.dot, 43u);
    EXPECT_EQ(app->nes.framesRun, press == 0 ? before : before + 1);
    EXPECT_EQ(app->debugger.StopText(*app->nes.console),
              FormatString("Next frame: stepped to $%04X (nmi), line 241 dot %u", nmi,
                           app->nes.console->ppu.dot));
  }
  EXPECT_EQ(app->Machine(), &app->nes);
}

}  // namespace
