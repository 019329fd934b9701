// The CPU and RAM toolboxes inside the host: routing by window ID, the click latch, re-creation
// whenever the console is replaced, and the host's handling of RAM grid coordinates.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "gui/Canvas.h"
#include "gui/TextRenderer.h"
#include "gui/Widget.h"
#include "gui/Window.h"
#include "tests/app/AppFixture.h"
#include "toolbox/DlgCPU.h"
#include "toolbox/DlgRAM.h"

namespace {

using DebugToolboxes = AppFixture;

// Canvas coordinates of a button of the CPU toolbox's "Control" window.
SDL_Point ButtonPoint(const DlgCPU& dlg, const std::string& caption) {
  for (const auto& window : dlg.canvas->windows) {
    if (window->title != "Control") continue;
    for (const auto& widget : window->widgets)
      if (widget->text == caption)
        return SDL_Point{window->x + 1 + widget->x + 2, window->y + 17 + widget->y + 2};
  }
  ADD_FAILURE() << "no button " << caption;
  return SDL_Point{0, 0};
}

// A file that passes the header check but names a board we do not have.
void WriteUnsupportedRom(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bytes[6] = 0xD0;  // mapper 13
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST_F(DebugToolboxes, AFailedLoadThatReplacedTheConsoleMovesTheOpenToolboxesToIt) {
  Load(ntscRom);
  Command(kMenuClose);
  Command(kMenuRAM);
  Command(kMenuCPU);
  const auto old = app->nes.console;
  ASSERT_EQ(app->dlgRAM->console, old);
  ASSERT_EQ(app->dlgCPU->console, old);

  // A file that fails the header check replaces nothing: the toolboxes stay as they are.
  const std::string garbage = (dir / "garbage.nes").string();
  std::ofstream(garbage) << "not a cartridge";
  const auto ram = app->dlgRAM;
  EXPECT_FALSE(app->LoadROM(garbage));
  EXPECT_EQ(app->dlgRAM, ram);

  // An unsupported board fails after the console was replaced: the toolboxes follow it.
  const std::string unsupported = (dir / "mapper13.nes").string();
  WriteUnsupportedRom(ntscRom, unsupported);
  EXPECT_FALSE(app->LoadROM(unsupported));
  EXPECT_EQ(app->state, RunState::Idle);
  ASSERT_NE(app->nes.console, old);
  ASSERT_TRUE(app->dlgRAM);
  ASSERT_TRUE(app->dlgCPU);
  EXPECT_EQ(app->dlgRAM->console, app->nes.console);
  EXPECT_EQ(app->dlgCPU->console, app->nes.console);
  EXPECT_TRUE(app->menu.IsChecked(kMenuRAM));
  EXPECT_TRUE(app->menu.IsChecked(kMenuCPU));
  EXPECT_EQ(TextRenderer::Instance().target, app->dlgCPU->renderer);

  // A click now edits the console the host holds, not the one it dropped.
  const uint8_t before = old->memory.ram[2];
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, app->dlgRAM->sdlWindowId, 17 * 2 + 3, 3,
                           SDL_BUTTON_LEFT);
  apptest::PushMouseButton(SDL_MOUSEBUTTONUP, app->dlgRAM->sdlWindowId, 17 * 2 + 3, 3,
                           SDL_BUTTON_LEFT);
  app->PumpEvents();
  EXPECT_EQ(app->nes.console->memory.ram[2], 1);
  EXPECT_EQ(old->memory.ram[2], before);
}

TEST_F(DebugToolboxes, RamGridPointsOutsideTheGridAreIgnored) {
  Load(ntscRom);
  Command(kMenuRAM);
  const uint32_t ramWindow = app->dlgRAM->sdlWindowId;
  ASSERT_NE(ramWindow, 0u);
  apptest::PushMouseMotion(ramWindow, 40, 60);
  app->PumpEvents();
  ASSERT_EQ(app->dlgRAM->pointedColumn, 2);
  ASSERT_EQ(app->dlgRAM->pointedRow, 3);

  // Motion outside the grid keeps the last real cell (and its frame).
  for (const auto& [x, y] : {std::pair{-3, 10}, {10, -3}, {-20, -20}, {600, 10}, {10, 2000}}) {
    apptest::PushMouseMotion(ramWindow, x, y);
    app->PumpEvents();
    EXPECT_EQ(app->dlgRAM->pointedColumn, 2) << x << "," << y;
    EXPECT_EQ(app->dlgRAM->pointedRow, 3) << x << "," << y;
  }

  // Presses outside the grid change nothing and log nothing, but still take the click latch.
  log.Clear();
  std::vector<uint8_t> ram(app->nes.console->memory.ram, app->nes.console->memory.ram + 2048);
  for (const auto& [x, y] : {std::pair{-5, 10}, {10, -1}, {544, 10}, {10, 1088}, {-17, 5000}}) {
    apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, ramWindow, x, y, SDL_BUTTON_LEFT);
    app->PumpEvents();
    EXPECT_FALSE(app->clickArmed);
    apptest::PushMouseButton(SDL_MOUSEBUTTONUP, ramWindow, x, y, SDL_BUTTON_LEFT);
    app->PumpEvents();
  }
  EXPECT_EQ(log.Text().find("DlgRAM ["), std::string::npos);
  EXPECT_TRUE(std::equal(ram.begin(), ram.end(), app->nes.console->memory.ram));

