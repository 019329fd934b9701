/*
 * Checks a board that switches the whole 32 KB PRG window and the single-screen mirroring with one
 * write. The low three bits pick the bank modulo the number of whole 32 KB banks, and bit 4 picks
 * the screen.
 */
#include <gtest/gtest.h>

#include "cartridge/Mapper7.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::ShowsPrg;

TEST(Mapper7, BankAndSingleScreenMirroring) {
  struct Case {
    int units;
    uint8_t value;
    uint32_t bank;  // 32 KB
    Mirroring mirroring;
  };
  // 0x1F on 8 units asks for bank 7, and 7 mod 4 is 3; 0x08 gives bank 0 because bit 3 is not part
  // of the number.
  const Case cases[] = {
      {8, 0x13, 3, SingleUpper}, {8, 0x07, 3, SingleLower}, {8, 0x08, 0, SingleLower},
      {8, 0x1F, 3, SingleUpper}, {8, 0xE1, 1, SingleLower}, {16, 0x07, 7, SingleLower},
      {6, 0x04, 1, SingleLower},  // 4 mod 3
      {5, 0x13, 1, SingleUpper},  // two whole 32 KB banks; the odd unit is never shown
      {2, 0x17, 0, SingleUpper},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units << " units, value " << int(c.value));
    Cart<Mapper7> cart(c.units);
    cart.Write(0x8000, c.value);
    EXPECT_EQ(cart.board->bank, c.bank);
    EXPECT_TRUE(ShowsPrg(*cart.board, 0x8000, 32768, c.bank * 32768));
    EXPECT_EQ(cart.ppu->mirroring, c.mirroring);
  }
}

TEST(Mapper7, PowerOnKeepsHeaderMirroringAndShowsBankZero) {
  Cart<Mapper7> cart(8, 0, Vertical);
  EXPECT_EQ(cart.board->prg_bank_size, 32768);
  EXPECT_EQ(cart.ppu->mirroring, Vertical);
  EXPECT_TRUE(ShowsPrg(*cart.board, 0x8000, 32768, 0));
}

// A 16 KB image has no whole 32 KB bank: it is mirrored into both halves whatever is written.
TEST(Mapper7, SixteenKilobyteImageIsMirrored) {
  Cart<Mapper7> cart(1);
  for (int value : {0x00, 0x01, 0x07, 0x13, 0xFF}) {
    SCOPED_TRACE(value);
    // One unit makes zero whole banks, so the bank cannot be reduced modulo that count and must
    // stay 0. Mirroring still follows bit 4.
    cart.Write(0xFFFF, value);
    EXPECT_EQ(cart.board->bank, 0);
    EXPECT_TRUE(ShowsPrg(*cart.board, 0x8000, 16384, 0));
    EXPECT_TRUE(ShowsPrg(*cart.board, 0xC000, 16384, 0));
    EXPECT_EQ(cart.ppu->mirroring, (value & 0x10) ? SingleUpper : SingleLower);
  }
}
