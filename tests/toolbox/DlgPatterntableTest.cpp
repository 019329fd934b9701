#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/toolbox/PPUToolboxTestSupport.h"
#include "toolbox/DlgPatterntable.h"

namespace {

// Tile t's cell in the 288 x 576 window: 9 image pixels a cell, shown at twice the size.
SDL_Point TilePixel(int t, int x, int y) {
  return {18 * (t % 16) + 2 * x, 18 * (t / 16) + 2 * y};
}

class PatterntableTest : public PPUToolboxTest {
 protected:
  void SetUp() override {
    PPUToolboxTest::SetUp();
    // Power-on nametables are filled with 0xFF, attributes included: palette 3 everywhere. Start
    // from palette 0 instead.
    for (int page = 0; page < 4; ++page)
      for (int i = 0; i < 64; ++i) Ppu().vram[0x23C0 + 0x400 * page + i] = 0;
  }
  // Every tile is solid colour value 1, so a tile shows colour 1 of its palette; palette p's
  // colour 1 is kColour1[p].
  void SolidTilesAndPalettes() {
    for (int t = 0; t < 512; ++t) FillTile(16 * t, 0xFF, 0x00);
    for (int p = 0; p < 4; ++p) Ppu().vram[0x3F01 + 4 * p] = kColour1[p];
  }
  uint32_t At(DlgPatterntable& view, int t, int x = 3, int y = 3) {
    const SDL_Point at = TilePixel(t, x, y);
    return Pixel(view.window, at.x, at.y);
  }
  static constexpr uint8_t kColour1[4] = {0x16, 0x2A, 0x12, 0x30};
};

}  // namespace

TEST_F(PatterntableTest, AnAllZeroTileShowsTheBackdropAndTilesAreSeparatedByBlackLines) {
  // The pattern tables are all zero at power-on. Colour indices of 64 and more use their low six
  // bits, never reading past the system palette.
  const struct {
    uint8_t backdrop;
    uint32_t shown;
  } cases[] = {{0x16, 0xFF0000}, {0x2A, 0x00FF00}, {0x56, 0xFF0000}, {0xD2, 0x0049FF}};
  DlgPatterntable view(console);
  for (const auto& c : cases) {
    Ppu().vram[0x3F00] = c.backdrop;
    view.Refresh();
    for (int t : {0, 17, 255, 256, 511}) {
      const SDL_Point at = TilePixel(t, 0, 0);
      EXPECT_TRUE(AllPixels(view.window, {at.x, at.y, 16, 16}, c.shown)) << "tile " << t;
      // The ninth column and row of every cell stay black.
      EXPECT_TRUE(AllPixels(view.window, {at.x + 16, at.y, 2, 18}, 0x000000)) << "tile " << t;
      EXPECT_TRUE(AllPixels(view.window, {at.x, at.y + 16, 18, 2}, 0x000000)) << "tile " << t;
    }
  }
}

TEST_F(PatterntableTest, PixelsTakeTheirValueFromBothPlanesLeftmostFromBit7) {
  // Tile 300, row 5: low plane 0x55, high plane 0x33 give the values 0 1 2 3 0 1 2 3.
  Ppu().vram[0x3F00] = 0x21;
  for (int v = 1; v < 4; ++v) Ppu().vram[0x3F00 + v] = kColour1[v];
  Ppu().vram[16 * 300 + 5] = 0x55;
  Ppu().vram[16 * 300 + 5 + 8] = 0x33;
  DlgPatterntable view(console);
  view.Refresh();
  const uint32_t expected[4] = {Colour(0x21), Colour(kColour1[1]), Colour(kColour1[2]),
                                Colour(kColour1[3])};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At(view, 300, x, 5), expected[x % 4]) << "x " << x;
  EXPECT_EQ(At(view, 300, 0, 4), Colour(0x21));  // the other rows are empty
}

