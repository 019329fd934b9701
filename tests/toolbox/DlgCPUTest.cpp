#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/Canvas.h"
#include "gui/TextRenderer.h"
#include "gui/Widget.h"
#include "gui/Window.h"
#include "support/LogCapture.h"
#include "tests/toolbox/ToolboxTestSupport.h"
#include "toolbox/DlgCPU.h"

namespace {

using toolboxtest::Colour;
using toolboxtest::TextsOf;

class CpuToolbox : public toolboxtest::VideoFixture {
 protected:
  void SetUp() override {
    VideoFixture::SetUp();
    host.nes.console = toolboxtest::MakeConsole();
    host.state = RunState::Running;
  }
  void TearDown() override {
    dlg.reset();
    VideoFixture::TearDown();
  }

  void Open() {
    dlg = std::make_unique<DlgCPU>(host);
    ASSERT_NE(dlg->window, nullptr);
    ASSERT_NE(dlg->renderer, nullptr);
    ASSERT_TRUE(dlg->canvas);
  }

  std::vector<std::string> Labels(int id) { return TextsOf(dlg->canvas->Find(id)->widgets); }

  // A left press and release on a button of the "Control" window, by its caption.
  void ClickButton(const std::string& caption) {
    std::shared_ptr<Window> control;
    for (const auto& window : dlg->canvas->windows)
      if (window->title == "Control") control = window;
    ASSERT_TRUE(control);
    for (const auto& widget : control->widgets) {
      if (widget->text != caption) continue;
      const int x = control->x + 1 + widget->x + 2;
      const int y = control->y + 17 + widget->y + 2;
      dlg->MouseButton(x, y, 1, false);
      dlg->MouseButton(x, y, 1, true);
      return;
    }
    FAIL() << "no button " << caption;
  }

  Colour Pixel(int x, int y) {
    return toolboxtest::PixelOf(SDL_GetWindowSurface(dlg->window), x, y);
  }

  // Pixels brighter than the window greys (text) in a canvas rectangle.
  int TextPixels(int x, int y, int w, int h) {
    int count = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) count += Pixel(i, j).r > 150;
    return count;
  }

  CPU_interpreter& cpu() { return *host.nes.console; }

  toolboxtest::FakeHost host;
  std::unique_ptr<DlgCPU> dlg;
};

}  // namespace

TEST_F(CpuToolbox, WindowLayoutAndLogLines) {
  testlog::LogCapture log;
  Open();
  EXPECT_STREQ(SDL_GetWindowTitle(dlg->window), "Velmora - CPU");
  int w = 0, h = 0;
  SDL_GetWindowSize(dlg->window, &w, &h);
  EXPECT_EQ(w, 576);
  EXPECT_EQ(h, 576);
  EXPECT_EQ(dlg->sdlWindowId, SDL_GetWindowID(dlg->window));
  EXPECT_EQ(TextRenderer::Instance().target, dlg->renderer);
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox CPU created"), 1);

  // The four windows of the CPU view where they always were; the debugger's fifth under the
  // disassembly.
  const auto& windows = dlg->canvas->windows;
  ASSERT_EQ(windows.size(), 5u);
  const struct {
    const char* title;
    int x, y, w, h;
  } layout[] = {{"Registers", 0, 0, 150, 150},
                {"Stack", 0, 150, 150, 200},
                {"Control", 0, 350, 150, 150},
                {"Disassembly", 150, 0, 400, 400},
                {"Breakpoints", 150, 400, 400, 176}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(windows[i]->title, layout[i].title);
    EXPECT_EQ(windows[i]->x, layout[i].x);
    EXPECT_EQ(windows[i]->y, layout[i].y);
    EXPECT_EQ(windows[i]->w, layout[i].w);
    EXPECT_EQ(windows[i]->h, layout[i].h);
  }
  EXPECT_EQ(dlg->canvas->Find(dlg->registersId), windows[0]);
  EXPECT_EQ(dlg->canvas->Find(dlg->stackId), windows[1]);
  EXPECT_EQ(dlg->canvas->Find(dlg->disassemblyId), windows[3]);
  EXPECT_EQ(TextsOf(windows[2]->widgets),
            (std::vector<std::string>{"Run", "Pause", "Single step", "Step into", "Step over",
                                      "Step out", "Next frame", "Next line", "Trace"}));
  EXPECT_EQ(windows[2]->widgets[2]->y, 45);

  dlg.reset();
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox CPU destroyed."), 1);
  EXPECT_EQ(TextRenderer::Instance().target, nullptr);
}

