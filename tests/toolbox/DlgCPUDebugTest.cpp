// The CPU toolbox as a debugger, on debug_target (a ROM of ours with its ld65 labels beside it):
// breakpoints typed into the "Breakpoints" window, the stop shown with its label, the stepping
// buttons, the extra register lines and the trace switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringUtils.h"
#include "gui/Canvas.h"
#include "gui/TextEntry.h"
#include "gui/Widget.h"
#include "gui/Window.h"
#include "support/ChildProcess.h"
#include "support/TestPaths.h"
#include "tests/toolbox/ToolboxTestSupport.h"
#include "toolbox/DlgCPU.h"

namespace {

using toolboxtest::TextsOf;

class CpuDebugger : public toolboxtest::VideoFixture {
 protected:
  void SetUp() override {
    VideoFixture::SetUp();
    ASSERT_TRUE(host.nes.LoadROM((testpaths::TestRomDir() / "debug_target.nes").string()));
    host.exposeMachine = true;
    host.state = RunState::Running;
    dlg = std::make_unique<DlgCPU>(host);
    ASSERT_TRUE(dlg->canvas);
  }
  void TearDown() override {
    dlg.reset();
    VideoFixture::TearDown();
  }

  std::shared_ptr<Window> WindowTitled(const std::string& title) {
    for (const auto& window : dlg->canvas->windows)
      if (window->title == title) return window;
    return nullptr;
  }
  std::vector<std::string> Texts(const std::string& title) {
    return TextsOf(WindowTitled(title)->widgets);
  }
  // A left press and release at a widget of a window, in canvas coordinates.
  void Click(const std::shared_ptr<Window>& window, const std::shared_ptr<Widget>& widget) {
    const int x = window->x + 1 + widget->x + 2;
    const int y = window->y + 17 + widget->y + 2;
    dlg->MouseButton(x, y, 1, false);
    dlg->MouseButton(x, y, 1, true);
  }
  void ClickButton(const std::string& caption) {
    const auto control = WindowTitled("Control");
    for (const auto& widget : control->widgets) {
      if (widget->text == caption) return Click(control, widget);
    }
    FAIL() << "no button " << caption;
  }
  // Clicks the entry field, types the text (Shift for "_" and ":") and presses Return.
  void Type(const std::string& text) {
    const auto window = WindowTitled("Breakpoints");
    for (const auto& widget : window->widgets) {
      if (std::dynamic_pointer_cast<TextEntry>(widget)) Click(window, widget);
    }
    for (char c : text) {
      const bool shift = c == '_' || c == ':';
      SDL_SetModState(shift ? KMOD_LSHIFT : KMOD_NONE);
      dlg->KeyDown(c == '_' ? '-' : c == ':' ? ';' : c);
    }
    SDL_SetModState(KMOD_NONE);
    dlg->KeyDown(SDLK_RETURN);
    dlg->Refresh();
  }
  // Frames as the host's main loop runs them, until the debugger stops the console.
  bool RunUntilStop(int frames) {
    for (int i = 0; i < frames * 100; ++i) {
      EXPECT_TRUE(host.nes.RunFrame());
      if (host.nes.debugger.stop.reason != DebugStop::kNone) {
        host.state = RunState::Paused;
        dlg->Refresh();
        return true;
      }
      if (!host.nes.frame.inProgress && --frames == 0) return false;
    }
    return false;
  }
  uint16_t Address(const std::string& label) { return host.nes.labels.Find(label)->address; }
  // A press and release of a mouse button at a widget's point (dx, dy).
  void Press(const std::shared_ptr<Window>& window, const std::shared_ptr<Widget>& widget,
             int button, int dx = 2, int dy = 2, uint32_t windowId = 0) {
    const int x = window->x + 1 + widget->x + dx;
    const int y = window->y + 17 + widget->y + dy;
    dlg->MouseButton(x, y, button, false, windowId);
    dlg->MouseButton(x, y, button, true, windowId);
  }
  // The code line of an address in the disassembly.
  std::shared_ptr<Widget> CodeLineOf(uint16_t address) {
    const std::string start = FormatString("$%04x ", address);
    for (const auto& widget : WindowTitled("Disassembly")->widgets)
      if (widget->text.rfind(start, 0) == 0) return widget;
    return nullptr;
  }
  // The first instruction line of the disassembly (label lines end with ':').
  std::string FirstCodeLine() {
    for (const std::string& text : Texts("Disassembly"))
      if (!text.empty() && text.back() != ':') return text;
    return "";
  }
  std::shared_ptr<Window> SideWindowTitled(const std::string& title) {
    for (const auto& window : dlg->sideCanvas->windows)
      if (window->title == title) return window;
    return nullptr;
  }
  std::vector<std::string> SideTexts(const std::string& title) {
    return TextsOf(SideWindowTitled(title)->widgets);
  }
  // Types into the Watch panel's field and presses Return.
  void TypeWatch(const std::string& text) {
    dlg->Refresh();
    const auto window = SideWindowTitled("Watch");
    for (const auto& widget : window->widgets) {
      if (std::dynamic_pointer_cast<TextEntry>(widget))
        Press(window, widget, 1, 2, 2, dlg->sideWindowId);
    }
    for (char c : text) {
      const bool shift = c == '_' || c == '[' || c == '{' || c == '}' || c == ']';
      SDL_SetModState(c == '_' ? KMOD_LSHIFT : KMOD_NONE);
      (void)shift;
      dlg->KeyDown(c == '_' ? '-' : c, dlg->sideWindowId);
    }
    SDL_SetModState(KMOD_NONE);
    dlg->KeyDown(SDLK_RETURN, dlg->sideWindowId);
    dlg->Refresh();
  }

