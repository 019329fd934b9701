#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "ppu/PPU.h"

namespace {

constexpr uint8_t kBackdrop = 0x0F;
constexpr uint8_t kBackgroundColours[4][3] = {
    {0x01, 0x02, 0x03}, {0x05, 0x06, 0x07}, {0x09, 0x0A, 0x0B}, {0x0C, 0x1C, 0x2C}};
constexpr uint8_t kSpriteColours[4][3] = {
    {0x11, 0x12, 0x13}, {0x15, 0x16, 0x17}, {0x19, 0x1A, 0x1B}, {0x21, 0x22, 0x23}};

// Pattern tiles used by the scenes (in both tables): 0 transparent, 1..3 solid in that colour,
// 4 a diagonal (row r has only pixel r set), 5 the left column only, 6 a diagonal in colour 2.
constexpr uint8_t kSolid1 = 1, kSolid2 = 2, kSolid3 = 3, kDiagonal = 4, kLeftColumn = 5,
                  kDiagonal2 = 6;

// A PPU past its first frame, at the start of the pre-render line, with a known palette, the
// tiles above, a transparent background and every sprite off screen. Tests build their scene on
// top, then render one frame.
class PPURendering : public ::testing::Test {
 protected:
  void SetUp() override {
    ppu->ignore_writes = false;
    ppu->mirroring = Horizontal;
    std::memset(ppu->vram + 0x2000, 0, 0x1000);
    ppu->vram[0x3F00] = kBackdrop;
    for (int p = 0; p < 4; ++p) {
      for (int v = 1; v < 4; ++v) {
        ppu->vram[0x3F00 + 4 * p + v] = kBackgroundColours[p][v - 1];
        ppu->vram[0x3F10 + 4 * p + v] = kSpriteColours[p][v - 1];
      }
    }
    for (uint16_t table : {0x0000, 0x1000}) {
      for (int r = 0; r < 8; ++r) {
        SetRow(table, kSolid1, r, 0xFF, 0x00);
        SetRow(table, kSolid2, r, 0x00, 0xFF);
        SetRow(table, kSolid3, r, 0xFF, 0xFF);
        SetRow(table, kDiagonal, r, 0x80 >> r, 0x00);
        SetRow(table, kLeftColumn, r, 0x80, 0x00);
        SetRow(table, kDiagonal2, r, 0x00, 0x80 >> r);
      }
    }
    for (int i = 0; i < 64; ++i) ppu->oam[4 * i] = 0xFF;
  }

  void SetRow(uint16_t table, uint8_t tile, int row, uint8_t low, uint8_t high) {
    ppu->vram[table + 16 * tile + row] = low;
    ppu->vram[table + 16 * tile + row + 8] = high;
  }

  void FillNametable(uint16_t base, uint8_t tile) { std::memset(ppu->vram + base, tile, 960); }

  void SetSprite(int index, uint8_t y, uint8_t tile, uint8_t attributes, uint8_t x) {
    ppu->oam[4 * index] = y;
    ppu->oam[4 * index + 1] = tile;
    ppu->oam[4 * index + 2] = attributes;
    ppu->oam[4 * index + 3] = x;
  }

  void ShowAll() {
    ppu->show_background = ppu->show_sprites = true;
    ppu->show_background_left = ppu->show_sprites_left = true;
  }

  // Runs from the current position to the end of the visible lines (line 240, dot 0).
  void RenderFrame() {
    while (!(ppu->scanline == 240 && ppu->dot == 0)) ppu->Step();
  }

  uint8_t Pixel(int x, int y) const { return ppu->frame_buffer[y * 256 + x]; }

  // The lines on which column x shows the given colour.
  std::vector<int> LinesWith(int x, uint8_t colour) const {
    std::vector<int> lines;
    for (int y = 0; y < 240; ++y) {
      if (Pixel(x, y) == colour) lines.push_back(y);
    }
    return lines;
  }

  static std::vector<int> Range(int first, int last) {
    std::vector<int> lines;
    for (int y = first; y <= last; ++y) lines.push_back(y);
    return lines;
  }

  std::unique_ptr<PPU> ppu = std::make_unique<PPU>();
};

}  // namespace

