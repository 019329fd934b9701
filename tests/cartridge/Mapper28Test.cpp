#include <gtest/gtest.h>

#include "cartridge/Mapper28.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::FillChrRam;
using boardtest::HoldsChr;
using boardtest::HoldsChrRam;
using boardtest::PagesMatchRead;
using boardtest::Shows16k;

namespace {

// Register `reg` ($00 CHR, $01 inner, $80 mode, $81 outer) = `value`, as a program sets it.
void Set(Cart<Mapper28>& cart, uint8_t reg, uint8_t value) {
  cart.board->WriteLow(0x5000, reg);
  cart.Write(0x8000, value);
}

}  // namespace

TEST(Mapper28, PowerOnShowsTheLastThirtyTwoKilobytes) {
  for (int units : {2, 4, 16, 64}) {
    SCOPED_TRACE(units);
    Cart<Mapper28> cart(units, 0);
    cart.board->MapPrg();  // as the loader does once the data is in place
    EXPECT_TRUE(Shows16k(*cart.board, 0x8000, units - 2));
    EXPECT_TRUE(Shows16k(*cart.board, 0xC000, units - 1));
    EXPECT_TRUE(PagesMatchRead(*cart.board));
  }
}

TEST(Mapper28, PrgModesAndGameSizes) {
  struct Case {
    uint8_t mode, outer, inner;
    uint32_t low, high;  // 16 KB units at $8000 and $C000
  };
  const Case cases[] = {
      {0x00, 0, 0, 0, 1},         {0x00, 3, 5, 6, 7},   {0x10, 2, 1, 6, 7},
      {0x10, 2, 2, 4, 5},         {0x20, 4, 3, 14, 15}, {0x30, 0, 5, 10, 11},
      {0x30, 5, 2, 4, 5},         {0x04, 6, 1, 12, 13}, {0x14, 1, 0, 0, 1},
      {0x0C, 3, 1, 7, 7},         {0x1C, 3, 2, 6, 7},   {0x1C, 3, 0, 4, 7},
      {0x2C, 1, 5, 5, 3},         {0x3C, 7, 9, 9, 15},  {0x3C, 0, 2, 2, 1},
      {0x08, 2, 1, 4, 5},         {0x28, 5, 3, 10, 11}, {0x28, 5, 6, 10, 14},
      {0x38, 6, 13, 12, 13},      {0x00, 9, 0, 2, 3},  // outer bank past the 256 KB image: wraps
      {0x3C, 0xFF, 0x1F, 15, 15},                      // inner bits past bit 3 change nothing
  };
  Cart<Mapper28> cart(16, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << std::hex << int(c.mode) << " outer "
                                    << int(c.outer) << " inner " << int(c.inner));
    Set(cart, 0x80, c.mode);
    Set(cart, 0x81, c.outer);
    Set(cart, 0x01, c.inner);
    EXPECT_TRUE(Shows16k(*cart.board, 0x8000, c.low));
    EXPECT_TRUE(Shows16k(*cart.board, 0xC000, c.high));
    EXPECT_TRUE(PagesMatchRead(*cart.board));
  }
}

TEST(Mapper28, SelectTakesBitsSevenAndZeroOfWritesToItsWindowOnly) {
  Cart<Mapper28> cart(16, 0);
  Mapper28& m = *cart.board;
  struct Case {
    uint16_t address;
    uint8_t value;
    uint8_t select;  // afterwards
  };
  const Case cases[] = {
      {0x5000, 0xFF, 0x81}, {0x5FFF, 0x7E, 0x00}, {0x5ABC, 0x01, 0x01}, {0x5123, 0xFE, 0x80},
      {0x4FFF, 0x81, 0x80}, {0x6000, 0x01, 0x80}, {0x7FFF, 0x00, 0x80},  // outside: ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " = " << int(c.value));
    EXPECT_FALSE(m.WriteLow(c.address, c.value));  // the cartridge RAM still takes $6000-$7FFF
    EXPECT_EQ(m.select, c.select);
  }
  EXPECT_TRUE(m.DecodesWrite(0x5000));
  EXPECT_TRUE(m.DecodesWrite(0x5FFF));
  EXPECT_TRUE(m.DecodesWrite(0xFFFF));
  EXPECT_FALSE(m.DecodesWrite(0x4FFF));
  EXPECT_FALSE(m.DecodesWrite(0x6000));
  EXPECT_FALSE(m.DecodesWrite(0x7FFF));
  // Each register from any address of $8000-$FFFF.
  m.WriteLow(0x5000, 0x81);
  cart.Write(0xC123, 3);
  EXPECT_EQ(m.outer, 3);
  m.WriteLow(0x5000, 0x01);
  cart.Write(0xFFFF, 0x0B);
  EXPECT_EQ(m.inner, 0x0B);
  EXPECT_EQ(m.outer, 3);
}

