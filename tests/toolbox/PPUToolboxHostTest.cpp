// The PPU toolboxes inside the running program: opened from the menu, refreshed after paced frames
// and after input while paused, re-created on a new console, closed with their windows.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "ppu/SystemPalette.h"
#include "tests/app/AppFixture.h"
#include "tests/toolbox/PPUToolboxTestSupport.h"
#include "toolbox/DlgNametable.h"
#include "toolbox/DlgOAM.h"
#include "toolbox/DlgPalette.h"
#include "toolbox/DlgPatterntable.h"

namespace {

using PPUToolboxHost = AppFixture;

constexpr int kViewItems[] = {kMenuOAM, kMenuPalette, kMenuNametable, kMenuPatterntable};

using ppuview::Pixel;

// The first pixel of each view shows the backdrop (the test ROM's CHR is empty) or, for the
// palette view, entry 0: both are palette byte $3F00.
void ExpectViewsShow(Application& app, uint32_t colour) {
  EXPECT_EQ(Pixel(app.dlgPatterntable->window, 1, 1), colour);
  EXPECT_EQ(Pixel(app.dlgNametable->window, 1, 1), colour);
  EXPECT_EQ(Pixel(app.dlgOAM->window, 1, 1), colour);
  EXPECT_EQ(Pixel(app.dlgPalette->window, 1, 1), colour);
}

}  // namespace

TEST_F(PPUToolboxHost, OpenViewsFollowTheGameAfterPacedFramesAndInputWhilePaused) {
  for (int item : kViewItems) Command(item);  // opened while idle: black, no console
  ASSERT_NE(app->dlgPalette->window, nullptr);
  EXPECT_EQ(Pixel(app->dlgPalette->window, 1, 1), 0x000000u);

  Load(ntscRom);  // re-created on the new console
  ASSERT_EQ(app->dlgPalette->console, app->nes.console);
  PPU& ppu = app->nes.console->ppu;
  app->RunFrameStep();  // a paced frame completes: the next one refreshes
  app->RunFrameStep();
  ExpectViewsShow(*app, SystemPalette[ppu.vram[0x3F00]]);

  // Paused, no frame runs; input refreshes the views.
  Command(kMenuPause);
  ppu.vram[0x3F00] = 0x16;
  apptest::PushMouseMotion(mainID, 10, 100);
  app->PumpEvents();
  ExpectViewsShow(*app, 0xFF0000);

  // Closing a view's window closes the view; closing the game closes the rest.
  log.Clear();
  apptest::PushWindowEvent(app->dlgOAM->sdlWindowId, SDL_WINDOWEVENT_CLOSE);
  app->PumpEvents();
  EXPECT_FALSE(app->dlgOAM);
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox OAM destroyed."), 1);
  app->Close();
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox Nametable destroyed."), 1);
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox Patterntable destroyed."), 1);
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox Palette destroyed."), 1);
}

// The hover texts through real events: motion over a view's window puts the text for that point
// after the title, a refresh keeps it up to date under a still pointer, and leaving the window
// (or moving over another window) restores the title.
TEST_F(PPUToolboxHost, PointerMotionAndLeavingTheWindowSetTheViewTitles) {
  for (int item : kViewItems) Command(item);
  Load(ntscRom);
  app->RunFrameStep();
  app->RunFrameStep();
  PPU& ppu = app->nes.console->ppu;
  ppu.vram[0x3F11] = 0x2A;

  const struct {
    SurfaceToolbox* view;
    int x, y;
    std::string hovered;
  } cases[] = {
      {app->dlgPalette.get(), 20, 20, "Velmora - Palette - $3F11: $2A"},
      {app->dlgNametable.get(), 511, 0, "Velmora - Nametable - " + NametableHoverText(ppu, 511, 0)},
      {app->dlgOAM.get(), 32, 0, "Velmora - OAM - " + OamHoverText(ppu, 32, 0, false)},
      {app->dlgPatterntable.get(), 0, 288,
       "Velmora - Pattertable - table $1000, tile $00, address $1000"},
  };
  for (const auto& c : cases) {
    const std::string plain = SDL_GetWindowTitle(c.view->window);
    ASSERT_EQ(c.hovered.rfind(plain + " - ", 0), 0u) << plain;
    apptest::PushMouseMotion(c.view->sdlWindowId, c.x, c.y);
    app->PumpEvents();
    EXPECT_EQ(SDL_GetWindowTitle(c.view->window), c.hovered);
    apptest::PushWindowEvent(c.view->sdlWindowId, SDL_WINDOWEVENT_LEAVE);
    app->PumpEvents();
    EXPECT_EQ(SDL_GetWindowTitle(c.view->window), plain);
    // Motion over the main window leaves the view's title alone.
    apptest::PushMouseMotion(c.view->sdlWindowId, c.x, c.y);
    apptest::PushMouseMotion(mainID, 10, 100);
    app->PumpEvents();
    EXPECT_EQ(SDL_GetWindowTitle(c.view->window), c.hovered);
  }

  // The pointer stays over swatch $3F11 while the game runs: the next refresh shows its new value.
  ppu.vram[0x3F11] = 0x16;
  app->RunFrameStep();
  app->RunFrameStep();
  EXPECT_STREQ(SDL_GetWindowTitle(app->dlgPalette->window), "Velmora - Palette - $3F11: $16");
}