TEST(PPUTiming, VerticalBlankResultsAndFrameCount) {
  auto ppu = std::make_unique<PPU>();
  // The first report comes on call 242 * 341 + 2 (line 241, dot 1), with NMI disabled.
  uint64_t call = 0;
  uint8_t result = 0;
  while (result == 0 && call < 200000) {
    result = ppu->Step();
    ++call;
  }
  EXPECT_EQ(call, 242u * 341 + 2);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(ppu->vblank);
  EXPECT_EQ(ppu->scanline, 241);
  EXPECT_EQ(ppu->dot, 2u);  // already advanced to the next dot
  EXPECT_EQ(ppu->frame_count, 0u);
  EXPECT_TRUE(ppu->ignore_writes);

  // The wrap from line 260 to -1 ends the first frame and lets writes through.
  while (!(ppu->scanline == -1 && ppu->dot == 0)) {
    EXPECT_EQ(ppu->Step(), 0);
    ++call;
  }
  EXPECT_EQ(call, 89342u);
  EXPECT_EQ(ppu->frame_count, 1u);
  EXPECT_FALSE(ppu->ignore_writes);

  // The pre-render line's dot 1 clears the status flags.
  ppu->sprite0_hit = ppu->sprite_overflow = true;
  EXPECT_EQ(ppu->Step(), 0);
  EXPECT_TRUE(ppu->vblank && ppu->sprite0_hit && ppu->sprite_overflow);
  EXPECT_EQ(ppu->Step(), 0);
  EXPECT_FALSE(ppu->vblank || ppu->sprite0_hit || ppu->sprite_overflow);
  call += 2;

  // Every later report comes 89342 calls after the previous one, with rendering on or off: 2
  // when NMI is enabled, 1 otherwise; frame_count counts on and ignore_writes stays clear.
  uint64_t previous = 242u * 341 + 2;
  for (uint32_t frame = 1; frame <= 6; ++frame) {
    ppu->nmi_enabled = frame % 2 == 0;
    ppu->show_background = frame % 3 == 1;
    ppu->show_sprites = frame >= 4;
    do {
      result = ppu->Step();
      ++call;
    } while (result == 0);
    EXPECT_EQ(call - previous, 89342u) << frame;
    EXPECT_EQ(result, ppu->nmi_enabled ? 2 : 1) << frame;
    EXPECT_TRUE(ppu->vblank);
    EXPECT_EQ(ppu->frame_count, frame);
    EXPECT_FALSE(ppu->ignore_writes);
    previous = call;
  }
}

TEST(PPUTiming, DotAndScanlineAdvance) {
  auto ppu = std::make_unique<PPU>();
  ppu->Step();
  EXPECT_EQ(ppu->dot, 1u);
  EXPECT_EQ(ppu->scanline, -1);
  for (int i = 0; i < 340; ++i) ppu->Step();
  EXPECT_EQ(ppu->dot, 0u);
  EXPECT_EQ(ppu->scanline, 0);
  for (int i = 0; i < 260 * 341; ++i) ppu->Step();
  EXPECT_EQ(ppu->dot, 0u);
  EXPECT_EQ(ppu->scanline, 260);
}

TEST(PPUScroll, IncrementY) {
  struct Case {
    uint16_t before, after;
  };
  const Case cases[] = {
      {0x0000, 0x1000},  // fine Y steps first
      {0x6000, 0x7000},
      {0x7000, 0x0020},  // fine Y 7: into the next tile row
      {0x7000 | (28 << 5) | 0x0003, (29 << 5) | 0x0003},
      {0x7000 | (29 << 5) | 0x0005, 0x0800 | 0x0005},  // row 29: row 0 of the other nametable
      {0x7800 | (29 << 5) | 0x0405, 0x0405},           // and back
      {0x7000 | (31 << 5) | 0x0C1F, 0x0C1F},           // row 31: row 0, same nametable
      {0x7000 | (30 << 5), 31 << 5},
      {0x2000 | (29 << 5), 0x3000 | (29 << 5)},  // only fine Y 7 wraps the row
  };
  for (const Case& c : cases) {
    auto ppu = std::make_unique<PPU>();
    ppu->loopy_v = c.before;
    ppu->IncrementY();
    EXPECT_EQ(ppu->loopy_v, c.after) << std::hex << c.before;
  }
}

TEST(PPUScroll, IncrementsHappenOnlyWhileRendering) {
  for (bool rendering : {false, true}) {
    auto ppu = std::make_unique<PPU>();
    ppu->show_background = rendering;
    ppu->loopy_t = 0x0C00 | (3 << 5) | 7;  // nametable 3, coarse Y 3, coarse X 7
    ppu->loopy_v = 0x1234;
    while (ppu->scanline != 0) ppu->Step();
    if (rendering) {
      // Vertical bits copied at 280..304, horizontal bits at 257, then two tiles prefetched.
      EXPECT_EQ(ppu->loopy_v, (0x0C00 | (3 << 5) | 7) + 2);
    } else {
      EXPECT_EQ(ppu->loopy_v, 0x1234);
    }
    // Through a visible line: 32 coarse X steps (wrapping into the other horizontal
    // nametable), one Y step, and the horizontal copy at 257.
    if (rendering) {
      for (int i = 0; i < 258; ++i) ppu->Step();
      EXPECT_EQ(ppu->loopy_v, 0x1C00 | (3 << 5) | 7);
    }
  }
}

