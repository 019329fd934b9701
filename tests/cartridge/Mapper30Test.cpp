#include <gtest/gtest.h>

#include <memory>

#include "cartridge/Mapper30.h"
#include "foundation/Logger.h"
#include "support/BoardFixture.h"
#include "support/LogCapture.h"

using boardtest::HoldsChrRam;
using boardtest::PagesMatchRead;
using boardtest::Shows16k;

namespace {

// The board as the loader builds it from a header with byte 6 = `flags6`: the PPU already set to
// the header's mirroring as the generic header reading gives it, then the board, then the data.
struct Board30 {
  std::unique_ptr<PPU> ppu = std::make_unique<PPU>();
  std::unique_ptr<Mapper30> board;

  explicit Board30(uint8_t flags6, int prgUnits = 32) {
    ppu->mirroring = (flags6 & 0x08) ? FourScreen : (flags6 & 0x01) ? Vertical : Horizontal;
    board = std::make_unique<Mapper30>(ppu.get(), flags6);
    const Mirroring set = ppu->mirroring;
    boardtest::Cart<Mapper30>::Load(*board, *ppu, prgUnits, 0, set);
    board->MapPrg();
  }
  void Write(uint16_t address, uint8_t value) { board->Write(address - 0x8000, value); }
};

}  // namespace

TEST(Mapper30, OneRegisterSelectsTheUnitTheChrBankAndTheScreen) {
  struct Case {
    uint16_t address;
    uint8_t value;
    uint32_t unit;  // at $8000
    uint32_t chr;   // CHR RAM bank
    Mirroring mirroring;
  };
  const Case cases[] = {
      {0x8000, 0x01, 1, 0, SingleLower},  {0xFFFF, 0x1F, 31, 0, SingleLower},
      {0xC000, 0x30, 16, 1, SingleLower}, {0xA123, 0x4A, 10, 2, SingleLower},
      {0x9000, 0xE5, 5, 3, SingleUpper},  {0xE000, 0x80, 0, 0, SingleUpper},
      {0xBFFF, 0x7F, 31, 3, SingleLower},
  };
  Board30 b(0x08);  // one-screen, switched by bit 7
  EXPECT_EQ(b.ppu->mirroring, SingleLower);
  EXPECT_TRUE(Shows16k(*b.board, 0x8000, 0));
  EXPECT_TRUE(Shows16k(*b.board, 0xC000, 31));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " = " << int(c.value));
    b.Write(c.address, c.value);
    EXPECT_TRUE(Shows16k(*b.board, 0x8000, c.unit));
    EXPECT_TRUE(Shows16k(*b.board, 0xC000, 31));
    EXPECT_TRUE(PagesMatchRead(*b.board));
    EXPECT_EQ(b.board->chr_ram.shown, c.chr);
    EXPECT_EQ(b.ppu->mirroring, c.mirroring);
  }
}

TEST(Mapper30, HeaderMirroringBitsAsTheBoardReadsThem) {
  struct Case {
    uint8_t flags6;
    Mirroring atLoad;
    Mirroring afterBit7;  // after a write with bit 7 set
  };
  const Case cases[] = {
      {0x00, Horizontal, Horizontal},   {0x01, Vertical, Vertical},
      {0x08, SingleLower, SingleUpper}, {0x09, FourScreen, FourScreen},
      {0x0A, SingleLower, SingleUpper},  // the battery bit changes nothing here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flags6));
    Board30 b(c.flags6);
    EXPECT_EQ(b.ppu->mirroring, c.atLoad);
    b.Write(0xC000, 0x80);
    EXPECT_EQ(b.ppu->mirroring, c.afterBit7);
  }
}

TEST(Mapper30, UnitsPastTheImageWrap) {
  Board30 b(0x00, 8);
  b.Write(0x8000, 13);
  EXPECT_TRUE(Shows16k(*b.board, 0x8000, 5));
  EXPECT_TRUE(Shows16k(*b.board, 0xC000, 7));
  EXPECT_TRUE(PagesMatchRead(*b.board));
}

TEST(Mapper30, FourChrRamBanksKeepTheirBytes) {
  Board30 b(0x01);
  for (uint8_t bank = 1; bank < 4; ++bank) {
    b.Write(0x8000, static_cast<uint8_t>(bank << 5));
    EXPECT_EQ(b.ppu->vram[0x0100], 0);  // fresh RAM
    b.ppu->vram[0x0100] = static_cast<uint8_t>(0xA0 + bank);
  }
  for (uint8_t bank : {3, 1, 0, 2, 0}) {
    SCOPED_TRACE(int(bank));
    b.Write(0x8000, static_cast<uint8_t>(bank << 5 | 2));
    if (bank == 0) {
      EXPECT_TRUE(HoldsChrRam(*b.ppu));
    } else {
      EXPECT_EQ(b.ppu->vram[0x0100], 0xA0 + bank);
    }
  }
}

// The self-flashing board (battery bit): the register answers at $C000-$FFFF only; writes to
// $8000-$BFFF are flash commands and change nothing.
TEST(Mapper30, FlashBoardTakesTheRegisterAtTheUpperHalfOnly) {
  Board30 b(0x02);
  EXPECT_TRUE(b.board->flash);
  b.Write(0xC000, 0x25);
  EXPECT_TRUE(Shows16k(*b.board, 0x8000, 5));
  EXPECT_EQ(b.board->chr_ram.shown, 1u);
  for (uint16_t address : {0x8000, 0x9555, 0xAAAA, 0xBFFF}) {
    b.Write(address, 0x4A);
    EXPECT_TRUE(Shows16k(*b.board, 0x8000, 5)) << std::hex << address;
    EXPECT_EQ(b.board->reg, 0x25);
    EXPECT_EQ(b.board->chr_ram.shown, 1u);
  }
  b.Write(0xFFFF, 0x07);
  EXPECT_TRUE(Shows16k(*b.board, 0x8000, 7));
  EXPECT_FALSE(b.board->DecodesWrite(0xBFFF));
  EXPECT_TRUE(b.board->DecodesWrite(0xC000));
  Board30 plain(0x00);
  EXPECT_FALSE(plain.board->flash);
  EXPECT_TRUE(plain.board->DecodesWrite(0x8000));
  EXPECT_FALSE(plain.board->DecodesWrite(0x7FFF));
}

// The ignored flash writes are told once per load: a board of its own each time.
TEST(Mapper30, FlashWritesAreLoggedOncePerBoard) {
  testlog::LogCapture log;
  for (int load = 0; load < 2; ++load) {
    Board30 b(0x02);
    for (int i = 0; i < 100; ++i) b.Write(static_cast<uint16_t>(0x8000 + i * 0x97), 0x55);
    b.Write(0xC000, 1);  // a register write logs nothing
    Logger::Instance().EndFrame();
  }
  Board30 plain(0x00);
  plain.Write(0x8000, 3);
  EXPECT_EQ(log.Count("INFO", "Mapper30: writes to the flash PRG are ignored, saves are not kept"),
            2);
}
