/*
 * Checks a board that switches 8 KB of CHR by copying the chosen bank into the PPU's pattern
 * memory, so the tests compare that memory with the cartridge's CHR data. PRG stays where it is,
 * and without CHR units a write must leave the pattern memory alone.
 */
#include <gtest/gtest.h>

#include "cartridge/Mapper3.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::HoldsChr;

TEST(Mapper3, WriteCopiesTheChosenEightKilobyteBank) {
  struct Case {
    int chrUnits;
    uint16_t address;
    uint8_t value;
    uint32_t bank;
  };
  const Case cases[] = {
      {4, 0x8000, 0x05, 1},  // CHR bytes 8192..16383
      {4, 0xFFFF, 0x03, 3}, {4, 0xC000, 0xFE, 2}, {4, 0xA000, 0x00, 0},
      {3, 0x8000, 0x04, 1}, {1, 0x8000, 0xFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chrUnits << " CHR units, value " << int(c.value));
    Cart<Mapper3> cart(2, c.chrUnits, Vertical);
    // Without this step a bank 0 case could pass even if the write copied nothing. With one unit,
    // 1 % 1 = 0 and there is no other bank.
    if (c.bank == 0) cart.Write(0x8000, 1 % c.chrUnits);  // start from another bank if possible
    cart.Write(c.address, c.value);
    EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x0000, c.bank * 8192, 8192));
    EXPECT_EQ(cart.ppu->mirroring, Vertical);
  }
}

TEST(Mapper3, PrgIsFixedAndWritesDoNotSwitchIt) {
  Cart<Mapper3> cart(1, 4);
  cart.Write(0x8000, 0x03);
  EXPECT_TRUE(boardtest::Shows16k(*cart.board, 0x8000, 0));
  EXPECT_TRUE(boardtest::Shows16k(*cart.board, 0xC000, 0));
  EXPECT_EQ(cart.board->chr_bank_size, 8192);
}

TEST(Mapper3, WithoutChrDataWritesLeaveChrRam) {
  Cart<Mapper3> cart(2, 0);
  for (int value : {0x00, 0x01, 0x7F, 0xFF}) cart.Write(0x8000, value);
  EXPECT_TRUE(boardtest::HoldsChrRam(*cart.ppu));
}