TEST_F(PPURendering, RenderingOffKeepsTheFrameBuffer) {
  std::memset(ppu->frame_buffer, 0x20, sizeof ppu->frame_buffer);
  FillNametable(0x2000, kSolid1);
  SetSprite(0, 10, kSolid2, 0, 10);
  ppu->show_background_left = ppu->show_sprites_left = true;
  RenderFrame();
  for (uint8_t b : ppu->frame_buffer) ASSERT_EQ(b, 0x20);
  EXPECT_EQ(ppu->loopy_v, 0);
}

TEST_F(PPURendering, BackgroundTilesAttributesAndTables) {
  ShowAll();
  ppu->vram[0x2000 + 3 * 32 + 2] = kSolid1;      // row 3, column 2: palette 0
  ppu->vram[0x2000 + 5 * 32 + 6] = kSolid2;      // row 5, column 6: top-right quadrant of (1,1)
  ppu->vram[0x2000 + 6 * 32 + 4] = kSolid3;      // row 6, column 4: bottom-left quadrant of (1,1)
  ppu->vram[0x2000 + 29 * 32 + 31] = kDiagonal;  // the last tile of the screen
  ppu->vram[0x23C0 + 1 * 8 + 1] = (2 << 2) | (3 << 4);  // top-right palette 2, bottom-left 3
  RenderFrame();
  EXPECT_EQ(Pixel(16, 24), kBackgroundColours[0][0]);
  EXPECT_EQ(Pixel(23, 31), kBackgroundColours[0][0]);
  EXPECT_EQ(Pixel(15, 24), kBackdrop);
  EXPECT_EQ(Pixel(24, 24), kBackdrop);
  EXPECT_EQ(Pixel(16, 32), kBackdrop);
  EXPECT_EQ(Pixel(48, 40), kBackgroundColours[2][1]);
  EXPECT_EQ(Pixel(40, 55), kBackdrop);
  EXPECT_EQ(Pixel(39, 55), kBackgroundColours[3][2]);
  EXPECT_EQ(Pixel(32, 48), kBackgroundColours[3][2]);
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      EXPECT_EQ(Pixel(248 + c, 232 + r), c == r ? kBackgroundColours[0][0] : kBackdrop);
    }
  }
  // The background table bit chooses the other pattern table.
  ppu->scanline = -1;
  ppu->dot = 0;
  ppu->background_table = 0x1000;
  SetRow(0x1000, kSolid1, 0, 0x0F, 0x00);
  RenderFrame();
  EXPECT_EQ(Pixel(16, 24), kBackdrop);
  EXPECT_EQ(Pixel(20, 24), kBackgroundColours[0][0]);
  EXPECT_EQ(Pixel(20, 25), kBackgroundColours[0][0]);
}

TEST_F(PPURendering, FineAndCoarseScroll) {
  ShowAll();
  ppu->mirroring = Vertical;
  ppu->vram[0x2000 + 2] = kSolid1;  // column 2 of the left nametable
  ppu->vram[0x2400] = kSolid2;      // column 0 of the right one
  ppu->vram[0x2000 + 1 * 32 + 2] = kSolid3;
  struct Case {
    uint16_t t;
    uint8_t fineX;
    int solid1Left;  // first screen column of the tile in column 2 of the left nametable
    int solid2Left;
    int solid3Top;
  };
  const Case cases[] = {
      {0x0000, 0, 16, 256, 8},
      {0x0000, 3, 13, 253, 8},  // the right nametable enters at the edge    {0x0001, 0, 8, 248, 8},
      {0x0001, 5, 3, 243, 8},
      {0x0010, 0, 256, 128, 256},        // coarse X 16: the right
                                         // nametable shows at x = 128
      {0x1000 | 0x0000, 0, 16, 256, 7},  // fine Y 1: the rows move up by one
  };
  for (const Case& c : cases) {
    ppu->scanline = -1;
    ppu->dot = 0;
    ppu->loopy_t = c.t;
    ppu->loopy_x = c.fineX;
    std::memset(ppu->frame_buffer, 63, sizeof ppu->frame_buffer);
    RenderFrame();
    const int fineY = c.t >> 12;
    const int y = 8 - fineY - 1;  // a line of tile row 0 (the second line with fine Y 1)
    for (int x = 0; x < 256; ++x) {
      uint8_t expected = kBackdrop;
      if (x >= c.solid1Left && x < c.solid1Left + 8) expected = kBackgroundColours[0][0];
      if (x >= c.solid2Left && x < c.solid2Left + 8) expected = kBackgroundColours[0][1];
      ASSERT_EQ(Pixel(x, y), expected) << "t=" << c.t << " fine " << int(c.fineX) << " x " << x;
    }
    if (c.solid3Top < 240) {
      EXPECT_EQ(Pixel(c.solid1Left, c.solid3Top), kBackgroundColours[0][2]);
      EXPECT_EQ(Pixel(c.solid1Left, c.solid3Top - 1), kBackgroundColours[0][0]);
    }
  }
}