  // Typed digits go to the last real cell.
  apptest::PushKey(SDL_KEYDOWN, ramWindow, SDLK_4);
  apptest::PushKey(SDL_KEYDOWN, ramWindow, SDLK_2);
  app->PumpEvents();
  EXPECT_EQ(app->nes.console->memory.ram[3 * 32 + 2], 0x42);
  EXPECT_EQ(log.Count("INFO", "DlgRAM [0x62] 0x0 -> 0x42"), 1);
}

TEST_F(DebugToolboxes, CpuButtonsDriveTheGameAndASecondPressWaitsForARelease) {
  Load(ntscRom);
  Command(kMenuRAM);
  Command(kMenuCPU);
  const uint32_t ramWindow = app->dlgRAM->sdlWindowId;
  const uint32_t cpuWindow = app->dlgCPU->sdlWindowId;
  ASSERT_NE(cpuWindow, 0u);
  ASSERT_NE(cpuWindow, ramWindow);
  const SDL_Point pause = ButtonPoint(*app->dlgCPU, "Pause");

  // A RAM click delivered, the button still held: the press on "Pause" is ignored.
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, ramWindow, 3, 3, SDL_BUTTON_LEFT);
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, cpuWindow, pause.x, pause.y, SDL_BUTTON_LEFT);
  app->PumpEvents();
  EXPECT_EQ(app->nes.console->memory.ram[0], 1);
  EXPECT_EQ(app->state, RunState::Running);

  // After a release it takes effect, and the toolbox shows the registers at once.
  apptest::PushMouseButton(SDL_MOUSEBUTTONUP, ramWindow, 3, 3, SDL_BUTTON_LEFT);
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, cpuWindow, pause.x, pause.y, SDL_BUTTON_LEFT);
  apptest::PushMouseButton(SDL_MOUSEBUTTONUP, cpuWindow, pause.x, pause.y, SDL_BUTTON_LEFT);
  app->PumpEvents();
  EXPECT_EQ(app->state, RunState::Paused);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
  EXPECT_FALSE(app->menu.IsChecked(kMenuPause));  // the toolbox leaves the menu alone
  const auto registers = app->dlgCPU->canvas->Find(app->dlgCPU->registersId);
  // The seven register lines, then the debugger's three: the PPU's place, frames, cycles.
  ASSERT_EQ(registers->widgets.size(), 10u);
  EXPECT_EQ(registers->widgets[4]->text, "PC: $c000");
  EXPECT_EQ(registers->widgets[7]->text.rfind("Line ", 0), 0u) << registers->widgets[7]->text;

  // The menu's Pause does nothing now (its mark is clear and the game is not running).
  Command(kMenuPause);
  EXPECT_EQ(app->state, RunState::Paused);

  // Two single steps: SEI, CLD; PC and the first disassembly line agree.
  const SDL_Point step = ButtonPoint(*app->dlgCPU, "Single step");
  for (int i = 0; i < 2; ++i) {
    apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, cpuWindow, step.x, step.y, SDL_BUTTON_LEFT);
    apptest::PushMouseButton(SDL_MOUSEBUTTONUP, cpuWindow, step.x, step.y, SDL_BUTTON_LEFT);
    app->PumpEvents();
  }
  EXPECT_EQ(app->nes.console->PC, 0xC002);
  EXPECT_EQ(registers->widgets[4]->text, "PC: $c002");
  const auto disassembly = app->dlgCPU->canvas->Find(app->dlgCPU->disassemblyId);
  ASSERT_EQ(disassembly->widgets.size(), 30u);
  EXPECT_EQ(disassembly->widgets[0]->text, "$c002 A2 FF     LDX #$FF      ");

  const SDL_Point run = ButtonPoint(*app->dlgCPU, "Run");
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, cpuWindow, run.x, run.y, SDL_BUTTON_LEFT);
  apptest::PushMouseButton(SDL_MOUSEBUTTONUP, cpuWindow, run.x, run.y, SDL_BUTTON_LEFT);
  app->PumpEvents();
  EXPECT_EQ(app->state, RunState::Running);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
}