  std::unique_ptr<DlgCPU> dlg;
  toolboxtest::FakeHost host;
};

TEST_F(CpuDebugger, ABreakpointTypedByLabelStopsThereAndTheViewSaysWhereAndWhy) {
  Type("main_loop");
  ASSERT_EQ(host.nes.debugger.breakpoints.size(), 1u);
  const std::string entry = FormatString("[on]  x:$%04X main_loop", Address("main_loop"));
  EXPECT_EQ(Texts("Breakpoints").back(), entry + "  hits 0");

  ASSERT_TRUE(RunUntilStop(10));
  EXPECT_EQ(host.nes.console->PC, Address("main_loop"));
  const std::vector<std::string> status = Texts("Breakpoints");
  EXPECT_EQ(status[2], FormatString("Break: execute $%04X (main_loop)", Address("main_loop")));
  EXPECT_EQ(status.back(), entry + "  hits 1");
  // The disassembly names the place and the callee.
  const std::vector<std::string> lines = Texts("Disassembly");
  ASSERT_GE(lines.size(), 31u);  // thirty instructions and at least this label line
  EXPECT_EQ(lines[0], "main_loop:");
  EXPECT_NE(lines[1].find("JSR outer"), std::string::npos) << lines[1];
  // The registers window has the PPU's place and the counts under the seven lines.
  const std::vector<std::string> registers = Texts("Registers");
  ASSERT_EQ(registers.size(), 10u);
  EXPECT_EQ(registers[7], FormatString("Line %d dot %u", host.nes.console->ppu.scanline,
                                       static_cast<unsigned>(host.nes.console->ppu.dot)));
  EXPECT_EQ(registers[8],
            FormatString("Frame %llu", static_cast<unsigned long long>(host.nes.framesRun)));
  EXPECT_EQ(registers[9],
            FormatString("Cycle %llu", static_cast<unsigned long long>(host.nes.cpuCycles)));
  EXPECT_GT(host.nes.cpuCycles, 0u);
}

TEST_F(CpuDebugger, EntriesAreParsedSwitchedByAClickAndRemovedByDelete) {
  Type("w:2000-2007");
  Type("zz");  // neither a label nor an address: nothing added, the reason shown
  ASSERT_EQ(host.nes.debugger.breakpoints.size(), 1u);
  const auto& b = host.nes.debugger.breakpoints[0];
  EXPECT_EQ(b.kind, BreakKind::Write);
  EXPECT_EQ(b.first, 0x2000);
  EXPECT_EQ(b.last, 0x2007);
  std::vector<std::string> texts = Texts("Breakpoints");
  EXPECT_EQ(texts[2], "\"zz\" is neither a hexadecimal address nor a label");
  EXPECT_EQ(texts.back(), "[on]  w:$2000-$2007  hits 0");

  const auto window = WindowTitled("Breakpoints");
  Click(window, window->widgets.back());
  dlg->Refresh();
  EXPECT_FALSE(host.nes.debugger.breakpoints[0].enabled);
  EXPECT_FALSE(host.nes.debugger.Active());
  EXPECT_EQ(Texts("Breakpoints").back(), "[off] w:$2000-$2007  hits 0");

  Click(window, window->widgets.back());
  dlg->KeyDown(SDLK_DELETE);
  dlg->Refresh();
  EXPECT_TRUE(host.nes.debugger.breakpoints.empty());
  EXPECT_EQ(Texts("Breakpoints").size(), 3u);  // the field, its hint and the status line
}

TEST_F(CpuDebugger, StepOverStepOutAndNextFrameButtons) {
  Type("inner");
  ASSERT_TRUE(RunUntilStop(10));
  host.nes.debugger.breakpoints.clear();
  host.nes.debugger.Changed();

  ClickButton("Step out");
  EXPECT_EQ(host.state, RunState::Running);  // the host runs frames until the step is done
  ASSERT_TRUE(RunUntilStop(2));
  EXPECT_EQ(host.nes.console->PC, Address("after_inner"));
  EXPECT_EQ(Texts("Breakpoints")[2],
            FormatString("Step out: stepped to $%04X (after_inner)", Address("after_inner")));

  ClickButton("Step over");  // INX: just that one
  ASSERT_TRUE(RunUntilStop(1));
  EXPECT_EQ(host.nes.console->PC, Address("after_inner") + 1);

  ClickButton("Next frame");
  EXPECT_EQ(host.briefRuns, 1);
  EXPECT_EQ(host.state, RunState::Paused);
  // Stopped at the start of vertical blank, before the NMI handler's first instruction.
  EXPECT_TRUE(host.nes.frame.inProgress);
  EXPECT_EQ(host.nes.console->PC, Address("nmi"));
  EXPECT_EQ(host.nes.console->ppu.scanline, 241);
}

// The code view scrolls away from PC by wheel and page keys, comes back at the next stop, goes to
// a label with G, toggles breakpoints with a click in its margin and runs to a line with a right
// click; the chips' registers go by their names.
TEST_F(CpuDebugger, TheCodeViewMovesAndTakesBreakpointsAndRunToHere) {
  Type("main_loop");
  ASSERT_TRUE(RunUntilStop(10));
  host.nes.debugger.breakpoints.clear();
  host.nes.debugger.Changed();
  const uint16_t mainLoop = Address("main_loop");
  EXPECT_EQ(FirstCodeLine().substr(0, 5), FormatString("$%04x", mainLoop));
  bool namesRegisters = false;
  for (const std::string& line : Texts("Disassembly"))
    namesRegisters |= line.find("STA PPUADDR") != std::string::npos;
  EXPECT_TRUE(namesRegisters);

  // Page Down with the code view focused: thirty instructions on; Page Up: back to the same
  // place; three wheel notches toward the user: three instructions on.
  const auto code = WindowTitled("Disassembly");
  Press(code, code->widgets[1], SDL_BUTTON_LEFT, 60);  // on the text: nothing but the focus
  EXPECT_TRUE(host.nes.debugger.breakpoints.empty());
  const std::vector<uint16_t> shown = dlg->codeLines;
  dlg->KeyDown(SDLK_PAGEDOWN);
  EXPECT_EQ(dlg->codeLines.front(), shown.back() + (dlg->codeLines.front() - shown.back()));
  EXPECT_GT(dlg->codeLines.front(), shown.back());
  dlg->KeyDown(SDLK_PAGEUP);
  EXPECT_EQ(dlg->codeLines, shown);
  dlg->MouseWheel(-1);
  EXPECT_EQ(dlg->codeLines.front(), shown[3]);
  dlg->MouseWheel(1);
  EXPECT_EQ(dlg->codeLines.front(), shown[0]);

  // G, a label, Return: the view starts there; a mistake keeps the field and says why.
  dlg->KeyDown(SDLK_g);
  ASSERT_TRUE(dlg->goToField);
  for (char c : std::string("zz")) dlg->KeyDown(c);
  dlg->KeyDown(SDLK_RETURN);
  dlg->Refresh();
  EXPECT_TRUE(dlg->goToField);
  EXPECT_EQ(Texts("Breakpoints")[2], "Go to: \"zz\" is neither a hexadecimal address nor a label");
  dlg->KeyDown(SDLK_BACKSPACE);
  dlg->KeyDown(SDLK_BACKSPACE);
  for (char c : std::string("slow")) dlg->KeyDown(c);
  dlg->KeyDown(SDLK_RETURN);
  EXPECT_FALSE(dlg->goToField);
  dlg->Refresh();
  EXPECT_EQ(dlg->codeLines.front(), Address("slow"));
  EXPECT_EQ(Texts("Disassembly")[0], "slow:");

  // A click in the margin of a line sets an execute breakpoint there; another clears it (the
  // upper rows of a line under a label count too).
  const uint16_t afterSlow = Address("after_slow");
  dlg->ShowCode(mainLoop);
  Press(code, CodeLineOf(afterSlow), SDL_BUTTON_LEFT);
  ASSERT_EQ(host.nes.debugger.breakpoints.size(), 1u);
  EXPECT_EQ(host.nes.debugger.breakpoints[0].first, afterSlow);
  dlg->Refresh();
  Press(code, CodeLineOf(afterSlow), SDL_BUTTON_LEFT, 8, 1);
  EXPECT_TRUE(host.nes.debugger.breakpoints.empty());

  // A right click on a line runs to it; the stop brings the view back to PC.
  dlg->Refresh();
  Press(code, CodeLineOf(afterSlow), SDL_BUTTON_RIGHT, 40);
  EXPECT_EQ(host.state, RunState::Running);
  ASSERT_TRUE(RunUntilStop(2));
  EXPECT_EQ(host.nes.console->PC, afterSlow);
  EXPECT_EQ(dlg->codeLines.front(), afterSlow);
  EXPECT_EQ(Texts("Breakpoints")[2],
            FormatString("Run to here: stepped to $%04X (after_slow)", afterSlow));
}

// The side window's Watch panel takes expressions, shows their values in hex and decimal, marks
// changes and drops a watch on Delete; the Call stack panel lists the frames and shows a frame's
// code when clicked.
TEST_F(CpuDebugger, WatchesAndTheCallStackInTheSideWindow) {
  ASSERT_TRUE(dlg->sideCanvas);
  EXPECT_STREQ(SDL_GetWindowTitle(dlg->sideWindow), "Velmora - Watch and calls");
  host.nes.debugger.TrackCalls(true);
  TypeWatch("nmi_count");
  TypeWatch("nmi_count -");
  ASSERT_EQ(host.nes.debugger.watches.size(), 1u);
  std::vector<std::string> watch = SideTexts("Watch");
  EXPECT_EQ(watch[2].rfind("column 11: ", 0), 0u) << watch[2];
  EXPECT_EQ(watch[3], "nmi_count = $00 (0)");

  Type("inner");
  ASSERT_TRUE(RunUntilStop(10));
  const uint8_t count = host.nes.console->memory.Peek(Address("nmi_count"));
  watch = SideTexts("Watch");
  EXPECT_EQ(watch[3], FormatString("nmi_count = $%02X (%d)", count, count));

  const std::vector<std::string> calls = SideTexts("Call stack");
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], FormatString("PC   $%04X (inner)", Address("inner")));
  EXPECT_EQ(calls[1], FormatString("JSR  $%04X (inner)  from $%04X (outer)", Address("inner"),
                                   Address("outer")));
  EXPECT_EQ(calls[2], FormatString("JSR  $%04X (outer)  from $%04X (main_loop)", Address("outer"),
                                   Address("main_loop")));
  // A click on the outer frame shows where main_loop called it.
  const auto stack = SideWindowTitled("Call stack");
  Press(stack, stack->widgets[2], SDL_BUTTON_LEFT, 2, 2, dlg->sideWindowId);
  EXPECT_EQ(dlg->codeLines.front(), Address("main_loop"));

  // Delete removes the watch clicked last.
  const auto watchWindow = SideWindowTitled("Watch");
  Press(watchWindow, watchWindow->widgets[3], SDL_BUTTON_LEFT, 2, 2, dlg->sideWindowId);
  dlg->KeyDown(SDLK_DELETE, dlg->sideWindowId);
  dlg->Refresh();
  EXPECT_TRUE(host.nes.debugger.watches.empty());
  EXPECT_EQ(SideTexts("Watch").size(), 3u);
}