TEST_F(PPURendering, VerticalScrollWrapsIntoTheNametableBelow) {
  ShowAll();
  ppu->mirroring = Horizontal;
  ppu->vram[0x2000 + 29 * 32] = kSolid1;  // the last row of the top nametable
  ppu->vram[0x2800] = kSolid2;            // the first row of the bottom one
  ppu->loopy_t = 20 << 5;                 // coarse Y 20: 10 rows of the top, then the bottom
  RenderFrame();
  EXPECT_EQ(LinesWith(0, kBackgroundColours[0][0]), Range(72, 79));
  EXPECT_EQ(LinesWith(0, kBackgroundColours[0][1]), Range(80, 87));
}

TEST_F(PPURendering, LeftColumnClipping) {
  FillNametable(0x2000, kSolid1);
  SetSprite(1, 99, kSolid2, 0, 4);  // covers x 4..11 on lines 100..107
  struct Case {
    bool backgroundLeft, spritesLeft;
  };
  for (const Case c :
       {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    ppu->scanline = -1;
    ppu->dot = 0;
    ShowAll();
    ppu->show_background_left = c.backgroundLeft;
    ppu->show_sprites_left = c.spritesLeft;
    RenderFrame();
    const uint8_t background = kBackgroundColours[0][0];
    const uint8_t sprite = kSpriteColours[0][1];
    EXPECT_EQ(Pixel(0, 50), c.backgroundLeft ? background : kBackdrop);
    EXPECT_EQ(Pixel(7, 50), c.backgroundLeft ? background : kBackdrop);
    EXPECT_EQ(Pixel(8, 50), background);
    EXPECT_EQ(Pixel(4, 100), c.spritesLeft ? sprite : (c.backgroundLeft ? background : kBackdrop));
    EXPECT_EQ(Pixel(7, 100), c.spritesLeft ? sprite : (c.backgroundLeft ? background : kBackdrop));
    EXPECT_EQ(Pixel(8, 100), sprite);
    EXPECT_EQ(Pixel(11, 100), sprite);
    EXPECT_EQ(Pixel(12, 100), background);
  }
}

TEST_F(PPURendering, SpriteLinesByY) {
  struct Case {
    uint8_t y;
    bool tall;
    int first, last;  // lines drawn; first > last for none
  };
  const Case cases[] = {
      {0, false, 1, 8},       {0, true, 1, 16},       {100, false, 101, 108},
      {231, false, 232, 239}, {235, false, 236, 239}, {238, false, 239, 239},
      {239, false, 1, 0},     {240, false, 1, 0},     {255, false, 1, 0},
      {230, true, 231, 239},  {239, true, 1, 0},      {250, true, 1, 0},
  };
  for (const Case& c : cases) {
    ppu->scanline = -1;
    ppu->dot = 0;
    std::memset(ppu->frame_buffer, 63, sizeof ppu->frame_buffer);
    ShowAll();
    ppu->tall_sprites = c.tall;
    // Tall sprites use tile 8: tiles 8 and 9 of the lower table, both solid colour 1.
    for (int r = 0; r < 8; ++r) {
      SetRow(0x0000, 8, r, 0xFF, 0);
      SetRow(0x0000, 9, r, 0xFF, 0);
    }
    SetSprite(5, c.y, c.tall ? 8 : kSolid1, 0, 100);
    RenderFrame();
    const std::vector<int> expected =
        c.first <= c.last ? Range(c.first, c.last) : std::vector<int>{};
    EXPECT_EQ(LinesWith(100, kSpriteColours[0][0]), expected) << int(c.y) << " tall " << c.tall;
    EXPECT_EQ(LinesWith(99, kSpriteColours[0][0]), std::vector<int>{});
    EXPECT_EQ(Pixel(107, c.first), c.first <= c.last ? kSpriteColours[0][0] : kBackdrop);
    EXPECT_EQ(Pixel(108, c.first), kBackdrop);
  }
}

TEST_F(PPURendering, SpriteFlips) {
  // The diagonal tile: flips move the set pixel of row r between columns r and 7 - r.
  struct Case {
    uint8_t attributes;
    bool mirrored;  // pixel at column 7 - r instead of r
  };
  const Case cases[] = {{0x00, false}, {0x40, true}, {0x80, true}, {0xC0, false}};
  for (const Case& c : cases) {
    ppu->scanline = -1;
    ppu->dot = 0;
    std::memset(ppu->frame_buffer, 63, sizeof ppu->frame_buffer);
    ShowAll();
    SetSprite(0, 59, kDiagonal, c.attributes | 1, 80);
    RenderFrame();
    for (int r = 0; r < 8; ++r) {
      for (int col = 0; col < 8; ++col) {
        const int on = c.mirrored ? 7 - r : r;
        EXPECT_EQ(Pixel(80 + col, 60 + r), col == on ? kSpriteColours[1][0] : kBackdrop)
            << int(c.attributes) << " row " << r << " col " << col;
      }
    }
  }
}

TEST_F(PPURendering, TallSpritesHalvesTablesAndFlips) {
  // Tile 0x09: odd, so both halves come from 0x1000, tiles 8 (top) and 9 (bottom); the top is a
  // diagonal in colour 1, the bottom a diagonal in colour 2. The sprite table bit is ignored.
  for (int r = 0; r < 8; ++r) {
    SetRow(0x1000, 8, r, 0x80 >> r, 0);
    SetRow(0x1000, 9, r, 0, 0x80 >> r);
    SetRow(0x0000, 8, r, 0xFF, 0xFF);  // would show colour 3 if the wrong table were used
    SetRow(0x0000, 9, r, 0xFF, 0xFF);
  }
  struct Case {
    uint8_t attributes;
    bool hflip, vflip;
  };
  const Case cases[] = {
      {0x00, false, false}, {0x40, true, false}, {0x80, false, true}, {0xC0, true, true}};
  for (const Case& c : cases) {
    ppu->scanline = -1;
    ppu->dot = 0;
    std::memset(ppu->frame_buffer, 63, sizeof ppu->frame_buffer);
    ShowAll();
    ppu->tall_sprites = true;
    ppu->sprite_table = 0;
    SetSprite(0, 99, 0x09, c.attributes, 40);
    RenderFrame();
    for (int line = 0; line < 16; ++line) {
      const int row = c.vflip ? 15 - line : line;  // row within the 16-line sprite
      const int r = row & 7;
      const int column = c.hflip ? 7 - r : r;
      const uint8_t colour = row < 8 ? kSpriteColours[0][0] : kSpriteColours[0][1];
      for (int col = 0; col < 8; ++col) {
        EXPECT_EQ(Pixel(40 + col, 100 + line), col == column ? colour : kBackdrop)
            << int(c.attributes) << " line " << line << " col " << col;
      }
    }
    EXPECT_EQ(LinesWith(40, kSpriteColours[0][2]), std::vector<int>{});
  }
}

TEST_F(PPURendering, SpriteTableSelectsEightByEightPatterns) {
  ShowAll();
  ppu->sprite_table = 0x1000;
  SetRow(0x1000, 7, 0, 0x00, 0xFF);
  SetSprite(3, 19, 7, 0, 30);  // tile 7 of the upper table; its row 0 has colour 2
  RenderFrame();
  EXPECT_EQ(Pixel(30, 20), kSpriteColours[0][1]);
  EXPECT_EQ(Pixel(30, 21), kBackdrop);
}

TEST_F(PPURendering, NineSpritesOnALine) {
  ShowAll();
  for (int i = 0; i < 9; ++i) SetSprite(i, 50, kSolid1, 0, 20 * i + 10);
  SetSprite(20, 120, kSolid2, 0, 200);  // another line is unaffected
  RenderFrame();
  EXPECT_TRUE(ppu->sprite_overflow);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Pixel(20 * i + 10, 51), kSpriteColours[0][0]) << i;
  EXPECT_EQ(Pixel(20 * 8 + 10, 51), kBackdrop);
  EXPECT_EQ(LinesWith(170, kSpriteColours[0][0]), std::vector<int>{});
  EXPECT_EQ(Pixel(200, 121), kSpriteColours[0][1]);

  // Exactly eight: all drawn, no overflow.
  ppu->scanline = -1;
  ppu->dot = 0;
  SetSprite(8, 0xFF, kSolid1, 0, 170);
  RenderFrame();
  EXPECT_FALSE(ppu->sprite_overflow);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Pixel(20 * i + 10, 51), kSpriteColours[0][0]) << i;
}

