// Toolbox windows draw themselves again when the display loses their pixels (uncovered, shown,
// restored, resized), in every run state and without waiting for input or a frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "tests/app/AppFixture.h"
#include "toolbox/DlgCPU.h"
#include "toolbox/DlgOAM.h"
#include "toolbox/DlgPalette.h"
#include "toolbox/DlgRAM.h"

namespace {

using ToolboxRepaint = AppFixture;

constexpr uint8_t kLostEvents[] = {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN,
                                   SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SIZE_CHANGED};

// Every pixel of a window's surface (what the toolboxes and the software renderer draw into).
std::vector<uint32_t> Pixels(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  std::vector<uint32_t> pixels;
  if (surface == nullptr) return pixels;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
    pixels.insert(pixels.end(), row, row + surface->w);
  }
  return pixels;
}

// Stands for what another window left behind: the display's copy is garbage.
void Scribble(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 255));
}

size_t Colours(const std::vector<uint32_t>& pixels) {
  std::vector<uint32_t> seen;
  for (uint32_t pixel : pixels) {
    bool known = false;
    for (uint32_t colour : seen) known = known || colour == pixel;
    if (!known) seen.push_back(pixel);
    if (seen.size() > 8) break;
  }
  return seen.size();
}

}  // namespace

TEST_F(ToolboxRepaint, EveryToolboxDrawsWhatItShowedAfterItsPixelsWereLost) {
  const struct {
    const char* state;
    bool pause;  // Running otherwise
  } states[] = {{"paused", true}, {"running", false}};
  for (const auto& runState : states) {
    Load(ntscRom);
    Command(kMenuCPU);
    Command(kMenuRAM);
    Command(kMenuPalette);
    if (runState.pause) Command(kMenuPause);
    // Each shows something: the CPU toolbox its labels (filled while paused), the views a refresh.
    app->dlgCPU->Refresh();
    app->dlgRAM->Refresh();
    app->dlgPalette->Refresh();
    SDL_Window* windows[] = {app->dlgCPU->window, app->dlgRAM->window, app->dlgPalette->window};
    for (SDL_Window* window : windows) {
      const std::vector<uint32_t> before = Pixels(window);
      ASSERT_GT(Colours(before), 2u) << runState.state << " " << SDL_GetWindowTitle(window);
      for (uint8_t event : kLostEvents) {
        Scribble(window);
        apptest::PushWindowEvent(SDL_GetWindowID(window), event);
        app->PumpEvents();  // no input, no frame
        EXPECT_TRUE(Pixels(window) == before)
            << runState.state << " " << SDL_GetWindowTitle(window) << " event " << int(event);
      }
    }
    Command(kMenuClose);
  }
}

TEST_F(ToolboxRepaint, WithoutAGameBlackThenTheCpuToolboxKeepsTheLabelsItHas) {
  // Opened before any game: black after an exposure, as they opened.
  Command(kMenuCPU);
  Command(kMenuRAM);
  Command(kMenuOAM);
  for (SDL_Window* window : {app->dlgCPU->window, app->dlgRAM->window, app->dlgOAM->window}) {
    Scribble(window);
    apptest::PushWindowEvent(SDL_GetWindowID(window), SDL_WINDOWEVENT_EXPOSED);
    app->PumpEvents();
    const std::vector<uint32_t> pixels = Pixels(window);
    ASSERT_FALSE(pixels.empty());
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    EXPECT_EQ(Colours(pixels), 1u) << SDL_GetWindowTitle(window);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, SDL_MapRGB(surface->format, 0, 0, 0) & 0xFFFFFF)
        << SDL_GetWindowTitle(window);
  }

  Load(ntscRom);
  ASSERT_TRUE(app->dlgCPU);
  Command(kMenuPause);
  app->dlgCPU->Refresh();
  const std::vector<uint32_t> paused = Pixels(app->dlgCPU->window);
  // Running again, a frame later: the labels stay as they were, and an exposure draws them.
  Command(kMenuPause);
  app->RunFrameStep();
  Scribble(app->dlgCPU->window);
  apptest::PushWindowEvent(app->dlgCPU->sdlWindowId, SDL_WINDOWEVENT_EXPOSED);
  app->PumpEvents();
  EXPECT_TRUE(Pixels(app->dlgCPU->window) == paused);
}