TEST_F(CpuToolbox, RegisterFlagAndStackLines) {
  Open();
  host.state = RunState::Paused;
  cpu().A = 0x1f;
  cpu().X = 0x02;
  cpu().Y = 0xa0;
  cpu().SP = 0xFD;
  cpu().PC = 0xC123;
  cpu().P = 0x24;
  for (int i = 0; i < 3; ++i) cpu().memory.ram[0x1FD + i] = static_cast<uint8_t>(0x10 + i);
  cpu().memory.ram[0x200] = 0x77;
  dlg->Refresh();
  EXPECT_EQ(Labels(dlg->registersId),
            (std::vector<std::string>{"A:  $1f", "X:  $02", "Y:  $a0", "SP: $fd", "PC: $c123",
                                      "P:  $24", "     I  "}));
  // Past $01FF the lines run on into $0200 and above.
  EXPECT_EQ(Labels(dlg->stackId),
            (std::vector<std::string>{"$01fd: $10", "$01fe: $11", "$01ff: $12", "$0200: $77",
                                      "$0201: $00", "$0202: $00", "$0203: $00", "$0204: $00",
                                      "$0205: $00", "$0206: $00"}));
  const auto registers = dlg->canvas->Find(dlg->registersId);
  EXPECT_EQ(registers->widgets[6]->x, 5);
  EXPECT_EQ(registers->widgets[6]->y, 95);
  EXPECT_EQ(dlg->canvas->Find(dlg->stackId)->widgets[9]->y, 140);

  cpu().P = 0xFF;
  cpu().SP = 0x00;
  dlg->Refresh();
  EXPECT_EQ(Labels(dlg->registersId)[6], "NV BDIZC");
  EXPECT_EQ(Labels(dlg->stackId)[0], "$0100: $00");

  // The first disassembly line is PC's.
  EXPECT_EQ(Labels(dlg->disassemblyId)[0].substr(0, 5), "$c123");
}

TEST_F(CpuToolbox, LabelsAreRebuiltOnlyWhilePaused) {
  Open();
  // Running: empty panels, frames and buttons only.
  dlg->Refresh();
  EXPECT_TRUE(Labels(dlg->registersId).empty());
  EXPECT_TRUE(Labels(dlg->stackId).empty());
  EXPECT_TRUE(Labels(dlg->disassemblyId).empty());
  EXPECT_EQ(TextPixels(6, 20, 140, 120), 0);

  host.state = RunState::Paused;
  cpu().A = 0x42;
  dlg->Refresh();
  EXPECT_EQ(Labels(dlg->registersId)[0], "A:  $42");
  EXPECT_GT(TextPixels(6, 20, 140, 120), 50);  // the register lines are drawn
  EXPECT_GT(TextPixels(156, 20, 390, 370), 500);

  // Running again: the last paused texts stay.
  host.state = RunState::Running;
  cpu().A = 0x43;
  dlg->Refresh();
  EXPECT_EQ(Labels(dlg->registersId)[0], "A:  $42");
  EXPECT_EQ(Labels(dlg->disassemblyId).size(), 30u);
  // Outside the four windows the canvas is cleared black.
  EXPECT_EQ(Pixel(570, 570), (Colour{0, 0, 0}));
}

TEST_F(CpuToolbox, ButtonsDriveTheHostsRunStateAndSound) {
  Open();
  cpu().PC = 0x8000;  // NOP everywhere
  ClickButton("Pause");
  EXPECT_EQ(host.state, RunState::Paused);
  EXPECT_FALSE(host.soundPlaying);
  ClickButton("Run");
  EXPECT_EQ(host.state, RunState::Running);
  EXPECT_TRUE(host.soundPlaying);
  EXPECT_EQ(host.instructions, 0);

  // Single step from a running game pauses it and runs exactly one instruction.
  ClickButton("Single step");
  EXPECT_EQ(host.state, RunState::Paused);
  EXPECT_FALSE(host.soundPlaying);
  EXPECT_EQ(host.instructions, 1);
  EXPECT_EQ(cpu().PC, 0x8001);
  ClickButton("Single step");
  EXPECT_EQ(cpu().PC, 0x8002);
  dlg->Refresh();
  EXPECT_EQ(Labels(dlg->registersId)[4], "PC: $8002");
  EXPECT_EQ(Labels(dlg->disassemblyId)[0].substr(0, 5), "$8002");

  // No game loaded: the buttons do nothing.
  host.state = RunState::Idle;
  const int calls = host.soundCalls;
  for (const char* caption : {"Run", "Pause", "Single step"}) ClickButton(caption);
  EXPECT_EQ(host.state, RunState::Idle);
  EXPECT_EQ(host.soundCalls, calls);
  EXPECT_EQ(host.instructions, 2);
}

