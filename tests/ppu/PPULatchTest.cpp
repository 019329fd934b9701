#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "ppu/PPU.h"

// StepLatched tells the board of every latch tile ($FD, $FE) the renderer fetches: a background
// tile after the fetch of its upper plane, the next line's sprites once they are chosen.

namespace {

using Call = std::tuple<int, uint32_t, uint16_t, uint8_t>;  // line, dot after the step, table, tile

struct Recorder : PatternLatch {
  explicit Recorder(const PPU& ppu) : ppu(ppu) {}
  void TileFetched(uint16_t table, uint8_t tile) override {
    calls.emplace_back(ppu.scanline, ppu.dot, table, tile);
  }
  const PPU& ppu;
  std::vector<Call> calls;
};

// A frame from the pre-render line: tile $FD at column 2 of row 0, $FE at column 5 of row 1 of
// the background (pattern table at `background`), and one sprite with tile $FE at Y = 9 from
// the table at $1000.
std::vector<Call> RunFrame(bool rendering, uint16_t background) {
  PPU ppu;
  Recorder recorder(ppu);
  ppu.patternLatch = &recorder;
  std::memset(ppu.vram + 0x2000, 0, 0x1000);
  ppu.vram[0x2000 + 2] = 0xFD;
  ppu.vram[0x2000 + 32 + 5] = 0xFE;
  std::memset(ppu.oam, 0xFF, sizeof ppu.oam);
  const uint8_t sprite[4] = {9, 0xFE, 0, 100};
  std::memcpy(ppu.oam, sprite, 4);
  ppu.show_background = rendering;
  ppu.show_sprites = rendering;
  ppu.background_table = background;
  ppu.sprite_table = 0x1000;
  for (int dot = 0; dot < 262 * 341; ++dot) ppu.StepLatched();
  return recorder.calls;
}

}  // namespace

TEST(PPULatch, BoardHearsOfEachLatchTileAfterItsFetch) {
  for (uint16_t background : {0x0000, 0x1000}) {
    // The pre-render line fetches like the others, from loopy_v as it finds it: 0 here, so
    // column 2 is its third fetch (dots 17-24), with no tiles fetched ahead of it.
    std::vector<Call> expected = {{-1, 24, background, 0xFD}};
    for (int line = 0; line < 17; ++line) {
      // Column 2 is the line's third fetch (dots 1-8; the upper plane at dot 7), column 5 its
      // sixth (dots 25-32).
      if (line < 8) expected.emplace_back(line, 8, background, 0xFD);
      if (line >= 8 && line < 16) expected.emplace_back(line, 32, background, 0xFE);
      // Chosen at dot 256 of lines 9..16 for lines 10..17.
      if (line >= 9) expected.emplace_back(line, 257, 0x1000, 0xFE);
    }
    EXPECT_EQ(RunFrame(true, background), expected) << background;
  }
  EXPECT_TRUE(RunFrame(false, 0).empty());  // nothing is fetched with rendering off
}