TEST_F(PPURendering, OverflowNeedsSpritesShown) {
  ppu->show_background = true;
  for (int i = 0; i < 9; ++i) SetSprite(i, 50, kSolid1, 0, 20 * i);
  RenderFrame();
  EXPECT_FALSE(ppu->sprite_overflow);
}

TEST_F(PPURendering, SpriteZeroHit) {
  struct Case {
    int slot;  // OAM entry of the sprite
    uint8_t x;
    uint8_t attributes;
    bool backgroundLeft, spritesLeft, opaqueBackground;
    bool hit;
  };
  const Case cases[] = {
      {0, 100, 0x00, true, true, true, true},
      {0, 254, 0x00, true, true, true, true},
      {0, 255, 0x00, true, true, true, false},   // never at the last column
      {0, 100, 0x00, true, true, false, false},  // transparent background
      {0, 100, 0x20, true, true, true, true},    // behind the background still hits
      {0, 0, 0x00, false, true, true, false},    // background clipped at the left
      {0, 7, 0x00, false, true, true, false},
      {0, 8, 0x00, false, true, true, true},
      {0, 0, 0x00, true, true, true, true},
      {0, 3, 0x00, true, false, true, false},   // sprite clipped at the left
      {1, 100, 0x00, true, true, true, false},  // not sprite 0
      {1, 100, 0x1C, true, true, true, false},  // junk in the unused bits is no marker
  };
  for (const Case& c : cases) {
    ppu->scanline = -1;
    ppu->dot = 0;
    ShowAll();
    ppu->show_background_left = c.backgroundLeft;
    ppu->show_sprites_left = c.spritesLeft;
    FillNametable(0x2000, c.opaqueBackground ? kSolid1 : 0);
    for (int i = 0; i < 2; ++i) SetSprite(i, 0xFF, 0, 0, 0);
    SetSprite(c.slot, 80, kLeftColumn, c.attributes, c.x);  // one opaque pixel, at x = X
    // Step through the pre-render line so that its dot 1 clears an earlier hit.
    while (ppu->scanline < 0) ppu->Step();
    EXPECT_FALSE(ppu->sprite0_hit);
    RenderFrame();
    EXPECT_EQ(ppu->sprite0_hit, c.hit)
        << "slot " << c.slot << " x " << int(c.x) << " attr " << int(c.attributes) << " left "
        << c.backgroundLeft << c.spritesLeft;
  }
}