TEST_F(DebugToolboxes, OpenedBeforeAnyGameTheyWaitThenFollowTheLoad) {
  Command(kMenuCPU);
  Command(kMenuRAM);
  ASSERT_FALSE(app->dlgCPU->console);
  const uint32_t cpuWindow = app->dlgCPU->sdlWindowId;
  const SDL_Point pause = ButtonPoint(*app->dlgCPU, "Pause");
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, cpuWindow, pause.x, pause.y, SDL_BUTTON_LEFT);
  apptest::PushMouseButton(SDL_MOUSEBUTTONUP, cpuWindow, pause.x, pause.y, SDL_BUTTON_LEFT);
  apptest::PushKey(SDL_KEYDOWN, app->dlgRAM->sdlWindowId, SDLK_1);
  app->PumpEvents();
  EXPECT_EQ(app->state, RunState::Idle);

  const auto oldCPU = app->dlgCPU;
  Load(ntscRom);
  ASSERT_NE(app->dlgCPU, oldCPU);
  EXPECT_EQ(app->dlgCPU->console, app->nes.console);
  EXPECT_EQ(app->dlgRAM->console, app->nes.console);
  EXPECT_EQ(TextRenderer::Instance().target, app->dlgCPU->renderer);
}

TEST_F(DebugToolboxes, TheyGoWithTheirWindowOrTheGame) {
  Load(ntscRom);
  Command(kMenuCPU);
  Command(kMenuRAM);
  apptest::PushWindowEvent(app->dlgCPU->sdlWindowId, SDL_WINDOWEVENT_CLOSE);
  app->PumpEvents();
  EXPECT_FALSE(app->dlgCPU);
  EXPECT_FALSE(app->menu.IsChecked(kMenuCPU));
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox CPU destroyed."), 1);
  EXPECT_EQ(TextRenderer::Instance().target, nullptr);

  // Escape in a toolbox window does not close the game.
  apptest::PushKey(SDL_KEYDOWN, app->dlgRAM->sdlWindowId, SDLK_ESCAPE);
  app->PumpEvents();
  EXPECT_EQ(app->state, RunState::Running);

  Command(kMenuClose);
  EXPECT_FALSE(app->dlgRAM);
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox ram destroyed."), 1);
}

TEST_F(DebugToolboxes, TheRamGridIsRedrawnAfterPacedFramesOnly) {
  Load(ntscRom);
  Command(kMenuRAM);
  SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(app->dlgRAM->sdlWindowId));
  ASSERT_NE(surface, nullptr);
  auto pixel = [surface](int x, int y) {
    Uint8 r = 0, g = 0, b = 0;
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
    return std::vector<int>{r, g, b};
  };
  EXPECT_EQ(pixel(16, 5), (std::vector<int>{0, 0, 0}));  // black until the first refresh

  // Fast forward: frames run, the toolboxes stand still.
  app->frameLimiter = false;
  app->RunFrameStep();
  app->RunFrameStep();
  EXPECT_EQ(pixel(16, 5), (std::vector<int>{0, 0, 0}));

  // A paced frame makes a refresh due; the next frame draws the grid.
  app->frameLimiter = true;
  app->RunFrameStep();
  app->RunFrameStep();
  EXPECT_EQ(pixel(16, 5), (std::vector<int>{0, 80, 80}));  // the zero-page band between cells
  const std::vector<int> cell = pixel(8, 1);
  EXPECT_EQ(cell[0], 0);
  EXPECT_GE(cell[1], 16);
}

