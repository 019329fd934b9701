// The catch-up renderer's tile colours: however the palette changes between runs, the table
// brought up to date must give every nibble the colour the palette gives it, the backdrop
// wherever the pattern bits are 0.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ppu/PPU.h"

namespace {

// The first nibble whose colour is wrong, or "".
std::string FirstWrongNibble(const PPU::TileColourTable& table, const uint8_t* palette) {
  for (uint32_t n = 0; n < 16; ++n) {
    const uint8_t expected = (n & 3) == 0 ? palette[0] : palette[n];
    if (table.byNibble[n] != expected) return "nibble " + std::to_string(n);
  }
  return "";
}

TEST(TileColourTable, UpdatedTablesColourEveryNibbleAsTheirPalette) {
  struct Case {
    const char* what;
    uint32_t first, count;  // the palette bytes changed at each step
  };
  const Case cases[] = {
      {"one colour of palette 0", 1, 1}, {"the third colour of palette 2", 11, 1},
      {"the backdrop alone", 0, 1},      {"palette 3's unused first byte", 12, 1},
      {"a whole palette", 4, 4},         {"all sixteen bytes", 0, 16},
  };
  std::mt19937 random(12345);
  for (const Case& c : cases) {
    PPU::TileColourTable table;
    uint8_t palette[16];
    for (uint8_t& b : palette) b = static_cast<uint8_t>(random() & 0x3F);
    table.Update(palette);
    ASSERT_EQ(FirstWrongNibble(table, palette), "") << c.what << ", first";
    for (int step = 0; step < 6; ++step) {
      const uint8_t was = palette[c.first];
      for (uint32_t i = c.first; i < c.first + c.count; ++i) {
        palette[i] = static_cast<uint8_t>(random() & 0x3F);
      }
      if (palette[c.first] == was) palette[c.first] ^= 0x3F;  // surely a change
      ASSERT_FALSE(table.Matches(palette)) << c.what;
      table.Update(palette);
      ASSERT_TRUE(table.Matches(palette)) << c.what;
      ASSERT_EQ(FirstWrongNibble(table, palette), "") << c.what << ", step " << step;
    }
  }
}

}  // namespace
