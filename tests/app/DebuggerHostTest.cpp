// The desktop program as the debugger's host: a breakpoint or a finished step pauses the game
// mid-frame with the reason in the log, and Run goes on with the rest of the frame.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/StringUtils.h"
#include "ppu/SystemPalette.h"
#include "support/TestPaths.h"
#include "tests/app/AppFixture.h"

namespace {

class DebuggerHost : public AppFixture {};

TEST_F(DebuggerHost, ABreakpointPausesMidFrameAndRunGoesOnWithTheSameFrame) {
  Load((testpaths::TestRomDir() / "debug_target.nes").string());
  NES& nes = app->nes;
  Breakpoint b;
  std::string error;
  ASSERT_TRUE(ParseBreakpoint("after_slow", nes.labels, b, error)) << error;
  nes.debugger.breakpoints.push_back(b);
  nes.debugger.Changed();

  int frames = 0;
  while (app->state == RunState::Running && frames < 20) {
    app->RunFrameStep();
    ++frames;
  }
  ASSERT_EQ(app->state, RunState::Paused);
  EXPECT_TRUE(nes.frame.inProgress);
  const uint16_t afterSlow = nes.labels.Find("after_slow")->address;
  EXPECT_EQ(nes.console->PC, afterSlow);
  EXPECT_NE(log.Text().find(FormatString("[INFO]\tBreak: execute $%04X (after_slow)\n", afterSlow)),
            std::string::npos)
      << log.Text();
  // Stopped while the picture is being drawn, a third of the way down.
  EXPECT_GT(nes.console->ppu.scanline, 20);
  EXPECT_LT(nes.console->ppu.scanline, 200);
  // The half-drawn frame was not refilled for showing: it equals that of a console run to the
  // same stop with a refill after each whole frame only, as the host does.
  NES same;
  ASSERT_TRUE(same.LoadROM((testpaths::TestRomDir() / "debug_target.nes").string()));
  same.debugger.breakpoints = nes.debugger.breakpoints;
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
  nes.debugger.breakpoints.clear();
  nes.debugger.Changed();
  app->state = RunState::Running;
  app->RunFrameStep();
  EXPECT_EQ(app->state, RunState::Running);
  EXPECT_FALSE(nes.frame.inProgress);
}

TEST_F(DebuggerHost, NextFrameRunsToTheFramesEndAndStaysPaused) {
  Load((testpaths::TestRomDir() / "debug_target.nes").string());
  app->state = RunState::Paused;
  const uint64_t before = app->nes.framesRun;
  ASSERT_TRUE(app->RunToFrameEnd());
  EXPECT_EQ(app->nes.framesRun, before + 1);
  EXPECT_EQ(app->state, RunState::Paused);
  EXPECT_EQ(app->Machine(), &app->nes);
}

}  // namespace
