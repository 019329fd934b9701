// The Chips toolbox inside the host: opened from the Debug menu, refreshed with the other views
// after paced frames and on events while paused, scrolled by the wheel and keys of its own window
// only, drawn again when exposed, re-created for a new game, gone with its window or the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "support/SurfacePixels.h"
#include "tests/app/AppFixture.h"
#include "toolbox/DlgChips.h"

namespace {

using ChipsToolboxHost = AppFixture;

constexpr surfacepixels::Colour kHeading{0x28, 0x50, 0xC8};

// The value column of the row named `name`, as drawn; "(not shown)" when no row has it.
std::string ValueShown(const DlgChips& dlg, const std::string& name) {
  for (int row = 0; row < DlgChips::kShownLines; ++row) {
    const std::string text = dlg.TextRow(row);
    if (text.compare(1, name.size() + 1, name + " ") != 0) continue;
    std::string value = text.substr(DlgChips::kNameColumns);
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
  }
  return "(not shown)";
}

}  // namespace

TEST_F(ChipsToolboxHost, OpensFromTheMenuFollowsTheFramesAndTakesItsOwnEvents) {
  Load(ntscRom);
  Command(kMenuChips);
  ASSERT_TRUE(app->dlgChips);
  EXPECT_TRUE(app->menu.IsChecked(kMenuChips));
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox Chips created"), 1);
  DlgChips& chips = *app->dlgChips;
  const uint32_t window = chips.sdlWindowId;
  ASSERT_NE(window, 0u);
  ASSERT_NE(window, mainID);
  EXPECT_EQ(chips.view.console, app->nes.console);
  EXPECT_STREQ(SDL_GetWindowTitle(chips.view.window), "Velmora - Chips");

  // A paced frame makes a refresh due; the next frame draws the PPU section.
  app->RunFrameStep();
  app->RunFrameStep();
  EXPECT_EQ(chips.TextRow(0).substr(0, 4), " PPU");
  SDL_Surface* surface = SDL_GetWindowSurface(chips.view.window);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surfacepixels::PixelOf(surface, 0, 0), kHeading);
  const std::string shownFrame = ValueShown(chips, "frame");
  EXPECT_EQ(shownFrame, std::to_string(app->nes.console->ppu.frame_count));
  app->RunFrameStep();
  app->RunFrameStep();
  EXPECT_NE(ValueShown(chips, "frame"), shownFrame) << "refreshed after later frames";
  EXPECT_EQ(ValueShown(chips, "frame"), std::to_string(app->nes.console->ppu.frame_count));

  Command(kMenuPause);
  ASSERT_EQ(app->state, RunState::Paused);
  // The wheel towards the user scrolls down; over the main window it does nothing here.
  apptest::PushMouseWheel(window, -2);
  apptest::PushMouseWheel(mainID, -2);
  app->PumpEvents();
  EXPECT_EQ(chips.firstLine, 2 * DlgChips::kWheelLines);
  apptest::PushKey(SDL_KEYDOWN, window, SDLK_END);
  apptest::PushKey(SDL_KEYDOWN, mainID, SDLK_HOME);
  app->PumpEvents();
  EXPECT_EQ(chips.firstLine, chips.MaxFirstLine());
  EXPECT_NE(ValueShown(chips, "board"), "(not shown)");

  // While paused, an event refreshes it: a register written by hand shows.
  apptest::PushKey(SDL_KEYDOWN, window, SDLK_HOME);
  app->PumpEvents();
  app->nes.console->ppu.oam_addr = 0x42;
  apptest::PushMouseMotion(window, 5, 5);
  app->PumpEvents();
  EXPECT_EQ(ValueShown(chips, "OAMADDR"), "$42");

  // Pixels lost and the window exposed: drawn again.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  apptest::PushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
  app->PumpEvents();
  EXPECT_EQ(surfacepixels::PixelOf(surface, 0, 0), kHeading);

  // Closing its window closes it and clears the mark.
  apptest::PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
  app->PumpEvents();
  EXPECT_FALSE(app->dlgChips);
  EXPECT_FALSE(app->menu.IsChecked(kMenuChips));
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox Chips destroyed."), 1);
}

TEST_F(ChipsToolboxHost, ANewGameGetsANewViewAndClosingTheGameClosesIt) {
  Command(kMenuChips);  // before any game: a black window with nothing to show
  ASSERT_TRUE(app->dlgChips);
  EXPECT_FALSE(app->dlgChips->view.console);
  const auto before = app->dlgChips;

  Load(ntscRom);
  ASSERT_TRUE(app->dlgChips);
  EXPECT_NE(app->dlgChips, before);
  EXPECT_EQ(app->dlgChips->view.console, app->nes.console);

  // Closing the game closes it, as every toolbox.
  Command(kMenuClose);
  EXPECT_FALSE(app->dlgChips);
  EXPECT_FALSE(app->menu.IsChecked(kMenuChips));

  // Opened again over the closed game, it moves to the next one when that loads.
  Command(kMenuChips);
  ASSERT_TRUE(app->dlgChips);
  const auto reopened = app->dlgChips;
  const auto oldConsole = app->nes.console;
  Load(palRom);
  ASSERT_TRUE(app->dlgChips);
  EXPECT_NE(app->dlgChips, reopened);
  EXPECT_NE(app->nes.console, oldConsole);
  EXPECT_EQ(app->dlgChips->view.console, app->nes.console);
  EXPECT_TRUE(app->menu.IsChecked(kMenuChips));
  app->RefreshViewToolboxes();
  EXPECT_EQ(app->dlgChips->TextRow(0).substr(0, 4), " PPU");

  // A load over a running game closes the game first, and its toolboxes with it.
  Load(ntscRom);
  EXPECT_FALSE(app->dlgChips);
  EXPECT_FALSE(app->menu.IsChecked(kMenuChips));
}
