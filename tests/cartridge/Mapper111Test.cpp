/*
 * Drives a board whose one register, at $5000-$5FFF and $7000-$7FFF, holds a 32 KB PRG bank in
 * bits 0-3, a pattern memory bank in bit 4 and a nametable bank in bit 5. The tests write it
 * through WriteLow, then compare the PRG view or the PPU's memory with the expected bank. RAM
 * banks must keep their bytes while switched out; CHR data is copied in instead. Mirroring has to
 * be four-screen whatever was set before.
 */
#include <gtest/gtest.h>

#include "cartridge/Mapper111.h"
#include "support/BoardFixture.h"
#include "support/LogCapture.h"

using boardtest::Cart;
using boardtest::HoldsChr;
using boardtest::HoldsChrRam;
using boardtest::PagesMatchRead;
using boardtest::ShowsPrg;

namespace {

::testing::AssertionResult Shows32k(Mapper& m, uint32_t bank) {
  return ShowsPrg(m, 0x8000, 0x8000, bank * 0x8000);
}

}  // namespace

TEST(Mapper111, RegisterAtFiftyAndSeventyPagesSelectsThePrgBank) {
  struct Case {
    uint16_t address;
    uint8_t value;
    bool reaches;   // the register takes it (and the cartridge RAM does not)
    uint32_t bank;  // 32 KB bank afterwards
  };
  // The cases share one board, so their order matters: $30 at $7ABC selects bank 0, and the four
  // writes of 7 after it miss the register and must leave that bank showing. Only the low four
  // bits choose the bank, so $C9 gives 9.
  const Case cases[] = {
      {0x5000, 0x03, true, 3},  {0x5FFF, 0x0F, true, 15}, {0x7000, 0x05, true, 5},
      {0x7FFF, 0xC9, true, 9},  {0x7ABC, 0x30, true, 0},  {0x4FFF, 0x07, false, 0},
      {0x6000, 0x07, false, 0}, {0x6FFF, 0x07, false, 0}, {0x4020, 0x07, false, 0},
      {0x5123, 0x1E, true, 14},
  };
  Cart<Mapper111> cart(32, 0);
  cart.board->MapPrg();
  EXPECT_TRUE(Shows32k(*cart.board, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " = " << int(c.value));
    EXPECT_EQ(cart.board->WriteLow(c.address, c.value), c.reaches);
    EXPECT_EQ(cart.board->DecodesWrite(c.address), c.reaches);
    EXPECT_TRUE(Shows32k(*cart.board, c.bank));
    EXPECT_TRUE(PagesMatchRead(*cart.board));
  }
}

TEST(Mapper111, BanksPastTheImageWrap) {
  Cart<Mapper111> cart(6, 0);  // three 32 KB banks
  // Bank 10 of three wraps to 10 mod 3 = 1, the 32 KB at image offset $8000.
  cart.board->WriteLow(0x5000, 0x0A);
  EXPECT_TRUE(Shows32k(*cart.board, 10 % 3));
  EXPECT_TRUE(PagesMatchRead(*cart.board));
}

// Writes to $8000-$FFFF are flash commands: nothing changes, and one line says so per load.
TEST(Mapper111, FlashWritesChangeNothingAndAreLoggedOnce) {
  testlog::LogCapture log;
  for (int load = 0; load < 2; ++load) {
    Cart<Mapper111> cart(32, 0);
    // $36 sets PRG bank 6 and bank 1 of both RAMs, so a flash write of $09 that reached the
    // register would change all three.
    cart.board->WriteLow(0x5000, 0x36);
    for (uint32_t address = 0x8000; address <= 0xFFFF; address += 0x0555) {
      cart.Write(static_cast<uint16_t>(address), 0x09);
      EXPECT_FALSE(cart.board->DecodesWrite(static_cast<uint16_t>(address)));
    }
    EXPECT_TRUE(Shows32k(*cart.board, 6));
    EXPECT_EQ(cart.board->reg, 0x36);
    EXPECT_EQ(cart.board->chr_ram.shown, 1u);
    EXPECT_EQ(cart.board->nt_ram.shown, 1u);
    Logger::Instance().EndFrame();
  }
  EXPECT_EQ(log.Count("INFO", "Mapper111: writes to the flash PRG are ignored, saves are not kept"),
            2);
}

TEST(Mapper111, FourScreenWhateverTheHeaderSays) {
  PPU ppu;
  ppu.mirroring = Vertical;  // as the loader leaves it from the header, before the board
  Mapper111 board(&ppu);
  EXPECT_EQ(ppu.mirroring, FourScreen);
  EXPECT_TRUE(board.low_writes);
}

TEST(Mapper111, ChrRamAndNametableBanksKeepTheirBytes) {
  Cart<Mapper111> cart(4, 0, FourScreen);
  PPU& ppu = *cart.ppu;
  for (uint32_t i = 0; i < 0x1000; ++i) ppu.vram[0x2000 + i] = static_cast<uint8_t>(i * 7);
  // Bank 1 of each: fresh RAM, then marked.
  cart.board->WriteLow(0x5000, 0x30);
  EXPECT_EQ(ppu.vram[0x0040], 0);
  EXPECT_EQ(ppu.vram[0x2C40], 0);
  ppu.vram[0x0040] = 0xC1;
  // Each screen gets its own mark: $2000 >> 10 is 8, giving $B8, and so on up to $BB at $2C00.
  for (uint16_t screen : {0x2000, 0x2400, 0x2800, 0x2C00})
    ppu.vram[screen + 0x40] = static_cast<uint8_t>(0xB0 + (screen >> 10));
  struct Case {
    uint8_t value;
    bool chr1, nt1;
  };
  const Case cases[] = {
      {0x00, false, false}, {0x10, true, false},  {0x20, false, true},
      {0x30, true, true},   {0xC0, false, false}, {0x1F, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.value));
    cart.board->WriteLow(0x7000, c.value);
    if (c.chr1) {
      EXPECT_EQ(ppu.vram[0x0040], 0xC1);
    } else {
      EXPECT_TRUE(HoldsChrRam(ppu));
    }
    for (uint32_t screen = 0; screen < 4; ++screen) {
      const uint32_t at = 0x2000 + screen * 0x400 + 0x40;
      EXPECT_EQ(ppu.vram[at], c.nt1 ? 0xB8 + screen : static_cast<uint8_t>((at - 0x2000) * 7))
          << screen;
    }
    EXPECT_EQ(ppu.mirroring, FourScreen);
    // The banked-away bytes are still there to read.
    EXPECT_EQ(cart.board->nt_ram.At(ppu.vram + 0x2000, 0x1040), 0xB8);
    // Offsets run across the banks: $2040 is byte $40 of the second 8 KB bank, as $1040 is of the
    // second 4 KB nametable bank. Both must read back whichever bank is showing.
    EXPECT_EQ(cart.board->chr_ram.At(ppu.vram, 0x2040), 0xC1);
  }
}

// A file with CHR data: bit 4 copies its 8 KB banks into the pattern memory.
TEST(Mapper111, ChrDataIsBankedByCopy) {
  Cart<Mapper111> cart(4, 2);
  cart.board->WriteLow(0x5000, 0x10);
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x0000, 8192, 8192));
  cart.board->WriteLow(0x5000, 0x00);
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x0000, 0, 8192));
}
