// The catch-up renderer's tile colours: however the palette changes between runs, the table
// brought up to date from its last bytes must give every pattern row the colours the palette
// gives it, exactly as a table built from scratch.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "ppu/PPU.h"

namespace {

// The colour of pixel k (0 = leftmost) of a row with pattern bytes l and h under palette a.
uint8_t Expected(const uint8_t* palette, uint32_t a, uint32_t l, uint32_t h, uint32_t k) {
  const uint32_t v = (((h >> (7 - k)) & 1) << 1) | ((l >> (7 - k)) & 1);
  return v == 0 ? palette[0] : palette[4 * a + v];
}

// Every row of every palette against the palette bytes; the first wrong pixel, or "".
std::string FirstWrongPixel(const PPU::TileColourTable& table, const uint8_t* palette) {
  for (uint32_t a = 0; a < 4; ++a) {
    const PPU::TileColourTable::Shares& share = table.shares[a];
    for (uint32_t l = 0; l < 256; ++l) {
      for (uint32_t h = 0; h < 256; ++h) {
        const uint64_t row = share.low[l] ^ share.high[h] ^ share.any[l | h];
        for (uint32_t k = 0; k < 8; ++k) {
          const uint8_t got = static_cast<uint8_t>(row >> (8 * k));
          if (got != Expected(palette, a, l, h, k)) {
            return "palette " + std::to_string(a) + " l " + std::to_string(l) + " h " +
                   std::to_string(h) + " pixel " + std::to_string(k);
          }
        }
      }
    }
  }
  if (table.backdrop != 0x0101010101010101ull * palette[0]) return "backdrop";
  for (uint32_t n = 0; n < 16; ++n) {
    if (table.byNibble[n] != palette[(n & 3) != 0 ? n : 0]) return "nibble " + std::to_string(n);
  }
  return "";
}

TEST(TileColourTable, UpdatedTablesColourEveryRowAsTheirPalette) {
  struct Case {
    const char* what;
    uint32_t first, count;  // the palette bytes changed at each step
  };
  const Case cases[] = {
      {"one colour of palette 0", 1, 1}, {"the third colour of palette 2", 11, 1},
      {"the backdrop alone", 0, 1},      {"palette 3's unused first byte", 12, 1},
      {"a whole palette", 4, 4},         {"all sixteen bytes", 0, 16},
      {"backdrop and palette 0", 0, 4},
  };
  std::mt19937 random(12345);
  for (const Case& c : cases) {
    auto table = std::make_unique<PPU::TileColourTable>();
    uint8_t palette[16];
    for (uint8_t& b : palette) b = static_cast<uint8_t>(random() & 0x3F);
    table->Build(palette);
    ASSERT_EQ(FirstWrongPixel(*table, palette), "") << c.what << ", built";
    for (int step = 0; step < 6; ++step) {
      for (uint32_t i = c.first; i < c.first + c.count; ++i) {
        palette[i] = static_cast<uint8_t>(random() & 0x3F);
      }
      if (step == 5) palette[c.first] ^= 0x3F;  // surely a change
      table->Update(palette);
      ASSERT_TRUE(table->Matches(palette)) << c.what;
      ASSERT_EQ(FirstWrongPixel(*table, palette), "") << c.what << ", step " << step;
      auto fresh = std::make_unique<PPU::TileColourTable>();
      fresh->Build(palette);
      ASSERT_EQ(std::memcmp(fresh.get(), table.get(), sizeof *table), 0) << c.what;
    }
  }
}

}  // namespace
