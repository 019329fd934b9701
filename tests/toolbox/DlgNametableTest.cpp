#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/NES.h"
#include "ppu/SystemPalette.h"
#include "support/TestPaths.h"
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

// The outline must stand out from every tile: no colour of the system palette is its colour.
TEST_F(NametableTest, TheOutlineColourIsNoneOfTheSystemPalette) {
  for (int i = 0; i < 64; ++i) EXPECT_NE(SystemPalette[i], DlgNametable::kOutlineColour) << i;
}

TEST_F(NametableTest, TheFrameOriginComesFromTheRecordedScroll) {
  const struct {
    uint16_t v;
    uint8_t x;
    SDL_Point origin;
  } cases[] = {
      {0x0000, 0, {0, 0}},
      {0x5ED9, 3, {256 + 200 + 3, 240 + 176 + 5}},  // nametable 3, coarse 25/22, fine 3/5
      {0x041F, 7, {256 + 248 + 7, 0}},              // the last column of nametable 1
      {0x7BA0, 0, {0, 240 + 232 + 7}},              // the last row of nametable 2, fine Y 7
      {0x73E0, 0, {0, 255}},  // coarse Y 31, fine Y 7 of nametable 0: into the page below
      {0x7BE0, 0, {0, 15}},   // the same in nametable 2: 495, wrapped at 480
  };
  for (const auto& c : cases) {
    Ppu().frame_start_v = c.v;
    Ppu().frame_start_x = c.x;
    const SDL_Point origin = FrameOrigin(Ppu());
    EXPECT_EQ(origin.x, c.origin.x) << std::hex << c.v;
    EXPECT_EQ(origin.y, c.origin.y) << std::hex << c.v;
  }
}

// Our ROM that scrolls to X 203, Y 181 from nametable $2C00: the last frame's top left pixel is
// (459, 421) of the four pages, so the outline wraps around both edges. Inside it the view must
// show what the PPU drew (the frame buffer), outside it nothing but the pages.
TEST_F(NametableTest, TheOutlineWrapsAroundTheLastFramesPicture) {
  NES nes;
  const std::string path = (testpaths::TestRomDir() / "scroll_wrap.nes").string();
  ASSERT_TRUE(nes.LoadROM(path)) << path;
  for (int frame = 0; frame < 6; ++frame) ASSERT_TRUE(nes.RunFrame());
  console = nes.console;
  DlgNametable view(console);

  // The picture without the outline, as it was before there was one.
  Ppu().frame_started = false;
  view.Refresh();
  std::vector<uint32_t> plain(DlgNametable::kWidth * DlgNametable::kHeight);
  for (int y = 0; y < DlgNametable::kHeight; ++y)
    for (int x = 0; x < DlgNametable::kWidth; ++x) plain[y * 512 + x] = Pixel(view.window, x, y);
  Ppu().frame_started = true;
  view.Refresh();

  constexpr int kLeft = 459;
  constexpr int kTop = 421;
  ASSERT_EQ(FrameOrigin(Ppu()).x, kLeft);
  ASSERT_EQ(FrameOrigin(Ppu()).y, kTop);
  int outlined = 0;
  for (int y = 0; y < DlgNametable::kHeight; ++y) {
    for (int x = 0; x < DlgNametable::kWidth; ++x) {
      const int u = (x - kLeft + 512) % 512;  // the frame's pixel here, when u < 256 and w < 240
      const int w = (y - kTop + 480) % 480;
      const bool inside = u < 256 && w < 240;
      const bool edge = inside && (u == 0 || u == 255 || w == 0 || w == 239);
      const uint32_t shown = Pixel(view.window, x, y);
      if (edge) {
        ++outlined;
        ASSERT_EQ(shown, DlgNametable::kOutlineColour) << x << "," << y;
        continue;
      }
      ASSERT_EQ(shown, plain[y * 512 + x]) << x << "," << y;
      if (inside) {
        ASSERT_EQ(shown, Colour(Ppu().frame_buffer[w * 256 + u]))
            << "frame pixel " << u << "," << w;
      }
    }
  }
  EXPECT_EQ(outlined, 2 * 256 + 2 * 238);
  // The corners where the outline meets the edges of the picture.
  for (const SDL_Point p : {SDL_Point{459, 421},
                            {511, 421},
                            {0, 421},
                            {202, 421},
                            {459, 479},
                            {459, 0},
                            {459, 180},
                            {202, 180},
                            {0, 180}}) {
    EXPECT_EQ(Pixel(view.window, p.x, p.y), DlgNametable::kOutlineColour) << p.x << "," << p.y;
  }
}

// Hover texts by window point: quadrant corners, the four quadrants of an attribute byte, and a
// page that the mirroring shows twice (its addresses are logical, its bytes those the PPU reads).
TEST_F(NametableTest, HoverTextsNameTheTileTheAttributeByteAndThePalette) {
  PPU& ppu = Ppu();
  ppu.mirroring = Horizontal;  // $2400 shows $2000, $2C00 shows $2800
  for (int i = 0; i < 960; ++i) {
    ppu.vram[0x2000 + i] = static_cast<uint8_t>(i);
    ppu.vram[0x2800 + i] = static_cast<uint8_t>(0xFF - i);
  }
  for (int i = 0; i < 64; ++i) ppu.vram[0x23C0 + i] = ppu.vram[0x2BC0 + i] = 0;
  ppu.vram[0x23C0] = 0xE4;  // palettes 0, 1, 2, 3: top left, top right, bottom left, bottom right
  ppu.vram[0x2BFF] = 0x9C;  // the last block: top left 0, top right 3 (rows 28 and 29 only)
  const struct {
    int x, y;
    const char* text;
  } cases[] = {
      {0, 0, "$2000 tile $00, attribute $23C0 palette 0"},
      {16, 0, "$2002 tile $02, attribute $23C0 palette 1"},
      {7, 16, "$2040 tile $40, attribute $23C0 palette 2"},
      {31, 31, "$2063 tile $63, attribute $23C0 palette 3"},
      {256 + 16, 0, "$2402 tile $02, attribute $27C0 palette 1"},  // mirrored $2000
      {255, 239, "$23BF tile $BF, attribute $23FF palette 0"},
      {256, 479, "$2FA0 tile $5F, attribute $2FF8 palette 0"},  // mirrored $2800
      {511, 479, "$2FBF tile $40, attribute $2FFF palette 3"},
      {511 - 16, 479 - 8, "$2F9D tile $62, attribute $2FFF palette 0"},
      {512, 0, ""},
      {0, 480, ""},
      {-1, 10, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NametableHoverText(ppu, c.x, c.y), c.text) << c.x << "," << c.y;
  }
}