TEST_F(PPURendering, SpriteZeroHitNeedsTheBackgroundShown) {
  ppu->show_sprites = ppu->show_sprites_left = ppu->show_background_left = true;
  FillNametable(0x2000, kSolid1);
  SetSprite(0, 80, kSolid1, 0, 100);
  RenderFrame();
  EXPECT_FALSE(ppu->sprite0_hit);
  EXPECT_EQ(Pixel(100, 81), kSpriteColours[0][0]);
}

TEST_F(PPURendering, SpriteZeroHitComesOnTheLineItIsDrawn) {
  ShowAll();
  FillNametable(0x2000, kSolid1);
  SetSprite(0, 80, kLeftColumn, 0, 100);
  while (!(ppu->scanline == 81 && ppu->dot == 101)) ppu->Step();
  EXPECT_FALSE(ppu->sprite0_hit);
  ppu->Step();  // dot 101 draws x = 100
  EXPECT_TRUE(ppu->sprite0_hit);
}

TEST_F(PPURendering, Priorities) {
  enum Layer { kBackdropShown, kBackgroundShown, kFirstSprite, kSecondSprite };
  struct Case {
    const char* name;
    uint8_t backgroundTile;
    bool backdropLikeColour;  // background palette 0 colour 1 set equal to the backdrop
    bool showBackground;
    int firstSlot, secondSlot;  // OAM entries; the first has palette 1, the second palette 2
    uint8_t firstAttributes, secondAttributes;
    uint8_t firstTile, secondTile;
    Layer expected;
  };
  const Case cases[] = {
      {"front over background", kSolid1, false, true, 1, -1, 0x00, 0, kSolid1, 0, kFirstSprite},
      {"behind under background", kSolid1, false, true, 1, -1, 0x20, 0, kSolid1, 0,
       kBackgroundShown},
      {"behind over transparent", 0, false, true, 1, -1, 0x20, 0, kSolid1, 0, kFirstSprite},
      {"behind where colour is backdrop", kSolid1, true, true, 1, -1, 0x20, 0, kSolid1, 0,
       kFirstSprite},
      {"behind, background hidden", kSolid1, false, false, 1, -1, 0x20, 0, kSolid1, 0,
       kFirstSprite},
      {"later front beats earlier behind", 0, false, true, 1, 2, 0x20, 0x00, kSolid1, kSolid2,
       kSecondSprite},
      {"later front beats earlier behind over background", kSolid1, false, true, 1, 2, 0x20, 0x00,
       kSolid1, kSolid2, kSecondSprite},
      {"earlier front beats later front", kSolid1, false, true, 1, 2, 0x00, 0x00, kSolid1, kSolid2,
       kFirstSprite},
      {"earlier front beats later behind", 0, false, true, 1, 2, 0x00, 0x20, kSolid1, kSolid2,
       kFirstSprite},
      {"two behind: the last opaque one", 0, false, true, 1, 2, 0x20, 0x20, kSolid1, kSolid2,
       kSecondSprite},
      {"transparent front pixel lets behind show", 0, false, true, 1, 2, 0x00, 0x20, 0, kSolid2,
       kSecondSprite},
      {"OAM order counts, not slot numbers", 0, false, true, 7, 3, 0x00, 0x00, kSolid1, kSolid2,
       kSecondSprite},
  };
  for (const Case& c : cases) {
    ppu->scanline = -1;
    ppu->dot = 0;
    ShowAll();
    ppu->show_background = c.showBackground;
    FillNametable(0x2000, c.backgroundTile);
    ppu->vram[0x3F01] = c.backdropLikeColour ? kBackdrop : kBackgroundColours[0][0];
    for (int i = 0; i < 64; ++i) ppu->oam[4 * i] = 0xFF;
    SetSprite(c.firstSlot, 60, c.firstTile, c.firstAttributes | 1, 120);
    if (c.secondSlot >= 0) SetSprite(c.secondSlot, 60, c.secondTile, c.secondAttributes | 2, 120);
    RenderFrame();
    uint8_t expected = kBackdrop;
    switch (c.expected) {
      case kBackdropShown:
        expected = kBackdrop;
        break;
      case kBackgroundShown:
        expected = ppu->vram[0x3F01];
        break;
      case kFirstSprite:
        expected = c.firstTile == kSolid1 ? kSpriteColours[1][0] : 0;
        break;
      case kSecondSprite:
        expected = kSpriteColours[2][1];
        break;
    }
    EXPECT_EQ(Pixel(120, 61), expected) << c.name;
    // Beside the sprites the background (or backdrop) shows.
    const uint8_t beside =
        c.showBackground && c.backgroundTile != 0 ? ppu->vram[0x3F01] : kBackdrop;
    EXPECT_EQ(Pixel(119, 61), beside) << c.name;
  }
}

