/*
 * Starts a fresh console with the ROM for each test, runs it for a number of frames with a chosen
 * pad byte, then checks the picture, RAM or sound state. State carries over between RunFrames
 * calls within a test, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "console/NES.h"
#include "foundation/ResourcePaths.h"
#include "support/TestPaths.h"

namespace {

// The demo cartridge shipped in the program's rom/ folder, run on the real core.
class DemoRomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(nes.LoadROM((testpaths::OutputDir() / kDemoRomFile).string()));
  }

  // A failed frame ends only this helper, not the calling test, because ASSERT_TRUE returns from
  // the function it stands in.
  void RunFrames(int frames, uint8_t pad) {
    for (int i = 0; i < frames; ++i) {
      nes.console->memory.controller = pad;
      ASSERT_TRUE(nes.RunFrame());
    }
  }

  uint8_t Ram(int address) { return nes.console->memory.ram[address]; }

  NES nes;
};

constexpr uint8_t kPadA = 0x80, kPadDown = 0x04, kPadLeft = 0x02, kPadRight = 0x01;
constexpr int kBallY = 0x200, kBallX = 0x203;
constexpr uint8_t kBlueBackdrop = 0x12, kWhiteText = 0x30;

TEST_F(DemoRomTest, ShowsWhiteTextOnABlueScreen) {
  RunFrames(10, 0);
  std::array<int, 64> histogram{};
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 256; ++x) ++histogram[nes.console->ppu.frame_buffer[y * 256 + x] & 0x3F];
  }
  // More than 55296 of the 61440 pixels.
  EXPECT_GT(histogram[kBlueBackdrop], 256 * 240 * 9 / 10);
  EXPECT_GT(histogram[kWhiteText], 200) << "the text lines";
}

TEST_F(DemoRomTest, ArrowsMoveTheBallWithinTheScreen) {
  RunFrames(5, 0);
  const uint8_t x = Ram(kBallX), y = Ram(kBallY);
  RunFrames(20, kPadRight | kPadDown);
  // One pixel per frame; the sum is an int, so a position that wrapped past 255 would not match.
  EXPECT_EQ(Ram(kBallX), x + 20);
  EXPECT_EQ(Ram(kBallY), y + 20);
  // A byte position is at most 255, so 300 one-pixel steps reach the edge from anywhere.
  RunFrames(300, kPadLeft);
  EXPECT_EQ(Ram(kBallX), 0) << "stops at the left edge";
  RunFrames(300, kPadDown);
  EXPECT_LT(Ram(kBallY), 232) << "stays above the bottom";
}

TEST_F(DemoRomTest, HoldingAPlaysTheFirstPulseChannel) {
  RunFrames(5, 0);
  EXPECT_EQ(nes.console->apu.channels[0].enabled, 0);
  RunFrames(5, kPadA);
  EXPECT_NE(nes.console->apu.channels[0].enabled, 0);
  RunFrames(2, 0);
  EXPECT_EQ(nes.console->apu.channels[0].enabled, 0);
}

}  // namespace
