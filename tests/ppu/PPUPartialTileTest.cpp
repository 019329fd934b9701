// Catch-up runs of any length from any dot: whatever a run starts or stops inside a tile (the
// partial-tile path), the whole-line pass and the tile runs, the PPU must come out as after as
// many reference Steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

}  // namespace