TEST_F(PPURendering, LineZeroShowsNoSprites) {
  ShowAll();
  SetSprite(0, 0xFF, kSolid1, 0, 10);  // Y = 255 would wrap onto line 0 on a console
  SetSprite(1, 0, kSolid1, 0, 30);
  RenderFrame();
  EXPECT_EQ(Pixel(10, 0), kBackdrop);
  EXPECT_EQ(Pixel(30, 0), kBackdrop);
  EXPECT_EQ(Pixel(30, 1), kSpriteColours[0][0]);
}

TEST_F(PPURendering, PaletteBytesReachTheFrameBufferWhole) {
  ShowAll();
  FillNametable(0x2000, kSolid1);
  ppu->vram[0x3F01] = 0xC5;
  RenderFrame();
  EXPECT_EQ(Pixel(50, 50), 0xC5);
}

TEST_F(PPURendering, TheFirstTwoTilesOfALineArePrefetched) {
  ppu->show_background = ppu->show_background_left = true;
  SetRow(0x0000, 10, 0, 0xA5, 0x0F);
  SetRow(0x0000, 11, 0, 0x3C, 0xF0);
  ppu->vram[0x2000] = 10;
  ppu->vram[0x2001] = 11;
  ppu->vram[0x23C0] = 0x01;  // top-left quadrant: palette 1
  while (!(ppu->scanline == 0 && ppu->dot == 1)) ppu->Step();
  // The high bytes hold the line's first tile; the second arrives at dot 1.
  EXPECT_EQ(ppu->PatternShiftLow(), 0xA500);
  EXPECT_EQ(ppu->PatternShiftHigh(), 0x0F00);
  EXPECT_EQ(ppu->AttributeShiftLow(), 0xFF);
  EXPECT_EQ(ppu->AttributeShiftHigh(), 0x00);
  ppu->Step();
  EXPECT_EQ(ppu->PatternShiftLow(), static_cast<uint16_t>(0xA53C << 1));
  EXPECT_EQ(ppu->PatternShiftHigh(), static_cast<uint16_t>(0x0FF0 << 1));
  EXPECT_EQ(ppu->AttributeShiftLow(), 0xFF);         // the second tile has palette 1 as well
  EXPECT_EQ(Pixel(0, 0), kBackgroundColours[1][0]);  // 0xA5 low, 0x0F high: pixel 0 is 1
}

