/*
 * Checks the 64-colour table and the functions that read it: known entries, the levels a channel
 * may take, the folding of larger indices, and the conversion of whole index buffers.
 * SystemPalette holds plain 24-bit colours and SystemColor adds the opaque top byte, and the last
 * test measures ConvertFrame and TakeFrame against SystemColor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// The frame conversion reads pixels two at a time: every byte value must come out as its colour
// in either place of a pair, for any length, and the refilling form leaves only the empty index.
TEST(SystemPalette, ConvertAndTakeGiveEveryByteItsColourAtAnyPlaceAndLength) {
  std::vector<uint8_t> indices(515);
  // Since 7 is odd, i * 7 passes through all 256 byte values, and i / 256 shifts each later block
  // by one: index 256 gives 1792 + 1, stored as 1, where index 0 gave 0.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 7 + i / 256);
  for (size_t count :
       {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{514}, size_t{515}}) {
    // The extra element keeps its filler, which no opaque colour can equal, so a pair written at
    // an odd count would show.
    std::vector<uint32_t> converted(count + 1, 0xDEADBEEF);
    std::vector<uint32_t> taken(count + 1, 0xDEADBEEF);
    std::vector<uint8_t> buffer(indices.begin(), indices.end());
    ConvertFrame(indices.data(), converted.data(), count);
    TakeFrame(buffer.data(), taken.data(), count);
    for (size_t i = 0; i < count; ++i) {
      ASSERT_EQ(converted[i], SystemColor(indices[i])) << count << " at " << i;
      ASSERT_EQ(taken[i], converted[i]) << count << " at " << i;
      ASSERT_EQ(buffer[i], kEmptyFrameIndex) << count << " at " << i;
    }
    EXPECT_EQ(converted[count], 0xDEADBEEF) << "written past " << count;
    EXPECT_EQ(taken[count], 0xDEADBEEF) << "written past " << count;
    // At 515 the whole buffer is taken and no byte is left to check.
    if (count < buffer.size()) {
      EXPECT_EQ(buffer[count], indices[count]) << "refilled past " << count;
    }
  }
}
