/*
 * Checks a board with one 16 KB bank register: the written byte, reduced modulo the number of
 * units, picks what $8000 shows, while $C000 stays on the last unit. The first test builds a fresh
 * cart for each case, so no bank carries over.
 */
#include <gtest/gtest.h>

#include "cartridge/Mapper2.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::Shows16k;

TEST(Mapper2, BankSelectAndFixedLastBank) {
  struct Case {
    int units;
    uint16_t address;
    uint8_t value;
    uint32_t bank;
  };
  const Case cases[] = {
      {8, 0x8000, 0x0A, 2},                                                  // 10 mod 8
      {8, 0xFFFF, 0x07, 7},                                                  // any address selects
      {8, 0xC123, 0xFF, 7}, {8, 0x9000, 0x00, 0},     {3, 0x8000, 0x05, 2},  // not a power of two
      {1, 0x8000, 0x03, 0}, {255, 0x8000, 0xFE, 254}, {255, 0x8000, 0xFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units << " units, value " << int(c.value));
    Cart<Mapper2> cart(c.units, 1, Vertical);
    cart.Write(c.address, c.value);
    // The register holds the wrapped bank, not the raw byte: on 255 units 0xFE stays 254, but 0xFF
    // leaves 255 mod 255 = 0.
    EXPECT_EQ(cart.board->bank, c.bank);
    EXPECT_TRUE(Shows16k(*cart.board, 0x8000, c.bank));
    EXPECT_TRUE(Shows16k(*cart.board, 0xC000, c.units - 1));
    // The reset vector always comes from the last unit.
    EXPECT_EQ(cart.Read(0xFFFC), cart.board->prg[(c.units - 1) * 16384 + 0x3FFC]);
    EXPECT_EQ(cart.ppu->mirroring, Vertical);
  }
}

TEST(Mapper2, PowerOnShowsFirstAndLastUnit) {
  Cart<Mapper2> cart(8);
  EXPECT_EQ(cart.board->bank, 0);
  EXPECT_TRUE(Shows16k(*cart.board, 0x8000, 0));
  EXPECT_TRUE(Shows16k(*cart.board, 0xC000, 7));
}
