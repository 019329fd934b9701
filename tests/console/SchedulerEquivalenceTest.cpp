#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/NES.h"
#include "support/TestPaths.h"
#include "tests/support/ConsoleDiff.h"

// The catch-up scheduler (with the fast renderer behind it) against the reference, dot by dot,
// on every ROM we have: after every frame both consoles must agree on everything observable.

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 300;

std::vector<fs::path> AllRoms() {
  std::vector<fs::path> roms;
  auto collect = [&](const fs::path& dir, bool recursive) {
    std::error_code error;
    if (!fs::is_directory(dir, error)) return;
    auto add = [&](const fs::directory_entry& entry) {
      if (entry.path().extension() == ".nes") roms.push_back(entry.path());
    };
    if (recursive) {
      for (const auto& entry : fs::recursive_directory_iterator(dir, error)) add(entry);
    } else {
      for (const auto& entry : fs::directory_iterator(dir, error)) add(entry);
    }
  };
  collect(testpaths::TestRomDir(), false);
  collect(testpaths::OutputDir() / "rom", false);
  collect(testpaths::SharedDir() / "testroms", true);
  std::sort(roms.begin(), roms.end());
  return roms;
}

std::string RomName(const testing::TestParamInfo<fs::path>& info) {
  std::string name =
      info.param.parent_path().filename().string() + "_" + info.param.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + std::to_string(info.index);
}

// Pad states that walk through every button, with Start pressed now and then, so that menus,
// demos and the pad test see changing input.
uint8_t PadAt(int frame) {
  static constexpr uint8_t kPattern[] = {0x00, 0x10, 0x00, 0x80, 0x01, 0x02, 0x08, 0x04,
                                         0x00, 0x40, 0x20, 0x81, 0x00, 0x10, 0x09, 0x00};
  return kPattern[(frame / 12) % sizeof kPattern];
}

class SchedulerEquivalence : public testing::TestWithParam<fs::path> {};

TEST_P(SchedulerEquivalence, CatchUpMatchesTheReferenceAfterEveryFrame) {
  const std::string path = GetParam().string();
  NES reference;
  NES fast;
  const bool loaded = reference.LoadROM(path);
  ASSERT_EQ(loaded, fast.LoadROM(path));
  if (!loaded || reference.console == nullptr) GTEST_SKIP() << path << " is not a ROM we run";
  reference.scheduler = SchedulerMode::Reference;
  fast.scheduler = SchedulerMode::CatchUp;
  ASSERT_EQ(consolediff::FirstDifference(reference, fast), "") << "after loading";

  int resetCountdown = -1;
  for (int frame = 0; frame < kFrames; ++frame) {
    // Odd frames colour the catch-up side's tiles a byte at a time instead of by byte shuffle,
    // so that both ways are held to the reference.
    fast.console->ppu.SetTileShuffle(frame % 2 == 0);
    bool ran = false;
    // The second pad walks the same states half a cycle behind the first.
    ASSERT_EQ(consolediff::RunFrameOnBoth(reference, fast, PadAt(frame), PadAt(frame + 96), ran),
              "")
        << path << ", frame " << frame;
    if (!ran) break;  // both jammed alike

    // A test ROM that asks for a reset press ($6000 = $81) gets one a few frames later.
    const std::vector<uint8_t>& sram = reference.console->memory.sram;
    const bool asks = sram[1] == 0xDE && sram[2] == 0xB0 && sram[3] == 0x61 && sram[0] == 0x81;
    if (asks && resetCountdown < 0) resetCountdown = 6;
    if (resetCountdown > 0 && --resetCountdown == 0) {
      reference.Reset();
      fast.Reset();
      resetCountdown = -1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRom, SchedulerEquivalence, testing::ValuesIn(AllRoms()), RomName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SchedulerEquivalence);

}  // namespace