TEST(Mapper28, MirroringFromTheModeAndFromBitFourInOneScreenModes) {
  struct Step {
    uint8_t reg, value;
    Mirroring expected;
  };
  const Step steps[] = {
      {0x80, 0x02, Vertical},    {0x80, 0x03, Horizontal},  {0x80, 0x00, SingleLower},
      {0x80, 0x01, SingleUpper}, {0x00, 0x00, SingleLower},  // CHR write, bit 4 clear
      {0x00, 0x10, SingleUpper}, {0x01, 0x00, SingleLower},  // inner bank write
      {0x01, 0x13, SingleUpper}, {0x81, 0x00, SingleUpper},  // the outer bank: no effect
      {0x80, 0x3E, Vertical},    {0x00, 0x10, Vertical},     // two-screen: bit 4 ignored
      {0x01, 0x10, Vertical},    {0x80, 0x3F, Horizontal},  {0x00, 0x00, Horizontal},
  };
  Cart<Mapper28> cart(16, 0, Vertical);
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << std::hex << int(s.reg) << " = " << int(s.value));
    Set(cart, s.reg, s.value);
    EXPECT_EQ(cart.ppu->mirroring, s.expected);
  }
  // Bit 4 of a one-screen write is kept in the mode: the PRG mode and size bits stay.
  Set(cart, 0x80, 0x2C);
  Set(cart, 0x00, 0x10);
  EXPECT_EQ(cart.board->mode, 0x2D);
}

// Power-on leaves the header's mirroring in place; the outer bank does not touch it, a one-screen
// bit 4 or the mode does.
TEST(Mapper28, TheHeaderMirroringHoldsUntilAWriteSetsTheMirroring) {
  Cart<Mapper28> cart(16, 0, Vertical);
  Set(cart, 0x81, 2);
  EXPECT_EQ(cart.ppu->mirroring, Vertical);
  Set(cart, 0x01, 0x10);  // power-on mode: one-screen lower, so bit 4 picks a screen
  EXPECT_EQ(cart.ppu->mirroring, SingleUpper);
  Set(cart, 0x80, 0x02);
  EXPECT_EQ(cart.ppu->mirroring, Vertical);
}

TEST(Mapper28, FourChrRamBanksKeepTheirBytes) {
  Cart<Mapper28> cart(4, 0);  // FillChrRam: bank 0 holds the game's bytes
  for (uint8_t bank = 1; bank < 4; ++bank) {
    Set(cart, 0x00, bank);
    for (uint32_t i = 0; i < 0x2000; ++i) EXPECT_EQ(cart.ppu->vram[i], 0) << i;  // fresh RAM
    cart.ppu->vram[0x0000] = static_cast<uint8_t>(0xC0 + bank);
    cart.ppu->vram[0x1FFF] = static_cast<uint8_t>(0xD0 + bank);
  }
  for (uint8_t bank : {2, 0, 3, 1, 1, 0x7D}) {  // $7D: bits past 1 mean nothing
    SCOPED_TRACE(int(bank));
    Set(cart, 0x00, bank);
    if ((bank & 3) == 0) {
      EXPECT_TRUE(HoldsChrRam(*cart.ppu));
    } else {
      EXPECT_EQ(cart.ppu->vram[0x0000], 0xC0 + (bank & 3));
      EXPECT_EQ(cart.ppu->vram[0x1FFF], 0xD0 + (bank & 3));
    }
    EXPECT_EQ(cart.board->chr_ram.shown, bank & 3u);
  }
  EXPECT_EQ(cart.board->chr_ram.banks.size(), 32768u);
}

// A file with CHR data: the register copies its 8 KB banks (modulo the data) into the pattern
// memory.
TEST(Mapper28, ChrDataIsBankedByCopy) {
  Cart<Mapper28> cart(4, 3);
  for (uint8_t bank : {1, 2, 3, 0}) {
    Set(cart, 0x00, bank);
    EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x0000, (bank % 3u) * 8192u, 8192));
  }
}
