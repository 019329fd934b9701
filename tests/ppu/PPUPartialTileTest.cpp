// Catch-up runs of any length from any dot: whatever a run starts or stops inside a tile (the
// partial-tile path), the whole-line pass and the tile runs, the PPU must come out as after as
// many reference Steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/NES.h"
#include "support/TestPaths.h"
#include "tests/support/ConsoleDiff.h"

namespace {

struct Sampler {
  int every = 0;
  int count = 0;
  int checked = 0;   // runs compared
  int rendered = 0;  // of them from a line being drawn
  std::string rom;
};

// From the PPU as the reference scheduler leaves it before an instruction: runs of 1 to 20 dots
// and one of a line and a half, each against as many Steps.
bool CompareRuns(void* context, const NES& nes) {
  auto& s = *static_cast<Sampler*>(context);
  if (++s.count % s.every != 0) return true;
  const PPU& start = nes.console->ppu;
  const bool drawing = (start.show_background || start.show_sprites) && start.scanline < 240;
  for (uint32_t dots : {1u, 2u, 3u, 5u, 7u, 8u, 9u, 13u, 20u, 512u}) {
    auto reference = std::make_unique<PPU>(start);
    auto fast = std::make_unique<PPU>(start);
    for (uint32_t k = 0; k < dots; ++k) reference->Step();
    fast->Run(dots);
    consolediff::Diff d;
    consolediff::ComparePPU(d, *reference, *fast);
    if (!d.first.empty()) {
      ADD_FAILURE() << s.rom << ": " << dots << " dots from line " << start.scanline << " dot "
                    << start.dot << ": " << d.first;
      return false;
    }
    ++s.checked;
    if (drawing) ++s.rendered;
  }
  return true;
}

TEST(PPUPartialTile, RunsFromAnyDotEqualAsManySteps) {
  for (const char* name :
       {"render_scene", "sprite_stress", "scroll_wrap", "poll_split", "raster_ram"}) {
    NES nes;
    nes.scheduler = SchedulerMode::Reference;
    const std::string path = (testpaths::TestRomDir() / (std::string(name) + ".nes")).string();
    ASSERT_TRUE(nes.LoadROM(path)) << path;
    for (int frame = 0; frame < 10; ++frame) ASSERT_TRUE(nes.RunFrame());  // rendering is on
    Sampler sampler;
    sampler.rom = name;
    sampler.every = 37;  // instructions apart: every phase of a tile comes up
    ASSERT_TRUE(nes.RunFrame(CompareRuns, &sampler));
    EXPECT_GT(sampler.rendered, 1000) << name;
  }
}

// A hand-made line: random pattern tables, names and attributes, a palette of distinct colours,
// sprites at the left edge (one behind the background, sprite 0 in front), mid-line and at the
// right edge. From every dot of the line's first two tiles (the left clip), a tile without
// sprites, a middle tile under one, the last tile (with dot 256's evaluation and row step) and
// the next line's two, every length to the tile's end against as many Steps: at every fine X,
// and under every mask of the left clips and the two layers; with the pixels by byte shuffles
// (where the processor has them) and a byte at a time.
TEST(PPUPartialTile, EveryLengthFineXAndMaskOnAHandMadeLine) {
  auto line = std::make_unique<PPU>();
  PPU& p = *line;
  p.ignore_writes = false;
  uint32_t seed = 2463534242u;
  const auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return static_cast<uint8_t>(seed);
  };
  for (uint32_t a = 0; a < 0x3000; ++a) p.vram[a] = next();
  for (uint32_t i = 0; i < 32; ++i) p.vram[0x3F00 + i] = static_cast<uint8_t>(i + 1);
  for (uint8_t& b : p.oam) b = 0xF0;  // off screen
  const uint8_t sprites[][4] = {
      {19, 7, 0x20, 0}, {19, 3, 0x01, 4}, {19, 9, 0x42, 120}, {19, 5, 0x03, 250}};
  // Entry 0 (sprite 0) is the one at X 4, in front.
  std::copy(&sprites[1][0], &sprites[1][0] + 4, &p.oam[0]);
  std::copy(&sprites[0][0], &sprites[0][0] + 4, &p.oam[4]);
  std::copy(&sprites[2][0], &sprites[2][0] + 8, &p.oam[8]);
  p.show_background = p.show_sprites = true;
  p.show_background_left = p.show_sprites_left = true;
  p.loopy_t = p.loopy_v = 0x2A45;
  p.loopy_x = 5;
  p.scanline = 19;
  p.dot = 0;
  for (int k = 0; k < 341; ++k) p.Step();  // line 20 dot 0, its sprites chosen, two tiles fetched
  ASSERT_EQ(p.scanline, 20);

  struct Setting {
    uint8_t fineX;
    uint8_t mask;  // $2001 bits 1..4
  };
  std::vector<Setting> settings;
  for (uint8_t fineX = 0; fineX < 8; ++fineX) settings.push_back({fineX, 0x1E});
  for (uint8_t mask = 0x02; mask < 0x20; mask += 2) settings.push_back({3, mask});
  std::vector<uint32_t> starts;
  for (uint32_t d = 1; d <= 16; ++d) starts.push_back(d);
  for (uint32_t d = 57; d <= 64; ++d) starts.push_back(d);  // a tile no sprite spans
  for (uint32_t d = 121; d <= 128; ++d) starts.push_back(d);
  for (uint32_t d = 249; d <= 256; ++d) starts.push_back(d);
  for (uint32_t d = 321; d <= 336; ++d) starts.push_back(d);

  int hits = 0;
  auto at = std::make_unique<PPU>(p);
  for (uint32_t start : starts) {
    while (at->dot < start) at->Step();  // the reference up to the run's first dot
    const uint32_t tileEnd = ((start - 1) | 7) + 1;
    for (const Setting& setting : settings) {
      for (uint32_t n = 1; n <= tileEnd - start + 1; ++n) {
        for (bool shuffle : {true, false}) {
          auto reference = std::make_unique<PPU>(*at);
          reference->loopy_x = setting.fineX;
          reference->WriteRegister(1, setting.mask);
          auto fast = std::make_unique<PPU>(*reference);
          fast->SetTileShuffle(shuffle);
          for (uint32_t k = 0; k < n; ++k) reference->Step();
          fast->Run(n);
          consolediff::Diff d;
          consolediff::ComparePPU(d, *reference, *fast);
          ASSERT_EQ(d.first, "") << n << " dots from dot " << start << ", fine X "
                                 << int(setting.fineX) << ", mask $" << std::hex
                                 << int(setting.mask) << (shuffle ? ", shuffled" : "");
          hits += reference->sprite0_hit;
        }
      }
    }
  }
  EXPECT_GT(hits, 0);  // sprite 0 over the background was met
}

}  // namespace
