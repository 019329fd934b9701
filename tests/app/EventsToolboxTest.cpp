// The Events toolbox inside the host, through real SDL events on the dummy driver: opened from
// the menu it switches recording on (closed, off), it follows a load, the pointer over a mark
// names its events, a toggle hides a kind, and a click on a mark shows its instruction in the CPU
// toolbox's code view.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "debug/EventList.h"
#include "foundation/StringUtils.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPaths.h"
#include "toolbox/DlgCPU.h"
#include "toolbox/DlgEvents.h"

namespace {

using EventsToolbox = AppFixture;

std::string EventsRom() {
  return (testpaths::TestRomDir() / "frame_events.nes").string();
}

// Runs whole frames the way the main loop does, refreshing the toolboxes after each.
void RunFrames(Application& app, int frames) {
  for (int i = 0; i < frames; ++i) {
    ASSERT_TRUE(app.nes.RunFrame());
    app.refreshDue = true;
    app.RefreshToolboxes();
  }
}

// A left click at (x, y) of the window, handled at once.
void ClickAt(Application& app, uint32_t window, int x, int y) {
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, window, x, y, SDL_BUTTON_LEFT);
  apptest::PushMouseButton(SDL_MOUSEBUTTONUP, window, x, y, SDL_BUTTON_LEFT);
  app.PumpEvents();
}

const FrameEvent* FindEvent(const std::vector<FrameEvent>& events, EventKind kind) {
  for (const FrameEvent& e : events)
    if (e.kind == kind) return &e;
  return nullptr;
}

}  // namespace

TEST_F(EventsToolbox, OpenItRecordsClosedNothingIsRecorded) {
  Load(EventsRom());
  EXPECT_FALSE(app->debugger.RecordingEvents());
  EXPECT_EQ(app->nes.console->memory.events, nullptr);
  RunFrames(*app, 2);

  Command(kMenuEvents);
  ASSERT_TRUE(app->dlgEvents);
  EXPECT_TRUE(app->menu.IsChecked(kMenuEvents));
  EXPECT_NE(log.Text().find("Toolbox Events created"), std::string::npos);
  EXPECT_EQ(app->dlgEvents->Title(), "Velmora - Events");
  EXPECT_TRUE(app->debugger.RecordingEvents());
  RunFrames(*app, 3);
  EXPECT_FALSE(app->debugger.Events().LastFrame().empty());
  EXPECT_EQ(app->dlgEvents->PanelRow(0).rfind("Frame 5: ", 0), 0u) << app->dlgEvents->PanelRow(0);

  // Closing the game closes the toolboxes; one opened with no game is re-created on the console
  // a load builds, and records it.
  Command(kMenuClose);
  EXPECT_FALSE(app->dlgEvents);
  EXPECT_FALSE(app->debugger.RecordingEvents());
  Command(kMenuEvents);
  const auto before = app->dlgEvents;
  ASSERT_TRUE(before);
  Load(EventsRom());
  ASSERT_TRUE(app->dlgEvents);
  EXPECT_NE(app->dlgEvents, before);
  EXPECT_EQ(app->dlgEvents->console, app->nes.console);
  EXPECT_EQ(app->nes.console->memory.events, &app->debugger.Events());

  Command(kMenuEvents);
  EXPECT_FALSE(app->dlgEvents);
  EXPECT_NE(log.Text().find("Toolbox Events destroyed."), std::string::npos);
  EXPECT_FALSE(app->debugger.RecordingEvents());
  EXPECT_EQ(app->nes.console->memory.events, nullptr);

  // Closed by its window's close button, the same.
  Command(kMenuEvents);
  ASSERT_TRUE(app->dlgEvents);
  EXPECT_TRUE(app->debugger.RecordingEvents());
  apptest::PushWindowEvent(app->dlgEvents->sdlWindowId, SDL_WINDOWEVENT_CLOSE);
  app->PumpEvents();
  EXPECT_FALSE(app->dlgEvents);
  EXPECT_FALSE(app->menu.IsChecked(kMenuEvents));
  EXPECT_FALSE(app->debugger.RecordingEvents());
  EXPECT_EQ(app->nes.console->memory.events, nullptr);
}

