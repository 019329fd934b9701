#pragma once

// A software renderer drawing into a plain 32-bit surface, so tests read back exactly what the
// widget toolkit drew. Real SDL on its dummy video driver; SDL_ttf initialised for the font.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "gui/TextRenderer.h"
#include "tests/support/SurfacePixels.h"

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

// What SDL's blend mode gives for a colour of alpha a over dst (rounding aside).
inline int Blend(int source, int alpha, int destination) {
  return (source * alpha + destination * (255 - alpha)) / 255;
}

class GuiFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    if (TTF_WasInit() == 0) {
      ASSERT_EQ(TTF_Init(), 0);
    }
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    text().target = renderer;
    ClearTo(0);
  }

  void TearDown() override {
    text().target = nullptr;
    text().color = SDL_Color{255, 255, 255, 255};
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  static TextRenderer& text() { return TextRenderer::Instance(); }

  void ClearTo(int grey) {
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, grey, grey, grey, 255);
    SDL_RenderClear(renderer);
  }

  Rgb Pixel(int x, int y) {
    SDL_RenderFlush(renderer);
    const surfacepixels::Colour c = surfacepixels::PixelOf(surface, x, y);
    return Rgb{c.r, c.g, c.b};
  }

  // Pixels in the rectangle whose channels are not all equal to grey.
  int CountOtherThan(int x, int y, int w, int h, int grey) {
    int count = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) {
        const Rgb p = Pixel(i, j);
        if (p.r != grey || p.g != grey || p.b != grey) ++count;
      }
    return count;
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// A grey within rounding of the expected one, on all three channels.
#define EXPECT_GREY_NEAR(pixel, expected)     \
  do {                                        \
    const Rgb p_ = (pixel);                   \
    const int e_ = (expected);                \
    EXPECT_NEAR(p_.r, e_, 1) << "at " #pixel; \
    EXPECT_NEAR(p_.g, e_, 1) << "at " #pixel; \
    EXPECT_NEAR(p_.b, e_, 1) << "at " #pixel; \
  } while (0)
