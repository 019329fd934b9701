#pragma once

// A console and SDL's video subsystem on the dummy driver for the PPU toolboxes, with pixels read
// back from their real window surfaces and the log captured (FATAL message boxes counted, never
// shown).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "cpu/CPU.h"
#include "foundation/Logger.h"
#include "ppu/SystemPalette.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/SurfacePixels.h"

namespace ppuview {

// The window's pixel (x, y) as 0xRRGGBB, whatever the surface's format.
inline uint32_t Pixel(SDL_Window* window, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return ~0u;
  return surfacepixels::PixelOf(surface, x, y).Rgb();
}
// Whether every pixel of the rectangle has this colour.
inline bool AllPixels(SDL_Window* window, SDL_Rect rect, uint32_t colour) {
  for (int y = rect.y; y < rect.y + rect.h; ++y)
    for (int x = rect.x; x < rect.x + rect.w; ++x)
      if (Pixel(window, x, y) != colour) return false;
  return true;
}
// Two equally sized rectangles of the window show the same pixels.
inline bool SamePixels(SDL_Window* window, SDL_Rect a, SDL_Point b) {
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x)
      if (Pixel(window, a.x + x, a.y + y) != Pixel(window, b.x + x, b.y + y)) return false;
  return true;
}

}  // namespace ppuview

class PPUToolboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Logger& logger = Logger::Instance();
    savedHook = logger.fatalHook;
    savedVerbose = logger.verbose;
    logger.fatalHook = [](const char*, const char*) { ++fatalBoxes; };
    logger.verbose = true;  // creation and destruction are SUCCESS lines
    fatalBoxes = 0;
    console = std::make_shared<CPU_interpreter>();
  }
  void TearDown() override {
    Logger::Instance().fatalHook = savedHook;
    Logger::Instance().verbose = savedVerbose;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  PPU& Ppu() { return console->ppu; }

  static uint32_t Pixel(SDL_Window* window, int x, int y) { return ppuview::Pixel(window, x, y); }
  static bool AllPixels(SDL_Window* window, SDL_Rect rect, uint32_t colour) {
    return ppuview::AllPixels(window, rect, colour);
  }
  static bool SamePixels(SDL_Window* window, SDL_Rect a, SDL_Point b) {
    return ppuview::SamePixels(window, a, b);
  }
  static uint32_t Colour(uint8_t index) { return SystemPalette[index & 63]; }

  // Every row of pattern tile `address` (16 bytes) set to the same two planes.
  void FillTile(int address, uint8_t low, uint8_t high) {
    for (int k = 0; k < 8; ++k) {
      Ppu().vram[address + k] = low;
      Ppu().vram[address + k + 8] = high;
    }
  }

  static SDL_Surface* NoImage(int, int) { return nullptr; }

  inline static int fatalBoxes = 0;
  std::shared_ptr<CPU_interpreter> console;
  apptest::LogCapture log;

 private:
  Logger::FatalHook savedHook = nullptr;
  bool savedVerbose = false;
};
