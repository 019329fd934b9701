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