TEST_F(EventsToolbox, HoverNamesTheEventsTogglesHideAKindAndAClickShowsTheCode) {
  Load(EventsRom());
  Command(kMenuEvents);
  ASSERT_TRUE(app->dlgEvents);
  DlgEvents& dlg = *app->dlgEvents;
  RunFrames(*app, 8);  // past the ROM's setup
  app->state = RunState::Paused;

  // The IRQ's mark at line 119, dot 260.
  const std::vector<FrameEvent> shown = dlg.ShownEvents();
  const FrameEvent* irq = FindEvent(shown, EventKind::kIrq);
  ASSERT_NE(irq, nullptr) << [&] {
    std::string all;
    for (const FrameEvent& e : shown) all += EventCsvLine(0, e);
    return all;
  }();
  const SDL_Point at = dlg.MarkPoint(irq->line, irq->dot);
  apptest::PushMouseMotion(dlg.sdlWindowId, at.x, at.y);
  app->PumpEvents();
  EXPECT_NE(dlg.Title().find("IRQ to $"), std::string::npos) << dlg.Title();
  EXPECT_NE(dlg.Title().find("line 119 dot 260"), std::string::npos) << dlg.Title();
  EXPECT_NE(dlg.PanelRow(1).find("IRQ to $"), std::string::npos) << dlg.PanelRow(1);

  // The NMI and vertical blank marks lie within reach of each other: both are listed.
  const FrameEvent* nmi = FindEvent(shown, EventKind::kNmi);
  ASSERT_NE(nmi, nullptr);
  const SDL_Point nmiAt = dlg.MarkPoint(nmi->line, nmi->dot);
  apptest::PushMouseMotion(dlg.sdlWindowId, nmiAt.x, nmiAt.y);
  app->PumpEvents();
  std::string panel;
  for (int row = 1; row < DlgEvents::kPanelRows; ++row) panel += dlg.PanelRow(row) + "\n";
  EXPECT_NE(panel.find("NMI to $"), std::string::npos) << panel;
  EXPECT_NE(panel.find("VBlank set, line 241 dot 1"), std::string::npos) << panel;
  EXPECT_NE(dlg.Title().find("more)"), std::string::npos) << dlg.Title();

  // The IRQ toggle hides its marks; a second click brings them back.
  const SDL_Rect toggle = dlg.ToggleRect(EventKind::kIrq);
  ClickAt(*app, dlg.sdlWindowId, toggle.x + 2, toggle.y + 2);
  EXPECT_EQ(FindEvent(dlg.ShownEvents(), EventKind::kIrq), nullptr);
  EXPECT_TRUE(dlg.EventsAt(at.x, at.y).empty());
  ClickAt(*app, dlg.sdlWindowId, toggle.x + 2, toggle.y + 2);
  ASSERT_NE(FindEvent(dlg.ShownEvents(), EventKind::kIrq), nullptr);

  // A click on the split's PPUSCROLL write opens the CPU toolbox with that instruction on top.
  std::optional<FrameEvent> split;
  for (const FrameEvent& e : dlg.ShownEvents())
    if (e.kind == EventKind::kPpuWrite && e.address == 0x2005 && e.line == 50) split = e;
  ASSERT_TRUE(split.has_value());
  const FrameEvent splitWrite = *split;
  const SDL_Point splitAt = dlg.MarkPoint(splitWrite.line, splitWrite.dot);
  EXPECT_FALSE(app->dlgCPU);
  ClickAt(*app, dlg.sdlWindowId, splitAt.x, splitAt.y);
  ASSERT_TRUE(app->dlgCPU);
  ASSERT_FALSE(app->dlgCPU->codeLines.empty());
  EXPECT_EQ(app->dlgCPU->codeLines.front(), splitWrite.pc);
}

// Stopped in the middle of a frame, the view shows the frame so far and says where it stands.
TEST_F(EventsToolbox, AStopInTheMiddleOfAFrameShowsTheFrameSoFar) {
  Load(EventsRom());
  Command(kMenuEvents);
  RunFrames(*app, 8);
  const uint16_t irq = app->nes.console->memory.Peek(0xFFFE) |
                       app->nes.console->memory.Peek(0xFFFF) << 8;
  std::string message;
  ASSERT_TRUE(app->debugger.Add(FormatString("x:%04X", irq), message)) << message;
  ASSERT_TRUE(app->RunUntilStopped(2));
  ASSERT_TRUE(app->nes.frame.inProgress);
  app->dlgEvents->Refresh();
  EXPECT_EQ(app->dlgEvents->PanelRow(0).rfind("The frame so far, to line 119 dot ", 0), 0u)
      << app->dlgEvents->PanelRow(0);
  const std::vector<FrameEvent> shown = app->dlgEvents->ShownEvents();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().kind, EventKind::kIrq);
  EXPECT_EQ(FindEvent(shown, EventKind::kSpriteOverflow), nullptr);  // line 149 is still to come
}