// The grid borrows the palettes of the nametable PPUCTRL selects, through the mirroring fold.
TEST_F(PatterntableTest, AttributesComeFromTheSelectedNametableAsMirrored) {
  SolidTilesAndPalettes();
  // The attribute tables of the four stored pages give palettes 0, 1, 2 and 3 everywhere.
  const uint8_t fill[4] = {0x00, 0x55, 0xAA, 0xFF};
  for (int page = 0; page < 4; ++page)
    for (int i = 0; i < 64; ++i) Ppu().vram[0x23C0 + 0x400 * page + i] = fill[page];

  const struct {
    Mirroring mirroring;
    uint16_t nametableBase;
    int palette;
  } cases[] = {
      {Horizontal, 0x2400, 0},   // $27C0 folds to $23C0
      {Vertical, 0x2400, 1},     // $27C0 as stored
      {Horizontal, 0x2800, 2},   // $2BC0
      {Vertical, 0x2C00, 1},     // $2FC0 folds to $27C0
      {SingleLower, 0x2C00, 0},  // everything folds to $23C0
      {SingleUpper, 0x2000, 1},  // everything folds to $27C0
      {FourScreen, 0x2C00, 3},   // no fold
  };
  DlgPatterntable view(console);
  for (const auto& c : cases) {
    Ppu().mirroring = c.mirroring;
    Ppu().nametable_base = c.nametableBase;
    view.Refresh();
    const uint32_t expected = Colour(kColour1[c.palette]);
    for (int t : {0, 100, 511})
      EXPECT_EQ(At(view, t), expected) << "mirroring " << int(c.mirroring) << " tile " << t;
  }
}

TEST_F(PatterntableTest, AttributeByteE4GivesPalettes0To3ByQuadrantOfItsBlock) {
  SolidTilesAndPalettes();
  Ppu().vram[0x23C0] = 0xE4;  // the block of columns 0..3, rows 0..3
  const struct {
    int column, row, palette;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1},
               {0, 2, 2}, {1, 3, 2}, {2, 2, 3}, {3, 3, 3}};
  DlgPatterntable view(console);
  view.Refresh();
  for (const auto& c : cases) {
    EXPECT_EQ(At(view, 16 * c.row + c.column), Colour(kColour1[c.palette]))
        << "column " << c.column << " row " << c.row;
  }
  EXPECT_EQ(At(view, 4), Colour(kColour1[0]));  // the next block's byte is still 0
}

TEST_F(PatterntableTest, AnEnlargedWindowIsFilledAtTheNextRefresh) {
  SolidTilesAndPalettes();
  DlgPatterntable view(console);
  SDL_SetWindowSize(view.window, 576, 1152);  // twice as large: each image pixel 4 x 4
  view.Refresh();
  const SDL_Surface* surface = SDL_GetWindowSurface(view.window);
  ASSERT_EQ(surface->w, 576);
  ASSERT_EQ(surface->h, 1152);
  // Tile 511's last pixel and the separator after it, at the far corner.
  EXPECT_EQ(Pixel(view.window, 4 * (9 * 15 + 7), 4 * (9 * 31 + 7)), Colour(kColour1[0]));
  EXPECT_TRUE(AllPixels(view.window, {572, 0, 4, 1152}, 0x000000));
  EXPECT_TRUE(AllPixels(view.window, {0, 1148, 576, 4}, 0x000000));
  EXPECT_EQ(Pixel(view.window, 4 * 9 * 8 + 2, 2), Colour(kColour1[0]));  // tile 8
}

// Hover texts by window point, through the stretch of the default window (2:1) and of a window
// at the image's own size: first and last tiles of both tables, and the separator lines.
TEST_F(PatterntableTest, HoverTextsNameTheTableTileAndAddress) {
  const struct {
    int x, y, width, height;
    const char* text;
  } cases[] = {
      {0, 0, 288, 576, "table $0000, tile $00, address $0000"},
      {17, 0, 288, 576, ""},  // the separator after the first column
      {18, 0, 288, 576, "table $0000, tile $01, address $0010"},
      {0, 284, 288, 576, "table $0000, tile $F0, address $0F00"},
      {0, 286, 288, 576, ""},  // the separator below row 15
      {0, 288, 288, 576, "table $1000, tile $00, address $1000"},
      {285, 573, 288, 576, "table $1000, tile $FF, address $1FF0"},
      {287, 575, 288, 576, ""},
      {48, 19, 144, 288, "table $0000, tile $25, address $0250"},
      {288, 0, 288, 576, ""},
      {0, -1, 288, 576, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PatterntableHoverText(c.x, c.y, c.width, c.height), c.text)
        << c.x << "," << c.y << " in " << c.width << "x" << c.height;
  }
}
