#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/toolbox/PPUToolboxTestSupport.h"
#include "toolbox/DlgNametable.h"

namespace {

// Quadrant q of the 512 x 480 window: top left, top right, bottom left, bottom right.
SDL_Rect Quadrant(int q) {
  return {256 * (q & 1), 240 * (q >> 1), 256, 240};
}

class NametableTest : public PPUToolboxTest {
 protected:
  uint32_t At(DlgNametable& view, int q, int x, int y) {
    const SDL_Rect quadrant = Quadrant(q);
    return Pixel(view.window, quadrant.x + x, quadrant.y + y);
  }
};

}  // namespace

TEST_F(NametableTest, PowerOnNametablesShowTileFFInPalette3) {
  // Tile $FF's rows give the values 0 1 2 3 0 1 2 3; palette 3 has colours of its own.
  FillTile(16 * 0xFF, 0x55, 0x33);
  const uint8_t palettes[16] = {0x21, 0x30, 0x30, 0x30, 0x0F, 0x30, 0x30, 0x30,
                                0x0F, 0x30, 0x30, 0x30, 0x0F, 0x16, 0x2A, 0x12};
  for (int i = 0; i < 16; ++i) Ppu().vram[0x3F00 + i] = palettes[i];
  const uint32_t expected[4] = {Colour(0x21), Colour(0x16), Colour(0x2A), Colour(0x12)};
  DlgNametable view(console);
  view.Refresh();
  for (int q = 0; q < 4; ++q) {
    for (const SDL_Point tile : {SDL_Point{0, 0}, {31, 0}, {17, 13}, {0, 29}, {31, 29}}) {
      for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(At(view, q, 8 * tile.x + x, 8 * tile.y + 7), expected[x % 4])
            << "quadrant " << q << " tile " << tile.x << "," << tile.y << " x " << x;
      }
    }
  }
  // A change of PPUCTRL's background table changes every tile at the next refresh.
  FillTile(0x1000 + 16 * 0xFF, 0xFF, 0xFF);
  Ppu().background_table = 0x1000;
  view.Refresh();
  for (int q = 0; q < 4; ++q) EXPECT_TRUE(AllPixels(view.window, Quadrant(q), Colour(0x12))) << q;
}

// Quadrant q shows logical page $2000 + $400 q as the mirroring arrangement maps it.
TEST_F(NametableTest, QuadrantsShowTheLogicalPagesThroughTheMirroringFold) {
  // Stored page k ($2000 + $400 k) holds tile k + 1 with palette 0; tile 1 is solid colour 1,
  // tile 2 colour 2, tile 3 colour 3, tile 4 transparent (the backdrop).
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 0x3C0; ++i)
      Ppu().vram[0x2000 + 0x400 * k + i] = static_cast<uint8_t>(k + 1);
    for (int i = 0x3C0; i < 0x400; ++i) Ppu().vram[0x2000 + 0x400 * k + i] = 0;
  }
  FillTile(16 * 1, 0xFF, 0x00);
  FillTile(16 * 2, 0x00, 0xFF);
  FillTile(16 * 3, 0xFF, 0xFF);
  const uint8_t palette[4] = {0x21, 0x16, 0x2A, 0x12};
  for (int i = 0; i < 4; ++i) Ppu().vram[0x3F00 + i] = palette[i];
  // Colour of stored page k.
  const uint32_t page[4] = {Colour(0x16), Colour(0x2A), Colour(0x12), Colour(0x21)};

  const struct {
    Mirroring mirroring;
    int pages[4];  // the stored page each quadrant shows
  } cases[] = {
      {Horizontal, {0, 0, 2, 2}},  {Vertical, {0, 1, 0, 1}},   {SingleLower, {0, 0, 0, 0}},
      {SingleUpper, {1, 1, 1, 1}}, {FourScreen, {0, 1, 2, 3}},
  };
  DlgNametable view(console);
  for (const auto& c : cases) {
    Ppu().mirroring = c.mirroring;
    view.Refresh();
    for (int q = 0; q < 4; ++q) {
      EXPECT_TRUE(AllPixels(view.window, Quadrant(q), page[c.pages[q]]))
          << "mirroring " << int(c.mirroring) << " quadrant " << q;
    }
  }
}

TEST_F(NametableTest, VerticalMirroringRepeatsRowsHorizontalRepeatsColumns) {
  // A picture with detail: every byte of the four stored pages and of the patterns differs.
  for (int a = 0; a < 0x2000; ++a) Ppu().vram[a] = static_cast<uint8_t>(a * 7 + (a >> 8));
  for (int a = 0x2000; a < 0x3000; ++a) Ppu().vram[a] = static_cast<uint8_t>(a * 13 + (a >> 9));
  for (int i = 0; i < 16; ++i) Ppu().vram[0x3F00 + i] = static_cast<uint8_t>(0x11 + 3 * i);
  DlgNametable view(console);

  Ppu().mirroring = Vertical;
  view.Refresh();
  EXPECT_TRUE(SamePixels(view.window, Quadrant(0), {0, 240}));
  EXPECT_TRUE(SamePixels(view.window, Quadrant(1), {256, 240}));
  EXPECT_FALSE(SamePixels(view.window, Quadrant(0), {256, 0}));

  Ppu().mirroring = Horizontal;
  view.Refresh();
  EXPECT_TRUE(SamePixels(view.window, Quadrant(0), {256, 0}));
  EXPECT_TRUE(SamePixels(view.window, Quadrant(2), {256, 240}));
  EXPECT_FALSE(SamePixels(view.window, Quadrant(0), {0, 240}));
}
