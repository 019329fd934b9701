/*
 * Checks a board with a switchable 16 KB PRG bank at $8000 and the last bank fixed at $C000.
 * Writes from $C000 up choose the bank modulo the unit count, while $9000 sets single-screen
 * mirroring from bit 4.
 */
#include <gtest/gtest.h>

#include "cartridge/Mapper71.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::Shows16k;

TEST(Mapper71, AddressDecoding) {
  struct Case {
    uint16_t address;
    uint8_t value;
    uint32_t bank;
    Mirroring mirroring;
  };
  // 8 units, header mirroring Vertical.
  const Case cases[] = {
      {0x8000, 0x13, 0, Vertical},  // not a register
      {0x9001, 0x10, 0, Vertical},  // only $9000 itself sets the mirroring
      {0x8FFF, 0x10, 0, Vertical},    {0xBFFF, 0x03, 0, Vertical},
      {0x9000, 0x10, 0, SingleUpper}, {0x9000, 0xEF, 0, SingleLower},
      {0xC000, 0x03, 3, Vertical},    {0xFFFF, 0x0D, 5, Vertical},  // 13 mod 8
      {0xE123, 0x17, 7, Vertical},  // bank writes leave the mirroring alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " <- " << int(c.value));
    // Starting from Vertical, which $9000 never sets, shows whether a write touched the mirroring:
    // 0xEF has bit 4 clear and gives SingleLower.
    Cart<Mapper71> cart(8, 1, Vertical);
    cart.Write(c.address, c.value);
    EXPECT_EQ(cart.board->bank, c.bank);
    EXPECT_EQ(cart.ppu->mirroring, c.mirroring);
    EXPECT_TRUE(Shows16k(*cart.board, 0x8000, c.bank));
    EXPECT_TRUE(Shows16k(*cart.board, 0xC000, 7));
  }
}

TEST(Mapper71, SingleUnitShowsInBothHalves) {
  Cart<Mapper71> cart(1);
  // 9 mod 1 is 0, and the only bank is also the last, so both halves show it.
  cart.Write(0xC000, 0x09);
  EXPECT_EQ(cart.board->bank, 0);
  EXPECT_TRUE(Shows16k(*cart.board, 0x8000, 0));
  EXPECT_TRUE(Shows16k(*cart.board, 0xC000, 0));
}
