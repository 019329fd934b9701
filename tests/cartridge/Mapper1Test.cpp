#include <gtest/gtest.h>

#include <vector>

#include "cartridge/Mapper1.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::HoldsChr;
using boardtest::Shows16k;

namespace {

// Loads a 5-bit register value through the serial port, lowest bit first, every write to
// `address`.
void SerialLoad(Cart<Mapper1>& cart, uint16_t address, uint8_t value) {
  for (int i = 0; i < 5; ++i) cart.Write(address, (value >> i) & 1);
}

}  // namespace

TEST(Mapper1, SerialSequencesLoadThePrgBank) {
  struct Case {
    int units;
    std::vector<uint8_t> writes;  // all to $E000
    uint8_t prg_bank;
  };
  const Case cases[] = {
      {8, {0x00, 0x01, 0x01, 0x00, 0x00}, 6},
      {4, {0x00, 0x01, 0x01, 0x00, 0x00}, 2},    // 6 mod 4
      {16, {0x01, 0x01, 0x01, 0x01, 0x01}, 15},  // bit 4 of the value is ignored
      {16, {0x7E, 0x01, 0x00, 0x00, 0x00}, 2},   // only bit 0 of each write counts
      // A reset in the middle discards the bits already shifted.
      {16, {0x01, 0x01, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00}, 1},
      {16, {0x01, 0x01, 0x01, 0x01, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units << " units, " << c.writes.size() << " writes");
    Cart<Mapper1> cart(c.units);
    for (uint8_t w : c.writes) cart.Write(0xE000, w);
    EXPECT_EQ(cart.board->prg_bank, c.prg_bank);
    EXPECT_EQ(cart.board->write_count, 0);
    EXPECT_EQ(cart.board->shift, 0);
    EXPECT_TRUE(Shows16k(*cart.board, 0x8000, c.prg_bank));
  }
}

TEST(Mapper1, PartialSequenceLoadsNothing) {
  Cart<Mapper1> cart(8);
  for (int i = 0; i < 4; ++i) cart.Write(0xE000, 1);
  EXPECT_EQ(cart.board->write_count, 4);
  EXPECT_EQ(cart.board->shift, 0x1E);  // four ones shifted in from bit 4
  EXPECT_EQ(cart.board->prg_bank, 0);
}

TEST(Mapper1, ResetBitRestoresSixteenKilobyteModeOnly) {
  Cart<Mapper1> cart(8);
  SerialLoad(cart, 0x8000, 0x13);  // 32 KB mode, chr_4k, Horizontal
  SerialLoad(cart, 0xE000, 0x05);
  cart.Write(0x8000, 0x01);
  cart.Write(0xA000, 0x80);  // any address
  EXPECT_EQ(cart.board->write_count, 0);
  EXPECT_EQ(cart.board->shift, 0);
  EXPECT_EQ(cart.board->prg_16k, 1);
  EXPECT_EQ(cart.board->fix_last, 1);
  EXPECT_EQ(cart.board->prg_bank_size, 16384);
  EXPECT_EQ(cart.board->chr_4k, 1);  // untouched
  EXPECT_EQ(cart.board->prg_bank, 5);
  EXPECT_EQ(cart.ppu->mirroring, Horizontal);
  EXPECT_TRUE(Shows16k(*cart.board, 0x8000, 5));
  EXPECT_TRUE(Shows16k(*cart.board, 0xC000, 7));
}

TEST(Mapper1, FifthWriteAddressChoosesTheRegister) {
  Cart<Mapper1> cart(8, 1, Vertical);
  // Four writes to the control range, the fifth to the PRG range: s = 0x03.
  for (uint8_t bit : {1, 1, 0, 0}) cart.Write(0x8000, bit);
  cart.Write(0xFFFF, 0);
  EXPECT_EQ(cart.board->prg_bank, 3);
  EXPECT_EQ(cart.ppu->mirroring, Vertical);  // the control register was not loaded
  EXPECT_EQ(cart.board->prg_16k, 1);
  EXPECT_EQ(cart.board->fix_last, 1);

  // And the other way round: four to $E000, the fifth to $9FFF loads the control register.
  for (uint8_t bit : {0, 0, 0, 0}) cart.Write(0xE000, bit);
  cart.Write(0x9FFF, 0);
  EXPECT_EQ(cart.ppu->mirroring, SingleLower);
  EXPECT_EQ(cart.board->prg_bank, 3);
  EXPECT_EQ(cart.board->prg_16k, 0);
}

TEST(Mapper1, ControlRegister) {
  struct Case {
    uint8_t s;
    Mirroring mirroring;
    uint8_t fix_last, prg_16k, chr_4k;
    int32_t prg_bank_size;
  };
  const Case cases[] = {
      {0x0E, Vertical, 1, 1, 0, 16384},    {0x13, Horizontal, 0, 0, 1, 32768},
      {0x00, SingleLower, 0, 0, 0, 32768}, {0x01, SingleUpper, 0, 0, 0, 32768},
      {0x1F, Horizontal, 1, 1, 1, 16384},  {0x0A, Vertical, 0, 1, 0, 16384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "control " << int(c.s));
    Cart<Mapper1> cart(8, 1, FourScreen);
    SerialLoad(cart, 0x8000, c.s);
    EXPECT_EQ(cart.ppu->mirroring, c.mirroring);
    EXPECT_EQ(cart.board->fix_last, c.fix_last);
    EXPECT_EQ(cart.board->prg_16k, c.prg_16k);
    EXPECT_EQ(cart.board->chr_4k, c.chr_4k);
    EXPECT_EQ(cart.board->prg_bank_size, c.prg_bank_size);
  }
}

TEST(Mapper1, PowerOnLayout) {
  struct Case {
    int units;
    uint32_t fixed;
  };
  for (const Case& c : {Case{8, 7}, Case{1, 0}, Case{2, 1}, Case{16, 15}, Case{32, 15}}) {
    SCOPED_TRACE(c.units);
    Cart<Mapper1> cart(c.units);
    EXPECT_EQ(cart.board->prg_bank_size, 16384);
    EXPECT_TRUE(Shows16k(*cart.board, 0x8000, 0));
    EXPECT_TRUE(Shows16k(*cart.board, 0xC000, c.fixed));
  }
}

TEST(Mapper1, SixteenKilobyteLayouts) {
  Cart<Mapper1> cart(8);
  SerialLoad(cart, 0xE000, 0x03);
  EXPECT_TRUE(Shows16k(*cart.board, 0x8000, 3));  // fix_last = 1
  EXPECT_TRUE(Shows16k(*cart.board, 0xC000, 7));
  SerialLoad(cart, 0x8000, 0x0A);  // fix_last = 0: first unit fixed at $8000
  EXPECT_TRUE(Shows16k(*cart.board, 0x8000, 0));
  EXPECT_TRUE(Shows16k(*cart.board, 0xC000, 3));
}

// 32 KB mode: the window starts at the even unit of the bank's pair and is moved back to stay
// inside the data; a single unit shows in both halves.
TEST(Mapper1, ThirtyTwoKilobyteWindowStaysInsideTheData) {
  struct Case {
    int units;
    uint8_t bank;
    uint32_t low, high;
  };
  const Case cases[] = {
      {8, 5, 4, 5}, {8, 6, 6, 7}, {8, 0, 0, 1},
      {2, 1, 0, 1}, {3, 2, 1, 2},  // the pair 2-3 would leave the data
      {1, 0, 0, 0}, {1, 7, 0, 0}, {16, 15, 14, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units << " units, bank " << int(c.bank));
    Cart<Mapper1> cart(c.units);
    SerialLoad(cart, 0xE000, c.bank);
    SerialLoad(cart, 0x8000, 0x03);  // 32 KB mode
    EXPECT_TRUE(Shows16k(*cart.board, 0x8000, c.low));
    EXPECT_TRUE(Shows16k(*cart.board, 0xC000, c.high));
  }
}

TEST(Mapper1, ChrBanks) {
  struct Case {
    uint8_t control;  // only chr_4k matters
    uint16_t address;
    uint8_t s;
    uint32_t low, high;  // 4 KB units now at $0000 and $1000
  };
  // 4 units of CHR = 8 units of 4 KB; the pattern memory starts with units 0 and 1.
  const Case cases[] = {
      {0x00, 0xA000, 0x05, 5, 5},  // 8 KB mode: the odd unit of the pair, twice
      {0x00, 0xA000, 0x06, 6, 7}, {0x00, 0xBFFF, 0x1F, 7, 7},  // 31 mod 8
      {0x00, 0xC000, 0x05, 0, 1},  // CHR bank 1 in 8 KB mode copies nothing
      {0x10, 0xA000, 0x06, 6, 1},  // 4 KB mode: bank 0 only to $0000
      {0x10, 0xC000, 0x06, 0, 6},  // and bank 1 only to $1000
      {0x10, 0xDFFF, 0x0B, 0, 3},  // 11 mod 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "control " << int(c.control) << ", " << std::hex << c.address
                                    << " <- " << int(c.s));
    Cart<Mapper1> cart(2, 4);
    SerialLoad(cart, 0x8000, c.control);
    SerialLoad(cart, c.address, c.s);
    EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x0000, c.low * 4096, 4096));
    EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x1000, c.high * 4096, 4096));
    EXPECT_EQ(c.address < 0xC000 ? cart.board->chr_bank0 : cart.board->chr_bank1, c.s % 8);
  }
}

TEST(Mapper1, ModeChangeAloneCopiesNothing) {
  Cart<Mapper1> cart(2, 4);
  SerialLoad(cart, 0x8000, 0x10);
  SerialLoad(cart, 0xC000, 0x03);  // 4 KB mode: unit 3 at $1000
  SerialLoad(cart, 0x8000, 0x00);  // back to 8 KB mode
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x1000, 3 * 4096, 4096));
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x0000, 0, 4096));
}

TEST(Mapper1, WithoutChrDataChrWritesOnlyCompleteTheSequence) {
  Cart<Mapper1> cart(2, 0);
  for (uint8_t control : {0x00, 0x10}) {
    SerialLoad(cart, 0x8000, control);
    SerialLoad(cart, 0xA000, 0x05);
    SerialLoad(cart, 0xC000, 0x03);
    EXPECT_EQ(cart.board->write_count, 0);
    EXPECT_EQ(cart.board->chr_bank0, 0);
    EXPECT_EQ(cart.board->chr_bank1, 0);
  }
  EXPECT_TRUE(boardtest::HoldsChrRam(*cart.ppu));
  SerialLoad(cart, 0xE000, 0x01);  // the next sequence still loads normally
  EXPECT_EQ(cart.board->prg_bank, 1);
}
