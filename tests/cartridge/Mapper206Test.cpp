/*
 * Tests a board programmed by pairs of writes in $8000-$9FFF: the even address selects a register,
 * the odd one gives it a bank. Registers 0-5 bank the pattern memory and 6-7 the PRG at $8000 and
 * $A000, while the last two 8 KB banks stay at $C000 and $E000.
 */
#include <gtest/gtest.h>

#include "cartridge/Mapper206.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::HoldsChr;
using boardtest::Shows8k;

namespace {

void SetReg(Cart<Mapper206>& cart, uint8_t select, uint8_t value, uint16_t base = 0x8000) {
  cart.Write(base, select);
  cart.Write(static_cast<uint16_t>(base + 1), value);
}

}  // namespace

TEST(Mapper206, PrgBanksWithTheLastTwoFixedWhateverTheModeBit) {
  Cart<Mapper206> cart(8, 4, Vertical);  // sixteen 8 KB banks
  struct Case {
    uint8_t select;
    uint8_t value;
    uint16_t base;
    uint32_t b0, b1;
  };
  // Banks carry over between cases: each pair sets one register, and the other column keeps its
  // earlier value.
  const Case cases[] = {
      {6, 5, 0x8000, 5, 0},      {7, 9, 0x8000, 5, 9},
      {0x46, 3, 0x9FFE, 3, 9},   {7, 21, 0x8000, 3, 5},  // 21 mod 16
      {0xC7, 12, 0x8ABC, 3, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.select) << " = " << int(c.value));
    SetReg(cart, c.select, c.value, c.base);
    EXPECT_TRUE(Shows8k(*cart.board, 0x8000, c.b0));
    EXPECT_TRUE(Shows8k(*cart.board, 0xA000, c.b1));
    EXPECT_TRUE(Shows8k(*cart.board, 0xC000, 14));
    EXPECT_TRUE(Shows8k(*cart.board, 0xE000, 15));
  }
  // Board 4's registers above $9FFF are absent: no bank data, no mirroring.
  cart.Write(0x8000, 6);
  // Register 6 is selected, so a write taken as bank data would show bank 1 at $8000 instead of 3.
  for (uint16_t address : {0xA000, 0xA001, 0xC001, 0xE001, 0xFFFF}) cart.Write(address, 1);
  EXPECT_TRUE(Shows8k(*cart.board, 0x8000, 3));
  EXPECT_EQ(cart.ppu->mirroring, Vertical);
}

TEST(Mapper206, ChrBanksInBoard4sFirstLayoutWhateverTheInversionBit) {
  Cart<Mapper206> cart(8, 4);  // 32 KB CHR: 1 KB banks 0..31
  SetReg(cart, 0, 4);
  SetReg(cart, 0x81, 11);  // low bit ignored: 10 and 11
  SetReg(cart, 2, 20);
  SetReg(cart, 3, 21);
  SetReg(cart, 4, 22);
  SetReg(cart, 5, 63);  // 63 mod 32
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x0000, 4 * 1024, 2048));
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x0800, 10 * 1024, 2048));
  // Registers 2, 3 and 4 hold consecutive 1 KB banks, 20 to 22, so one 3 KB comparison covers
  // them.
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x1000, 20 * 1024, 3072));
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x1C00, 31 * 1024, 1024));
}
