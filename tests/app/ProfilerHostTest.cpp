// The Profiler toolbox inside the host: opened from the Debug menu it makes the debugger count,
// it is refreshed with the other views as frames run, clicks and the wheel reach it by its window
// ID, it moves to a newly loaded console, and closing its window stops the counting.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "support/TestPaths.h"
#include "tests/app/AppFixture.h"
#include "toolbox/DlgCPU.h"
#include "toolbox/DlgProfiler.h"

namespace {

using ProfilerHost = AppFixture;

std::string TargetRom() {
  return (testpaths::TestRomDir() / "profile_target.nes").string();
}

// A left click (press and release) at the middle of a rectangle of a window.
void Click(uint32_t window, const SDL_Rect& rect) {
  const int x = rect.x + rect.w / 2;
  const int y = rect.y + rect.h / 2;
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, window, x, y, SDL_BUTTON_LEFT);
  apptest::PushMouseButton(SDL_MOUSEBUTTONUP, window, x, y, SDL_BUTTON_LEFT);
}

const ProfileRow* Find(const DlgProfiler& dlg, const std::string& name) {
  for (const ProfileRow& row : dlg.rows)
    if (row.name == name) return &row;
  return nullptr;
}

}  // namespace

TEST_F(ProfilerHost, CountsWhileOpenAndAnswersItsOwnWindowsEvents) {
  EXPECT_FALSE(app->debugger.Profiling());
  Command(kMenuProfiler);
  ASSERT_TRUE(app->dlgProfiler);
  EXPECT_TRUE(app->menu.IsChecked(kMenuProfiler));
  EXPECT_TRUE(app->debugger.Profiling());
  EXPECT_STREQ(SDL_GetWindowTitle(app->dlgProfiler->view.window), "Velmora - Profiler");
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox Profiler created"), 1);

  // Opened before any game: it moves to the console the load builds.
  const auto before = app->dlgProfiler;
  Load(TargetRom());
  ASSERT_TRUE(app->dlgProfiler);
  EXPECT_NE(app->dlgProfiler, before);
  DlgProfiler& dlg = *app->dlgProfiler;
  EXPECT_EQ(dlg.view.console, app->nes.console);
  EXPECT_TRUE(app->debugger.Profiling());

  // Refreshed with the other views after paced frames, without any event.
  for (int frame = 0; frame < 5; ++frame) app->RunFrameStep();
  const ProfileRow* outer = Find(dlg, "outer");
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->calls, 20u);
  EXPECT_EQ(outer->inclusive, 20u * 2038);
  EXPECT_EQ(dlg.TextRow(DlgProfiler::kFirstTableRow).find(" (main)"), 0u);

  Command(kMenuPause);
  ASSERT_EQ(app->state, RunState::Paused);
  const uint32_t window = dlg.sdlWindowId;
  ASSERT_NE(window, 0u);
  ASSERT_NE(window, mainID);

  // A click on a header sorts by it; the same place in the main window does nothing to it.
  const SDL_Rect calls = dlg.HeaderRect(ProfileColumn::kCalls);
  Click(mainID, calls);
  app->PumpEvents();
  EXPECT_EQ(dlg.sortColumn, ProfileColumn::kInclusive);
  Click(window, calls);
  app->PumpEvents();
  EXPECT_EQ(dlg.sortColumn, ProfileColumn::kCalls);
  ASSERT_FALSE(dlg.rows.empty());
  EXPECT_EQ(dlg.rows[0].name, "inner");
  Click(window, calls);
  app->PumpEvents();
  EXPECT_TRUE(dlg.sortReversed);
  EXPECT_EQ(dlg.rows[0].name, "(main)");

  // The wheel towards the user scrolls down, here and nowhere else.
  apptest::PushMouseWheel(window, -1);
  apptest::PushMouseWheel(mainID, -1);
  app->PumpEvents();
  EXPECT_EQ(dlg.firstRow, static_cast<size_t>(DlgProfiler::kWheelRows));

  // Reset clears the counts; frames run after it are counted anew.
  Click(window, dlg.ResetRect());
  app->PumpEvents();
  EXPECT_EQ(app->debugger.ProfiledCycles(), 0u);
  EXPECT_EQ(Find(dlg, "outer"), nullptr);
  EXPECT_EQ(dlg.firstRow, 0u);
  Command(kMenuPause);
  ASSERT_EQ(app->state, RunState::Running);
  for (int frame = 0; frame < 3; ++frame) app->RunFrameStep();
  const ProfileRow* nmi = Find(dlg, "nmi [NMI]");
  ASSERT_NE(nmi, nullptr);
  // The first frame after the pause refreshes nothing, each paced one after it does: the last
  // refresh saw the three handlers entered since (the one open at the reset counts no call).
  EXPECT_EQ(nmi->calls, 3u);
  EXPECT_GT(dlg.totalCycles, 0u);

  // Closing its window closes it, clears the mark and ends the counting (and its cost).
  apptest::PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
  app->PumpEvents();
  EXPECT_FALSE(app->dlgProfiler);
  EXPECT_FALSE(app->menu.IsChecked(kMenuProfiler));
  EXPECT_FALSE(app->debugger.Profiling());
  EXPECT_FALSE(app->debugger.Active());
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox Profiler destroyed."), 1);
}

// The CPU toolbox's call stack and the profiler share the debugger's call tracking: closing one
// leaves the other's.
TEST_F(ProfilerHost, TheCpuToolboxAndTheProfilerShareCallTracking) {
  Load(TargetRom());
  Command(kMenuCPU);
  Command(kMenuProfiler);
  EXPECT_TRUE(app->debugger.TrackingCalls());
  Command(kMenuCPU);
  EXPECT_TRUE(app->debugger.TrackingCalls());
  EXPECT_TRUE(app->debugger.Profiling());
  Command(kMenuCPU);
  Command(kMenuProfiler);
  EXPECT_FALSE(app->debugger.Profiling());
  EXPECT_TRUE(app->debugger.TrackingCalls());
  apptest::PushWindowEvent(app->dlgCPU->sdlWindowId, SDL_WINDOWEVENT_CLOSE);
  app->PumpEvents();
  EXPECT_FALSE(app->dlgCPU);
  EXPECT_FALSE(app->debugger.TrackingCalls());
  EXPECT_FALSE(app->debugger.Active());
}