TEST_F(PPURendering, MaskChangeTakesEffectOnTheNextDot) {
  ShowAll();
  FillNametable(0x2000, kSolid1);
  while (!(ppu->scanline == 100 && ppu->dot == 129)) ppu->Step();
  ppu->WriteRegister(1, 0x16);  // sprites only: rendering goes on, the background goes
  RenderFrame();
  const uint8_t background = kBackgroundColours[0][0];
  EXPECT_EQ(Pixel(127, 100), background);
  EXPECT_EQ(Pixel(128, 100), kBackdrop);
  EXPECT_EQ(Pixel(255, 99), background);
  EXPECT_EQ(Pixel(0, 101), kBackdrop);
}

TEST_F(PPURendering, FineXWrittenMidLineMovesTheRestOfTheLine) {
  ShowAll();
  ppu->vram[0x2000 + 12 * 32 + 16] = kSolid1;  // rows 96..103, columns 128..135
  ppu->vram[0x2000 + 13 * 32 + 16] = kSolid1;  // rows 104..111
  while (!(ppu->scanline == 100 && ppu->dot == 65)) ppu->Step();
  ppu->WriteRegister(5, 0x03);  // coarse X 0 in loopy_t, fine X 3 at once
  RenderFrame();
  const uint8_t background = kBackgroundColours[0][0];
  auto columns = [&](int y) {
    std::vector<int> xs;
    for (int x = 0; x < 256; ++x) {
      if (Pixel(x, y) == background) xs.push_back(x);
    }
    return xs;
  };
  EXPECT_EQ(columns(99), Range(128, 135));
  EXPECT_EQ(columns(100), Range(125, 132));
  EXPECT_EQ(columns(104), Range(125, 132));
}

// Every shift feeds the attribute registers from the latch the last reload set, however many
// shifts come before the next reload: here rendering is off for the dot that would reload, so
// fifteen shifts follow one reload. Dot by dot, and the same seven dots as one catch-up run.
TEST(PPUShiftRegisters, TheAttributeLatchFeedsEveryShiftBetweenReloads) {
  auto ppu = std::make_unique<PPU>();
  ppu->ignore_writes = false;
  ppu->show_background = ppu->show_background_left = true;
  ppu->scanline = 100;
  ppu->dot = 9;  // a tile's first dot: the reload takes these latches
  ppu->patternLowLatch = 0xFF;
  ppu->patternHighLatch = 0x00;
  ppu->attributeBits = 2;  // palette 2: the high attribute bit set, the low one clear
  for (int k = 0; k < 8; ++k) ppu->Step();  // dots 9..16: the reload and eight shifts
  EXPECT_EQ(ppu->PatternShiftLow(), 0xFF00);
  EXPECT_EQ(ppu->AttributeShiftHigh(), 0xFF);
  EXPECT_EQ(ppu->AttributeShiftLow(), 0x00);
  ppu->show_background = false;
  ppu->Step();  // dot 17 with rendering off: no reload, no shift
  ppu->show_background = true;
  auto run = std::make_unique<PPU>(*ppu);
  for (int k = 0; k < 7; ++k) ppu->Step();  // dots 18..24: seven more shifts
  run->Run(7);
  for (const PPU* p : {ppu.get(), run.get()}) {
    EXPECT_EQ(p->dot, 25u);
    EXPECT_EQ(p->PatternShiftLow(), 0x8000);
    EXPECT_EQ(p->PatternShiftHigh(), 0x0000);
    EXPECT_EQ(p->AttributeShiftHigh(), 0xFF);
    EXPECT_EQ(p->AttributeShiftLow(), 0x00);
  }
  EXPECT_EQ(run->backgroundShift, ppu->backgroundShift);
}
