#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/toolbox/PPUToolboxTestSupport.h"
#include "toolbox/DlgOAM.h"

namespace {

class OAMTest : public PPUToolboxTest {
 protected:
  void SetUp() override {
    PPUToolboxTest::SetUp();
    Ppu().vram[0x3F00] = 0x21;  // backdrop
    // Sprite palettes 0..3: colours 1..3 of their own; the background palettes differ from them.
    const uint8_t sprites[16] = {0x0F, 0x16, 0x2A, 0x12, 0x0F, 0x06, 0x1A, 0x02,
                                 0x0F, 0x27, 0x0B, 0x13, 0x0F, 0x36, 0x3A, 0x32};
    for (int i = 0; i < 16; ++i) Ppu().vram[0x3F10 + i] = sprites[i];
    for (int i = 1; i < 16; ++i)
      if (i % 4 != 0) Ppu().vram[0x3F00 + i] = 0x30;
  }
  uint32_t SpriteColour(int palette, int value) {
    return Colour(value == 0 ? Ppu().vram[0x3F00] : Ppu().vram[0x3F10 + 4 * palette + value]);
  }
  // Image pixel (x, y) of sprite i, shown at twice the size in its cell.
  uint32_t At(DlgOAM& view, int i, int x, int y) {
    const int cellHeight = view.tallShown ? 32 : 16;
    return Pixel(view.window, 16 * (i % 16) + 2 * x, cellHeight * (i / 16) + 2 * y);
  }
};

}  // namespace

TEST_F(OAMTest, AllZeroSpriteMemoryShows64CopiesOfTile0InSpritePalette0) {
  for (int k = 0; k < 8; ++k) {  // tile 0: rows of the values 0 1 2 3 0 1 2 3
    Ppu().vram[k] = 0x55;
    Ppu().vram[k + 8] = 0x33;
  }
  DlgOAM view(console);
  view.Refresh();
  for (int i = 0; i < 64; ++i) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(At(view, i, x, 0), SpriteColour(0, x % 4)) << "sprite " << i << " x " << x;
      EXPECT_EQ(At(view, i, x, 7), SpriteColour(0, x % 4)) << "sprite " << i << " x " << x;
    }
  }
  // Each image pixel covers 2 x 2 window pixels.
  EXPECT_TRUE(AllPixels(view.window, {2, 0, 2, 16}, SpriteColour(0, 1)));

  // PPUCTRL's sprite table chooses where 8 x 8 sprites find their tiles.
  FillTile(0x1000, 0xFF, 0xFF);
  Ppu().sprite_table = 0x1000;
  view.Refresh();
  EXPECT_TRUE(AllPixels(view.window, {0, 0, 256, 64}, SpriteColour(0, 3)));
}

TEST_F(OAMTest, FlipsAndPaletteComeFromTheAttributes) {
  // Tile 1 marks three corners of its image: (0,0) value 1, (1,0) value 2, (0,1) value 3.
  Ppu().vram[16 + 0] = 0x80;
  Ppu().vram[16 + 8] = 0x40;
  Ppu().vram[16 + 1] = 0x80;
  Ppu().vram[16 + 9] = 0x80;
  const int sprite = 37;  // column 5, row 2
  Ppu().oam[4 * sprite + 1] = 1;

  const struct {
    uint8_t attributes;
    SDL_Point one, two, three;  // where the values 1, 2 and 3 land
  } cases[] = {
      {0x00, {0, 0}, {1, 0}, {0, 1}}, {0x41, {7, 0}, {6, 0}, {7, 1}},  // horizontal flip, palette 1
      {0x82, {0, 7}, {1, 7}, {0, 6}},                                  // vertical flip, palette 2
      {0xC3, {7, 7}, {6, 7}, {7, 6}},  // both, palette 3: colours $3F1D..$3F1F
      {0x23, {0, 0}, {1, 0}, {0, 1}},  // priority plays no part
  };
  DlgOAM view(console);
  for (const auto& c : cases) {
    Ppu().oam[4 * sprite + 2] = c.attributes;
    view.Refresh();
    const int palette = c.attributes & 3;
    EXPECT_EQ(At(view, sprite, c.one.x, c.one.y), SpriteColour(palette, 1)) << int(c.attributes);
    EXPECT_EQ(At(view, sprite, c.two.x, c.two.y), SpriteColour(palette, 2)) << int(c.attributes);
    EXPECT_EQ(At(view, sprite, c.three.x, c.three.y), SpriteColour(palette, 3))
        << int(c.attributes);
    EXPECT_EQ(At(view, sprite, 3, 3), SpriteColour(palette, 0)) << int(c.attributes);
  }
  EXPECT_EQ(SpriteColour(3, 1), Colour(Ppu().vram[0x3F1D]));
}

