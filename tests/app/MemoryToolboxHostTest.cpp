// The Memory toolbox inside the host: wheel, keys, presses and motion reach it by its window ID
// (and only by it), it is refreshed while paused, and it draws again when its window is exposed.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "support/SurfacePixels.h"
#include "tests/app/AppFixture.h"
#include "toolbox/DlgMemory.h"

namespace {

using MemoryToolboxHost = AppFixture;

constexpr surfacepixels::Colour kSelected{0x28, 0x50, 0xC8};

}  // namespace

TEST_F(MemoryToolboxHost, EventsOfItsWindowReachItAndNoOthers) {
  Load(ntscRom);
  Command(kMenuMemory);
  ASSERT_TRUE(app->dlgMemory);
  ASSERT_TRUE(app->menu.IsChecked(kMenuMemory));
  DlgMemory& memory = *app->dlgMemory;
  const uint32_t window = memory.sdlWindowId;
  ASSERT_NE(window, 0u);
  ASSERT_NE(window, mainID);
  EXPECT_EQ(memory.view.console, app->nes.console);
  Command(kMenuPause);
  ASSERT_EQ(app->state, RunState::Paused);

  // The wheel towards the user scrolls down; on the main window it does nothing here.
  apptest::PushMouseWheel(window, -3);
  apptest::PushMouseWheel(mainID, -3);
  app->PumpEvents();
  EXPECT_EQ(memory.firstRow, 3u * DlgMemory::kWheelRows);

  // Tab chooses the next space; the main window's Tab is not for it.
  apptest::PushKey(SDL_KEYDOWN, window, SDLK_TAB);
  apptest::PushKey(SDL_KEYDOWN, mainID, SDLK_TAB);
  app->PumpEvents();
  EXPECT_EQ(memory.space, MemorySpace::kCartRam);

  // A press on a byte selects it; two digits typed in the window write it.
  const SDL_Rect byte = memory.ByteRect(2);
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, window, byte.x + 1, byte.y + 1, SDL_BUTTON_LEFT);
  apptest::PushMouseButton(SDL_MOUSEBUTTONUP, window, byte.x + 1, byte.y + 1, SDL_BUTTON_LEFT);
  app->PumpEvents();
  EXPECT_EQ(memory.selected, 2);
  apptest::PushKey(SDL_KEYDOWN, window, SDLK_7);
  apptest::PushKey(SDL_KEYDOWN, window, SDLK_e);
  app->PumpEvents();
  EXPECT_EQ(app->nes.console->memory.sram[2], 0x7E);

  // The pointer over the written byte: the title says it (a paused game refreshes on events).
  apptest::PushMouseMotion(window, byte.x + 1, byte.y + 1);
  app->PumpEvents();
  EXPECT_STREQ(SDL_GetWindowTitle(memory.view.window), "Velmora - Memory - $6002: $7E");

  // Pixels lost and the window exposed: drawn again, the selection (now $6003) included.
  SDL_Surface* surface = SDL_GetWindowSurface(memory.view.window);
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  apptest::PushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
  app->PumpEvents();
  const SDL_Rect next = memory.ByteRect(3);
  EXPECT_EQ(surfacepixels::PixelOf(surface, next.x, next.y), kSelected);

  // Closing its window closes it and clears the mark.
  apptest::PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
  app->PumpEvents();
  EXPECT_FALSE(app->dlgMemory);
  EXPECT_FALSE(app->menu.IsChecked(kMenuMemory));
}
