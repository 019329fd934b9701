/*
 * Checks a board with no bank registers: one 16 KB PRG unit shows in both halves of $8000-$FFFF,
 * two fill it in order, and writes alter neither the PRG view, the mirroring nor the pattern
 * memory.
 */
#include <gtest/gtest.h>

#include "cartridge/Mapper0.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::Shows16k;

TEST(Mapper0, SixteenKilobyteImageAppearsInBothHalves) {
  Cart<Mapper0> cart(1);
  EXPECT_EQ(cart.Read(0x8123), cart.Read(0xC123));
  EXPECT_EQ(cart.Read(0x8123), cart.board->prg[0x0123]);
  EXPECT_TRUE(Shows16k(*cart.board, 0x8000, 0));
  EXPECT_TRUE(Shows16k(*cart.board, 0xC000, 0));
  EXPECT_EQ(cart.board->prg_bank_size, 16384);
}

TEST(Mapper0, ThirtyTwoKilobyteImageFillsTheWindow) {
  Cart<Mapper0> cart(2);
  EXPECT_TRUE(Shows16k(*cart.board, 0x8000, 0));
  EXPECT_TRUE(Shows16k(*cart.board, 0xC000, 1));
  EXPECT_NE(cart.Read(0x8123), cart.Read(0xC123));
}

TEST(Mapper0, WritesChangeNothing) {
  Cart<Mapper0> cart(2, 1, Vertical);
  // The counter is 32-bit so the loop can end: $FFF8 steps to $10FF7, which 16 bits would wrap to
  // $0FF7.
  for (uint32_t address = 0x8000; address <= 0xFFFF; address += 0x0FFF)
    for (int value : {0x00, 0x01, 0x10, 0x80, 0xFF}) cart.Write(address, value);
  EXPECT_TRUE(Shows16k(*cart.board, 0x8000, 0));
  EXPECT_TRUE(Shows16k(*cart.board, 0xC000, 1));
  EXPECT_EQ(cart.ppu->mirroring, Vertical);
  EXPECT_TRUE(boardtest::HoldsChr(*cart.ppu, *cart.board, 0, 0, 0x2000));
}
