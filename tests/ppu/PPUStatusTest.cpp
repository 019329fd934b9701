// The status prediction behind cheap $2002 polling: StatusQuietDots must never promise quiet
// dots in which the reference renderer changes vblank, the sprite 0 hit or overflow.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "console/NES.h"
#include "support/TestPaths.h"

namespace {

int StatusBits(const PPU& ppu) {
  return ppu.vblank << 2 | ppu.sprite0_hit << 1 | ppu.sprite_overflow;
}

// Steps a copy of `start` through the dots StatusQuietDots calls quiet and fails on the first
// that changes a status bit. Returns the bound.
int32_t CheckQuiet(const PPU& start, const std::string& where) {
  const int32_t quiet = start.StatusQuietDots();
  EXPECT_GE(quiet, 1) << where;
  auto ppu = std::make_unique<PPU>(start);
  const int before = StatusBits(*ppu);
  for (int32_t k = 1; k < quiet; ++k) {
    ppu->Step();
    if (StatusBits(*ppu) != before) {
      ADD_FAILURE() << where << ": a status bit changed after " << k << " of " << quiet - 1
                    << " quiet dots, at line " << ppu->scanline << " dot " << ppu->dot;
      break;
    }
  }
  return quiet;
}

// States from our ROMs as the reference scheduler leaves them between instructions, some with
// OAM and the sprite size changed behind the renderer's back (the lists already chosen then no
// longer match OAM, which the prediction must allow for).
struct Sampler {
  std::mt19937 random{12345};
  std::string rom;
  int every = 0;
  int count = 0;
  int32_t longest = 0;
  bool mutate = false;
};

bool Sample(void* context, const NES& nes) {
  auto& s = *static_cast<Sampler*>(context);
  if (++s.count % s.every != 0) return true;
  PPU ppu = nes.console->ppu;
  if (s.mutate) {
    ppu.oam[0] = static_cast<uint8_t>(ppu.scanline + static_cast<int>(s.random() % 24) - 4);
    ppu.oam[3] = static_cast<uint8_t>(s.random());
    for (int i = 1; i < 12; ++i) ppu.oam[4 * i] = static_cast<uint8_t>(ppu.scanline + 6);
    ppu.tall_sprites = (s.random() & 1) != 0;
  }
  const std::string where = s.rom + " at line " + std::to_string(ppu.scanline) + " dot " +
                            std::to_string(ppu.dot) + (s.mutate ? " (OAM changed)" : "");
  s.longest = std::max(s.longest, CheckQuiet(ppu, where));
  return !testing::Test::HasFailure();
}

TEST(PPUStatus, QuietDotsNeverHideAChangeOnOurRoms) {
  for (const char* name :
       {"poll_split", "render_scene", "sprite_stress", "mapper4", "raster_ram"}) {
    for (bool mutate : {false, true}) {
      NES nes;
      nes.scheduler = SchedulerMode::Reference;
      const std::string path = (testpaths::TestRomDir() / (std::string(name) + ".nes")).string();
      ASSERT_TRUE(nes.LoadROM(path)) << path;
      for (int frame = 0; frame < 10; ++frame) ASSERT_TRUE(nes.RunFrame());  // rendering is on
      Sampler sampler;
      sampler.rom = name;
      sampler.every = 211;  // instructions between samples: all over the frame
      sampler.mutate = mutate;
      for (int frame = 0; frame < 2 && !testing::Test::HasFailure(); ++frame) {
        ASSERT_TRUE(nes.RunFrame(Sample, &sampler));
      }
      // The bound is worth having: somewhere it spans a good part of a frame.
      if (!mutate) {
        EXPECT_GT(sampler.longest, 20000) << name;
      }
    }
  }
}

// Hand-made positions with the bound they must give.
TEST(PPUStatus, QuietDotsEndAtTheFirstDotThatMayChangeABit) {
  auto ppu = std::make_unique<PPU>();
  ppu->ignore_writes = false;
  for (int i = 0; i < 64; ++i) ppu->oam[4 * i] = 0xFF;  // every sprite off screen
  ppu->show_background = true;
  ppu->show_sprites = true;
  ppu->scanline = 50;
  ppu->dot = 10;
  struct Case {
    const char* what;
    void (*set)(PPU&);
    int32_t line, dot;  // the dot the bound ends on
  };
  const Case cases[] = {
      {"nothing on screen: vertical blank", [](PPU&) {}, 241, 1},
      {"sprite 0 below: its first line, first column",
       [](PPU& p) {
         p.oam[0] = 99;
         p.oam[3] = 128;
       },
       100, 129},
      {"sprite 0 hit already: vertical blank",
       [](PPU& p) {
         p.oam[0] = 99;
         p.sprite0_hit = true;
       },
       241, 1},
      {"sprites off: no hit, no overflow",
       [](PPU& p) {
         p.oam[0] = 99;
         p.show_sprites = false;
       },
       241, 1},
      {"background off: no hit",
       [](PPU& p) {
         p.oam[0] = 99;
         p.show_background = false;
       },
       241, 1},
      {"nine sprites in range of line 66: its evaluation",
       [](PPU& p) {
         for (int i = 1; i <= 9; ++i) p.oam[4 * i] = 66;
       },
       66, 256},
      {"eight sprites on a line: no overflow",
       [](PPU& p) {
         for (int i = 1; i <= 8; ++i) p.oam[4 * i] = 66;
       },
       241, 1},
      {"sprite 0 in the current line's list, columns still to come",
       [](PPU& p) {
         p.lineSpriteCount = 1;
         p.lineSprites[0][2] = 0x04;
         p.lineSprites[0][3] = 3;
       },
       50, 10},
      {"sprite 0 in the next line's list, chosen already",
       [](PPU& p) {
         p.dot = 300;
         p.nextSpriteCount = 1;
         p.nextSprites[0][2] = 0x04;
         p.nextSprites[0][3] = 40;
       },
       51, 41},
      {"in vertical blank: the pre-render line clears it",
       [](PPU& p) {
         p.scanline = 245;
         p.vblank = true;
       },
       -1, 1},
  };
  for (const Case& c : cases) {
    auto copy = std::make_unique<PPU>(*ppu);
    c.set(*copy);
    EXPECT_EQ(copy->StatusQuietDots(), copy->DotsUntil(c.line, c.dot)) << c.what;
    CheckQuiet(*copy, c.what);
  }
}

}  // namespace