TEST_F(OAMTest, TallSpritesGrowTheWindowAndShowBothTilesOfThePair) {
  // Tile $03 in 8 x 16 mode: pattern table $1000, tiles $02 (top) and $03 (bottom). The tiles
  // of the same numbers in table $0000 are filled differently, to catch the wrong table.
  FillTile(0x1000 + 16 * 2, 0xFF, 0x00);  // value 1
  FillTile(0x1000 + 16 * 3, 0x00, 0xFF);  // value 2
  FillTile(16 * 2, 0xFF, 0xFF);
  FillTile(16 * 3, 0xFF, 0xFF);
  Ppu().oam[4 * 20 + 1] = 0x03;
  DlgOAM view(console);
  view.Refresh();
  int w = 0, h = 0;
  SDL_GetWindowSize(view.window, &w, &h);
  EXPECT_EQ(h, 64);

  Ppu().tall_sprites = true;  // a game sets PPUCTRL bit 5
  view.Refresh();
  EXPECT_TRUE(view.tallShown);
  SDL_GetWindowSize(view.window, &w, &h);
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 128);
  EXPECT_EQ(SDL_GetWindowSurface(view.window)->h, 128);
  // Sprite 20 sits in column 4 of row 1: a 16 x 32 cell at (64, 32).
  EXPECT_TRUE(AllPixels(view.window, {64, 32, 16, 16}, SpriteColour(0, 1)));
  EXPECT_TRUE(AllPixels(view.window, {64, 48, 16, 16}, SpriteColour(0, 2)));
  EXPECT_TRUE(AllPixels(view.window, {0, 96, 256, 32}, SpriteColour(0, 0)));  // row 3: tile 0

  // Flipped vertically, the pair swaps places.
  Ppu().oam[4 * 20 + 2] = 0x80;
  view.Refresh();
  EXPECT_TRUE(AllPixels(view.window, {64, 32, 16, 16}, SpriteColour(0, 2)));
  EXPECT_TRUE(AllPixels(view.window, {64, 48, 16, 16}, SpriteColour(0, 1)));

  Ppu().tall_sprites = false;
  view.Refresh();
  SDL_GetWindowSize(view.window, &w, &h);
  EXPECT_EQ(h, 64);
  EXPECT_EQ(SDL_GetWindowSurface(view.window)->h, 64);
}

// Sprites are drawn whole wherever their Y puts them, parked below the screen included.
TEST_F(OAMTest, SpritesNearOrBelowTheBottomOfTheScreenAreDrawnWhole) {
  FillTile(16 * 1, 0xFF, 0x00);
  DlgOAM view(console);
  for (uint8_t y : {0, 200, 231, 232, 239, 240, 254, 255}) {
    Ppu().oam[4 * 9] = y;
    Ppu().oam[4 * 9 + 1] = 1;
    view.Refresh();
    EXPECT_TRUE(AllPixels(view.window, {16 * 9, 0, 16, 16}, SpriteColour(0, 1))) << "Y " << int(y);
  }
}

// Hover texts by window point, with the cell height of 8 x 8 and 8 x 16 sprites: the grid's
// corners, each priority and flip, and the unused attribute bits ignored.
TEST_F(OAMTest, HoverTextsDescribeTheSpriteUnderThePointer) {
  const struct {
    int i;
    uint8_t y, tile, attributes, x;
  } sprites[] = {
      {0, 0x10, 0x41, 0x00, 0x20},  {16, 0x00, 0x00, 0x1C, 0x00}, {17, 0xEF, 0xFE, 0x23, 0xF8},
      {31, 0x01, 0x02, 0x41, 0x03}, {48, 0x80, 0x81, 0x82, 0x83}, {63, 0xFF, 0xFF, 0xFF, 0xFF},
  };
  for (const auto& s : sprites) {
    const uint8_t bytes[4] = {s.y, s.tile, s.attributes, s.x};
    std::memcpy(&Ppu().oam[4 * s.i], bytes, 4);
  }
  const struct {
    int x, y;
    bool tall;
    const char* text;
  } cases[] = {
      {0, 0, false, "sprite 0: X $20, Y $10, tile $41, palette 0, front, no flip"},
      {15, 15, false, "sprite 0: X $20, Y $10, tile $41, palette 0, front, no flip"},
      {16, 16, false, "sprite 17: X $F8, Y $EF, tile $FE, palette 3, behind, no flip"},
      {255, 16, false, "sprite 31: X $03, Y $01, tile $02, palette 1, front, flip H"},
      {0, 48, false, "sprite 48: X $83, Y $80, tile $81, palette 2, front, flip V"},
      {255, 63, false, "sprite 63: X $FF, Y $FF, tile $FF, palette 3, behind, flip H+V"},
      {0, 16, false, "sprite 16: X $00, Y $00, tile $00, palette 0, front, no flip"},
      {0, 64, false, ""},
      {256, 0, false, ""},
      {0, 32, true, "sprite 16: X $00, Y $00, tile $00, palette 0, front, no flip"},
      {0, 31, true, "sprite 0: X $20, Y $10, tile $41, palette 0, front, no flip"},
      {0, 96, true, "sprite 48: X $83, Y $80, tile $81, palette 2, front, flip V"},
      {255, 127, true, "sprite 63: X $FF, Y $FF, tile $FF, palette 3, behind, flip H+V"},
      {0, 128, true, ""},
      {-1, 0, true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OamHoverText(Ppu(), c.x, c.y, c.tall), c.text) << c.x << "," << c.y << " " << c.tall;
  }
}
