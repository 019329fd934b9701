#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "cartridge/Mapper11.h"
#include "cartridge/Mapper34.h"
#include "cartridge/Mapper66.h"
#include "cartridge/Mapper79.h"
#include "support/BoardFixture.h"

// The boards with one 32 KB PRG bank (11, 34, 66, 79): which write selects which banks, what
// wraps, and which writes do nothing.

using boardtest::Cart;
using boardtest::HoldsChr;
using boardtest::HoldsChrRam;
using boardtest::ShowsPrg;

namespace {

// One register write and the banks it must leave: a 32 KB PRG bank and the 4 KB CHR blocks at
// $0000 and $1000 (-1: the data the pattern memory held before).
struct Case {
  uint16_t address;
  uint8_t value;
  int prg;
  int chrLow;
  int chrHigh;
};

// Loads the board with 8 PRG units (4 banks) and `chrUnits` of CHR, runs the writes in order and
// checks the window and the pattern memory after each one.
template <class Board>
void Check(int chrUnits, std::initializer_list<Case> cases, bool low) {
  Cart<Board> cart(8, chrUnits, Vertical);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "$" << std::hex << c.address << " = $" << int(c.value));
    if (low) {
      EXPECT_FALSE(cart.board->WriteLow(c.address, c.value));  // RAM beneath takes the byte
    } else {
      cart.Write(c.address, c.value);
    }
    EXPECT_TRUE(ShowsPrg(*cart.board, 0x8000, 32768, c.prg * 32768u));
    if (c.chrLow >= 0) {
      EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x0000, c.chrLow * 4096u, 4096));
    }
    if (c.chrHigh >= 0) {
      EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x1000, c.chrHigh * 4096u, 4096));
    }
    EXPECT_EQ(cart.ppu->mirroring, Vertical);  // none of these boards switches it
  }
}

}  // namespace

TEST(Mapper66, PrgInBits4And5ChrInBits0And1) {
  Check<Mapper66>(4,
                  {{0x8000, 0x21, 2, 2, 3},
                   {0xFFFF, 0x13, 1, 6, 7},
                   {0xC000, 0xCC, 0, 0, 1},
                   {0x9000, 0x32, 3, 4, 5}},
                  false);
  // Two 32 KB banks and two 8 KB CHR banks: both wrap.
  Cart<Mapper66> small(4, 2);
  small.Write(0x8000, 0x33);
  EXPECT_TRUE(ShowsPrg(*small.board, 0x8000, 32768, 32768));
  EXPECT_TRUE(HoldsChr(*small.ppu, *small.board, 0x0000, 8192, 8192));
}

TEST(Mapper11, PrgInBits0And1ChrInBits4To7) {
  Check<Mapper11>(4,
                  {{0x8000, 0x12, 2, 2, 3},
                   {0xFFFF, 0x31, 1, 6, 7},
                   {0xC000, 0x4C, 0, 0, 1},
                   {0xA000, 0xF3, 3, 6, 7}},
                  false);
}

TEST(Mapper79, RegisterWhereAddressBit8IsSetInThe4100To5FFFRange) {
  Check<Mapper79>(4,
                  {{0x4100, 0x09, 1, 2, 3},
                   {0x4000, 0x02, 1, 2, 3},  // APU range: not the board's
                   {0x4200, 0x02, 1, 2, 3},  // bit 8 clear
                   {0x5F00, 0x0B, 1, 6, 7},
                   {0x6100, 0x00, 1, 6, 7},  // cartridge RAM: not the board's
                   {0x41FF, 0x04, 0, 0, 1},  // CHR 4 mod 4
                   {0x5D55, 0xF2, 0, 4, 5}},
                  true);
  Cart<Mapper79> cart(8, 4);
  cart.board->WriteLow(0x4100, 0x0B);
  cart.Write(0x8000, 0x00);  // $8000-$FFFF is ROM only
  EXPECT_TRUE(ShowsPrg(*cart.board, 0x8000, 32768, 32768));
}

TEST(Mapper34, NinaWithChrRegistersAt7FFDTo7FFF) {
  Check<Mapper34>(4,
                  {{0x7FFD, 0x01, 1, 0, 1},
                   {0x7FFE, 0x05, 1, 5, 1},
                   {0x7FFF, 0x0E, 1, 5, 6},  // 14 mod 8
                   {0x7FFD, 0xFE, 0, 5, 6},
                   {0x7FFC, 0x01, 0, 5, 6},
                   {0x6FFD, 0x01, 0, 5, 6}},
                  true);
  Cart<Mapper34> cart(8, 4);
  cart.Write(0x8000, 0x01);  // BNROM's register is not on this board
  EXPECT_TRUE(ShowsPrg(*cart.board, 0x8000, 32768, 0));
}

TEST(Mapper34, BnromWithChrRamSwitchesThroughTheWholeWindow) {
  Cart<Mapper34> cart(8, 0);
  const Case cases[] = {
      {0x8000, 0x03, 3, -1, -1},
      {0xFFFF, 0x01, 1, -1, -1},
      {0xC123, 0x06, 2, -1, -1},  // 6 mod 4
      {0x9000, 0xFF, 3, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.value));
    cart.Write(c.address, c.value);
    EXPECT_TRUE(ShowsPrg(*cart.board, 0x8000, 32768, c.prg * 32768u));
  }
  // No NINA-001 registers without CHR ROM, and the pattern memory is the game's.
  EXPECT_FALSE(cart.board->WriteLow(0x7FFD, 0x00));
  EXPECT_TRUE(ShowsPrg(*cart.board, 0x8000, 32768, 3 * 32768u));
  EXPECT_TRUE(HoldsChrRam(*cart.ppu));
}

// A single 16 KB unit has no whole 32 KB bank: it shows in both halves whatever is written.
TEST(Mapper32kBoards, SixteenKilobyteImageIsMirrored) {
  Cart<Mapper66> cart(1, 1);
  for (int value : {0x00, 0x10, 0x30}) {
    cart.Write(0x8000, static_cast<uint8_t>(value));
    EXPECT_TRUE(ShowsPrg(*cart.board, 0x8000, 16384, 0));
    EXPECT_TRUE(ShowsPrg(*cart.board, 0xC000, 16384, 0));
  }
}
