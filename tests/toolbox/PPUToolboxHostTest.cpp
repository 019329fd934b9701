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