TEST_F(DebugToolboxes, TheWheelAndPageKeysScrollTheRamGridToItsLastRow) {
  Load(ntscRom);
  Command(kMenuRAM);
  const uint32_t ramWindow = app->dlgRAM->sdlWindowId;
  ASSERT_NE(ramWindow, 0u);
  const struct {
    const char* what;
    int notches;  // 0: a key instead
    uint32_t direction;
    SDL_Keycode key;
    int first;
  } steps[] = {
      {"one notch towards the user", -1, SDL_MOUSEWHEEL_NORMAL, 0, DlgRAM::kWheelRows},
      {"one notch flipped", 1, SDL_MOUSEWHEEL_FLIPPED, 0, 2 * DlgRAM::kWheelRows},
      {"back up", 2, SDL_MOUSEWHEEL_NORMAL, 0, 0},
      {"Page Down", 0, 0, SDLK_PAGEDOWN, DlgRAM::kMaxFirstRow},
      {"Page Up", 0, 0, SDLK_PAGEUP, 0},
      {"far down", -40, SDL_MOUSEWHEEL_NORMAL, 0, DlgRAM::kMaxFirstRow},
  };
  for (const auto& step : steps) {
    if (step.notches != 0) {
      apptest::PushMouseWheel(ramWindow, step.notches, step.direction);
    } else {
      apptest::PushKey(SDL_KEYDOWN, ramWindow, step.key);
    }
    app->PumpEvents();
    EXPECT_EQ(app->dlgRAM->firstRow, step.first) << step.what;
  }
  // The wheel over another window scrolls nothing.
  apptest::PushMouseWheel(ramWindow, 5);
  apptest::PushMouseWheel(mainID, 5);
  app->PumpEvents();
  EXPECT_EQ(app->dlgRAM->firstRow, DlgRAM::kMaxFirstRow - 5 * DlgRAM::kWheelRows);
  apptest::PushMouseWheel(ramWindow, -40);
  app->PumpEvents();

  // The last cell of the window's last whole row is $07FF: a click adds 1 there, digits land there.
  const int x = 17 * 31 + 5;
  const int y = 17 * 32 + 5;
  apptest::PushMouseMotion(ramWindow, x, y);
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, ramWindow, x, y, SDL_BUTTON_LEFT);
  apptest::PushMouseButton(SDL_MOUSEBUTTONUP, ramWindow, x, y, SDL_BUTTON_LEFT);
  app->PumpEvents();
  EXPECT_EQ(app->nes.console->memory.ram[0x7FF], 1);
  EXPECT_EQ(log.Count("INFO", "DlgRAM [0x7ff] 0x0 -> 0x1"), 1);
  apptest::PushKey(SDL_KEYDOWN, ramWindow, SDLK_9);
  apptest::PushKey(SDL_KEYDOWN, ramWindow, SDLK_e);
  app->PumpEvents();
  EXPECT_EQ(app->nes.console->memory.ram[0x7FF], 0x9E);
  EXPECT_NE(app->nes.console->memory.ramLock[0x7FF], 0);
  // The title names the byte under the pointer once the grid shows its new value.
  app->dlgRAM->Refresh();
  EXPECT_STREQ(SDL_GetWindowTitle(app->dlgRAM->window), "Velmora - RAM - $07FF: $9E");
  // Below the last row: no cell, nothing written.
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, ramWindow, x, 17 * 33 + 5, SDL_BUTTON_LEFT);
  apptest::PushMouseButton(SDL_MOUSEBUTTONUP, ramWindow, x, 17 * 33 + 5, SDL_BUTTON_LEFT);
  app->PumpEvents();
  EXPECT_EQ(log.Text().find("[0x81f]"), std::string::npos);
}
