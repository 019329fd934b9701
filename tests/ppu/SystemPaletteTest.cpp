#include <gtest/gtest.h>

#include "ppu/SystemPalette.h"

TEST(SystemPalette, SpotChecks) {
  const std::pair<int, uint32_t> cases[] = {
      {0x00, 0x6D6D6D}, {0x0D, 0x000000}, {0x12, 0x0049FF}, {0x16, 0xFF0000}, {0x20, 0xFFFFFF},
      {0x2A, 0x00FF00}, {0x2C, 0x00FFFF}, {0x3B, 0x49FFDB}, {0x3D, 0x929292}, {0x3F, 0x000000},
  };
  for (const auto& [index, colour] : cases) {
    EXPECT_EQ(SystemPalette[index], colour) << index;
    EXPECT_EQ(SystemColor(index), 0xFF000000u | colour) << index;
  }
}

TEST(SystemPalette, EveryChannelIsOneOfEightLevels) {
  const uint32_t levels[] = {0x00, 0x24, 0x49, 0x6D, 0x92, 0xB6, 0xDB, 0xFF};
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(SystemPalette[i] >> 24, 0u) << i;
    for (int shift : {0, 8, 16}) {
      const uint32_t channel = (SystemPalette[i] >> shift) & 0xFF;
      EXPECT_NE(std::find(std::begin(levels), std::end(levels), channel), std::end(levels)) << i;
    }
  }
}

TEST(SystemPalette, IndicesAboveSixtyThreeUseTheirLowSixBits) {
  for (int x = 0; x < 64; ++x) {
    for (int high : {64, 128, 192}) {
      EXPECT_EQ(SystemColor(high + x), SystemColor(x)) << high + x;
    }
  }
}
