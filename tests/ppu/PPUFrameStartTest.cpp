// The scroll the PPU keeps as line 0 begins (frame_start_v, frame_start_x), which the nametable
// view outlines: the dot-by-dot reference (Step) and the catch-up path (Run, with PassDots and
// RunTiles behind it) must keep the same value, with rendering on or off.
#include <gtest/gtest.h>

#include <memory>

#include "console/NES.h"
#include "support/TestPaths.h"
#include "tests/support/ConsoleDiff.h"

namespace {

constexpr uint32_t kDotsPerLine = 341;

// A PPU at the start of the pre-render line, with loopy_v holding junk that the pre-render line's
// copies (when rendering is on) replace by loopy_t.
std::unique_ptr<PPU> PreRenderPPU(uint16_t t, uint8_t x, bool background, bool sprites) {
  auto ppu = std::make_unique<PPU>();
  ppu->ignore_writes = false;
  ppu->frame_count = 5;
  ppu->scanline = -1;
  ppu->dot = 0;
  ppu->loopy_v = 0x7FFF;
  ppu->loopy_t = t;
  ppu->loopy_x = x;
  ppu->show_background = background;
  ppu->show_sprites = sprites;
  return ppu;
}

}  // namespace

TEST(PPUFrameStart, BothSchedulersKeepTheScrollTheFirstLineStartsFrom) {
  const struct {
    const char* what;
    uint16_t t;
    uint8_t x;
    bool background, sprites;
    uint16_t expected;  // frame_start_v
  } cases[] = {
      // With rendering on, the copies make loopy_v the scroll; the two tiles the pre-render line
      // fetched ahead are not part of it, also where they cross into the next nametable.
      {"coarse X 25, nametable 3", 0x5ED9, 3, true, false, 0x5ED9},
      {"coarse X 0, nametable 1", 0x0400, 0, true, false, 0x0400},
      {"coarse X 31: the fetches cross into nametable 1", 0x001F, 7, true, false, 0x001F},
      {"coarse X 30, nametable 1: the fetches cross back", 0x041E, 1, true, false, 0x041E},
      {"sprites alone render too", 0x2A47, 2, false, true, 0x2A47},
      // With rendering off nothing is copied or fetched: loopy_v as the program left it.
      {"rendering off", 0x5ED9, 3, false, false, 0x7FFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto reference = PreRenderPPU(c.t, c.x, c.background, c.sprites);
    auto fast = PreRenderPPU(c.t, c.x, c.background, c.sprites);
    for (uint32_t i = 0; i < kDotsPerLine; ++i) reference->Step();
    fast->Run(kDotsPerLine);
    for (const PPU* ppu : {reference.get(), fast.get()}) {
      ASSERT_EQ(ppu->scanline, 0);
      ASSERT_EQ(ppu->dot, 0u);
      EXPECT_TRUE(ppu->frame_started);
      EXPECT_EQ(ppu->frame_start_v, c.expected);
      EXPECT_EQ(ppu->frame_start_x, c.x);
    }
    // The value stays until the next frame's line 0, whatever the rest of the frame does.
    reference->loopy_t = 0x1111;
    fast->loopy_t = 0x1111;
    for (uint32_t i = 0; i < 200 * kDotsPerLine; ++i) reference->Step();
    fast->Run(200 * kDotsPerLine);
    EXPECT_EQ(reference->frame_start_v, c.expected);
    EXPECT_EQ(fast->frame_start_v, c.expected);
  }
}

TEST(PPUFrameStart, NothingIsRecordedBeforeTheFirstLineZero) {
  PPU ppu;
  EXPECT_FALSE(ppu.frame_started);
  for (uint32_t i = 0; i < kDotsPerLine - 1; ++i) ppu.Step();  // the pre-render line, not more
  EXPECT_FALSE(ppu.frame_started);
  ppu.Step();
  EXPECT_TRUE(ppu.frame_started);
}

// Our ROM that scrolls to X 203, Y 181 from nametable $2C00, run by both schedulers: each frame
// both keep that scroll (coarse X 25, fine X 3, coarse Y 22, fine Y 5, nametable bits 3).
TEST(PPUFrameStart, TheScrollingRomKeepsItsScrollUnderBothSchedulers) {
  const std::string path = (testpaths::TestRomDir() / "scroll_wrap.nes").string();
  NES reference;
  NES fast;
  ASSERT_TRUE(reference.LoadROM(path)) << path;
  ASSERT_TRUE(fast.LoadROM(path)) << path;
  reference.scheduler = SchedulerMode::Reference;
  fast.scheduler = SchedulerMode::CatchUp;
  for (int frame = 0; frame < 8; ++frame) {
    bool ran = false;
    ASSERT_EQ(consolediff::RunFrameOnBoth(reference, fast, 0, 0, ran), "") << "frame " << frame;
    ASSERT_TRUE(ran);
  }
  for (const NES* nes : {&reference, &fast}) {
    const PPU& ppu = nes->console->ppu;
    EXPECT_TRUE(ppu.show_background);
    EXPECT_EQ(ppu.frame_start_v, (5 << 12) | (3 << 10) | (22 << 5) | 25);
    EXPECT_EQ(ppu.frame_start_x, 3);
  }
}