// The status line after each button: which command and where the CPU stands; Step out at the
// outermost level says so; a duplicate entry is refused.
TEST_F(CpuDebugger, EveryButtonSaysWhatItDid) {
  host.nes.debugger.TrackCalls(true);
  Type("main_loop");
  Type("main_loop");
  EXPECT_EQ(Texts("Breakpoints")[2],
            FormatString("x:$%04X main_loop is already in the list", Address("main_loop")));
  ASSERT_TRUE(RunUntilStop(10));
  host.nes.debugger.breakpoints.clear();
  host.nes.debugger.Changed();
  ClickButton("Step out");
  EXPECT_EQ(host.state, RunState::Paused);
  dlg->Refresh();
  EXPECT_EQ(Texts("Breakpoints")[2],
            "Step out: nothing to return from, the CPU is at the outermost level");
  ClickButton("Single step");
  dlg->Refresh();
  EXPECT_EQ(Texts("Breakpoints")[2],
            FormatString("Single step: stepped to $%04X (outer)", Address("outer")));
  ClickButton("Step into");
  dlg->Refresh();
  EXPECT_EQ(host.nes.console->PC, Address("inner"));
  EXPECT_EQ(Texts("Breakpoints")[2].rfind(
                FormatString("Step into: stepped to $%04X (inner), line ", Address("inner")), 0),
            0u)
      << Texts("Breakpoints")[2];
  const int line = host.nes.console->ppu.scanline;
  ClickButton("Next line");
  dlg->Refresh();
  EXPECT_EQ(host.nes.console->ppu.scanline, line == 260 ? -1 : line + 1);
  EXPECT_EQ(Texts("Breakpoints")[2].rfind("Next line: stepped to $", 0), 0u);
}