TEST_F(CpuToolbox, WithoutAConsoleNothingIsDrawnAndButtonsDoNothing) {
  host.nes.console.reset();
  Open();
  // Mark the window, then refresh: not even a clear reaches it.
  SDL_SetRenderDrawColor(dlg->renderer, 200, 0, 0, 255);
  SDL_RenderClear(dlg->renderer);
  SDL_RenderPresent(dlg->renderer);
  host.state = RunState::Paused;
  dlg->Refresh();
  EXPECT_EQ(Pixel(10, 10), (Colour{200, 0, 0}));
  EXPECT_EQ(Pixel(300, 300), (Colour{200, 0, 0}));
  EXPECT_TRUE(Labels(dlg->registersId).empty());
  host.state = RunState::Running;
  ClickButton("Pause");
  ClickButton("Single step");
  EXPECT_EQ(host.state, RunState::Running);
  EXPECT_EQ(host.instructions, 0);
}

TEST_F(CpuToolbox, WindowsMoveWithThePointerAndKeysReachTheFocusedButton) {
  Open();
  // Drag "Stack" by its title bar: it comes to position 0 and follows the pointer.
  dlg->MouseButton(20, 155, 1, false);
  dlg->MouseMotion(60, 185);
  EXPECT_EQ(dlg->canvas->windows.front()->title, "Stack");
  EXPECT_EQ(dlg->canvas->windows.front()->x, 40);
  EXPECT_EQ(dlg->canvas->windows.front()->y, 180);
  dlg->MouseButton(60, 185, 1, true);
  dlg->MouseMotion(100, 300);
  EXPECT_EQ(dlg->canvas->windows.front()->x, 40);

  // Return and Space on the focused "Pause" button never run its action.
  ClickButton("Pause");
  host.state = RunState::Running;
  dlg->KeyDown(SDLK_RETURN);
  dlg->KeyDown(SDLK_SPACE);
  EXPECT_EQ(host.state, RunState::Running);
}

TEST_F(CpuToolbox, AReplacementKeepsTheTextTargetItsOwn) {
  Open();
  auto replacement = std::make_unique<DlgCPU>(host);
  ASSERT_NE(replacement->renderer, nullptr);
  EXPECT_EQ(TextRenderer::Instance().target, replacement->renderer);
  dlg.reset();  // the old one goes after the new one exists
  EXPECT_EQ(TextRenderer::Instance().target, replacement->renderer);
  host.state = RunState::Paused;
  replacement->Refresh();
  EXPECT_EQ(TextsOf(replacement->canvas->Find(replacement->registersId)->widgets).size(), 7u);
  replacement.reset();
  EXPECT_EQ(TextRenderer::Instance().target, nullptr);
}

TEST_F(CpuToolbox, AFailedWindowNeitherDrawsNorTakesEvents) {
  testlog::LogCapture log;
  {
    toolboxtest::NoVideo noVideo;
    dlg = std::make_unique<DlgCPU>(host);
  }
  EXPECT_EQ(log.Count("FATAL", "Cannot create toolbox cpu"), 1);
  EXPECT_EQ(dlg->window, nullptr);
  EXPECT_EQ(dlg->renderer, nullptr);
  EXPECT_FALSE(dlg->canvas);
  EXPECT_EQ(dlg->sdlWindowId, 0u);
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox CPU created"), 0);
  // Where "Run" would be: nothing runs, nothing is drawn, nothing crashes.
  host.state = RunState::Paused;
  dlg->Refresh();
  dlg->MouseButton(10, 350 + 17 + 8, 1, false);
  dlg->MouseMotion(20, 20);
  dlg->KeyDown(SDLK_RETURN);
  dlg->RefreshDisassembly();
  EXPECT_EQ(host.state, RunState::Paused);
  EXPECT_EQ(host.soundCalls, 0);
}

TEST_F(CpuToolbox, WithoutTheFontItOpensWithFramesAndNoText) {
  TextRenderer& text = TextRenderer::Instance();
  TTF_Font* font = text.font;
  text.font = nullptr;
  Open();
  host.state = RunState::Paused;
  dlg->Refresh();
  text.font = font;
  EXPECT_EQ(Labels(dlg->registersId).size(), 7u);
  int buttons = 0;
  for (const auto& window : dlg->canvas->windows) {
    if (window->title != "Control") continue;
    for (const auto& button : window->widgets) {
      EXPECT_EQ(button->w, 2);
      EXPECT_EQ(button->h, 2);
      ++buttons;
    }
  }
  EXPECT_EQ(buttons, 9);  // the three of the CPU view and the six of the debugger
  // Title bars and frames are drawn; no pixel is as bright as a label or a title.
  const int body = 32 * 208 / 255;
  const int titleBar = (64 * 208 + body * (255 - 208)) / 255;
  EXPECT_NEAR(Pixel(2, 150 + 8).r, titleBar, 2);
  EXPECT_NEAR(Pixel(2, 150 + 30).r, body, 1);
  EXPECT_EQ(TextPixels(0, 0, 576, 576), 0);
}