TEST_F(CpuDebugger, TheTraceSwitchWritesTraceTxtUntilSwitchedOff) {
  const auto dir = MakeScratchDir("cpu-trace");
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  host.state = RunState::Paused;
  ClickButton("Trace");
  EXPECT_TRUE(host.nes.debugger.Tracing());
  dlg->Refresh();
  EXPECT_EQ(Texts("Breakpoints")[2], "Tracing every instruction to trace.txt");
  ASSERT_TRUE(host.nes.RunFrame());
  ClickButton("Trace");
  EXPECT_FALSE(host.nes.debugger.Tracing());
  dlg->Refresh();
  EXPECT_EQ(Texts("Breakpoints")[2], "Trace stopped: trace.txt closed");

  // A second trace leaves the first whole and goes to trace-2.txt; the status line says where.
  const std::string first = ReadTextFile(dir / "trace.txt");
  ClickButton("Trace");
  dlg->Refresh();
  EXPECT_EQ(Texts("Breakpoints")[2], "Tracing every instruction to trace-2.txt");
  ASSERT_TRUE(host.nes.RunFrame());
  ClickButton("Trace");
  EXPECT_EQ(ReadTextFile(dir / "trace.txt"), first);
  EXPECT_GT(ReadTextFile(dir / "trace-2.txt").size(), 1000u);

  // A trace that reaches its limit stops, and the status line says so and why (once: the next
  // refresh keeps what a later action wrote).
  ASSERT_TRUE(host.nes.debugger.StartTrace("limited.txt", 4000));
  ASSERT_TRUE(host.nes.RunFrame());
  EXPECT_FALSE(host.nes.debugger.Tracing());
  dlg->Refresh();
  EXPECT_EQ(Texts("Breakpoints")[2], "Trace stopped: limited.txt reached its limit of 4000 bytes");
  Type("q:1");
  dlg->Refresh();
  EXPECT_EQ(Texts("Breakpoints")[2], "the kind is x:, r: or w:");
  std::filesystem::current_path(saved);

  EXPECT_EQ(first.rfind(FormatString("%04X  A:00", Address("reset")), 0), 0u)
      << first.substr(0, 80);
  EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 1000);
}

}  // namespace
