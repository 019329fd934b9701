/*
 * Checks a board driven by pairs of writes: $8000 picks a register and sets the layout bits, then
 * $8001 stores a value in that register. PRG layout follows the select write at once, while CHR
 * banks are copied into PPU memory and so change only on a CHR register write. The interrupt tests
 * look at the latch, enable and pending flags alone; no scanlines are run here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cartridge/Mapper4.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::HoldsChr;
using boardtest::Shows8k;

namespace {

// The order matters, since $8001 goes to the register named by the last $8000 write. The select
// byte also carries the PRG mode in bit 6 and the CHR inversion in bit 7, so a plain register
// number clears both.
void SetReg(Cart<Mapper4>& cart, uint8_t select, uint8_t value) {
  cart.Write(0x8000, select);
  cart.Write(0x8001, value);
}

}  // namespace

TEST(Mapper4, PowerOnLayout) {
  Cart<Mapper4> cart(16, 8);
  EXPECT_EQ(cart.board->prg_bank_size, 8192);
  EXPECT_FALSE(cart.board->irq_enabled);
  EXPECT_EQ(cart.board->irq_latch, 0);
  EXPECT_FALSE(cart.board->irq_pending);
  EXPECT_TRUE(Shows8k(*cart.board, 0x8000, 0));
  EXPECT_TRUE(Shows8k(*cart.board, 0xA000, 0));
  // 16 units of 16 KB make 32 banks of 8 KB, so the last two are 30 and 31.
  EXPECT_TRUE(Shows8k(*cart.board, 0xC000, 30));
  EXPECT_TRUE(Shows8k(*cart.board, 0xE000, 31));
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0, 0, 0x2000));
}

TEST(Mapper4, PrgModeLayouts) {
  struct Case {
    int units;
    uint8_t select;  // written to $8000 last
    uint8_t r6, r7;  // values written
    // Expected 8 KB banks at $8000, $A000, $C000 and $E000. With n banks, R7 stays at $A000 and
    // bank n - 1 at $E000, while the mode swaps R6 and bank n - 2 between $8000 and $C000. On 3
    // units n = 6, so 0xFF gives 255 mod 6 = 3 and 0x80 gives 128 mod 6 = 2.
    uint32_t slots[4];
  };
  const Case cases[] = {
      {16, 0x00, 0x25, 0x03, {5, 3, 30, 31}},  // 0x25 mod 32
      {16, 0x40, 0x25, 0x03, {30, 3, 5, 31}},  // R6 moves to $C000
      {16, 0xC7, 0x04, 0x1F, {30, 31, 4, 31}}, {1, 0x00, 0x07, 0x05, {1, 1, 0, 1}},  // n = 2
      {1, 0x40, 0x02, 0x03, {0, 1, 0, 1}},     {3, 0x00, 0xFF, 0x80, {3, 2, 4, 5}},  // n = 6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units << " units, select " << int(c.select));
    Cart<Mapper4> cart(c.units, 8);
    SetReg(cart, 6, c.r6);
    SetReg(cart, 7, c.r7);
    // Comes after both SetReg calls because their select bytes, 6 and 7, have bit 6 clear and
    // would undo the mode. The layout must follow from this write, with no $8001 write after it.
    cart.Write(0x8000, c.select);
    EXPECT_EQ(cart.board->prg_mode, (c.select >> 6) & 1);
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_TRUE(Shows8k(*cart.board, 0x8000 + slot * 0x2000, c.slots[slot])) << "slot " << slot;
  }
}

TEST(Mapper4, ChrLayoutsByInversion) {
  // 8 CHR units = 64 banks of 1 KB. R0 = 3 is the 2 KB bank at CHR 0x0800.
  const uint8_t values[6] = {3, 12, 40, 41, 0x7F, 0x80};  // the last two: mod 64 = 63, 0
  struct Case {
    uint8_t invert;
    // R0 and R1 fill 2 KB each and ignore the low bit, so 3 shows banks 2 and 3; R2 to R5 fill 1
    // KB each. Inversion swaps the two 4 KB halves.
    uint32_t kb[8];  // 1 KB CHR bank now in each 1 KB slot of the pattern memory
  };
  const Case cases[] = {
      {0x00, {2, 3, 12, 13, 40, 41, 63, 0}},
      {0x80, {40, 41, 63, 0, 2, 3, 12, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "invert " << int(c.invert));
    Cart<Mapper4> cart(2, 8);
    for (uint8_t r = 0; r < 6; ++r) SetReg(cart, c.invert | r, values[r]);
    for (int slot = 0; slot < 8; ++slot)
      EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, slot * 1024, c.kb[slot] * 1024, 1024))
          << "slot " << slot;
    // R0 keeps the odd 3 as written although the pair shown starts at 2, while R4 and R5 hold
    // values already reduced modulo 64.
    EXPECT_EQ(cart.board->regs[0], 3);
    EXPECT_EQ(cart.board->regs[4], 63);
    EXPECT_EQ(cart.board->regs[5], 0);
  }
}

TEST(Mapper4, InversionShowsOnlyAfterTheNextChrWrite) {
  Cart<Mapper4> cart(2, 8);
  SetReg(cart, 2, 9);  // 1 KB bank 9 at $1000
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x1000, 9 * 1024, 1024));
  cart.Write(0x8000, 0x80);
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x1000, 9 * 1024, 1024));  // nothing copied
  SetReg(cart, 0x86, 1);  // a PRG register write copies nothing either
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x1000, 9 * 1024, 1024));
  // Writing R3 copies the other CHR registers into the inverted layout too: R2 = 9 moves to $0000,
  // R3 = 5 lands at $0400, and R0, still 0, fills 2 KB at $1000.
  SetReg(cart, 0x83, 5);
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x0000, 9 * 1024, 1024));
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x0400, 5 * 1024, 1024));
  EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0x1000, 0, 2048));
}

TEST(Mapper4, WithoutChrDataChrWritesAreIgnored) {
  Cart<Mapper4> cart(2, 0);
  for (uint8_t r = 0; r < 6; ++r) SetReg(cart, r, 0x55);
  for (uint8_t r = 0; r < 6; ++r) EXPECT_EQ(cart.board->regs[r], 0);
  EXPECT_TRUE(boardtest::HoldsChrRam(*cart.ppu));
  SetReg(cart, 6, 2);  // PRG registers still work
  EXPECT_TRUE(Shows8k(*cart.board, 0x8000, 2));
}

TEST(Mapper4, MirroringUnlessFourScreen) {
  struct Case {
    Mirroring header;
    uint8_t value;
    Mirroring result;
  };
  // Only bit 0 counts, so 0xFE acts as 0 and 0xFF as 1. A four-screen header overrides the
  // register.
  const Case cases[] = {
      {Horizontal, 0x00, Vertical},   {Vertical, 0x01, Horizontal},
      {Vertical, 0xFE, Vertical},     {Horizontal, 0xFF, Horizontal},
      {FourScreen, 0x00, FourScreen}, {FourScreen, 0x01, FourScreen},
  };
  for (const Case& c : cases) {
    Cart<Mapper4> cart(2, 8, c.header);
    cart.Write(0xA000, c.value);
    EXPECT_EQ(cart.ppu->mirroring, c.result) << int(c.header) << " " << int(c.value);
  }
}

// The address alone switches the enable, $E001 on and $E000 off, and a latch write must not
// disturb it.
TEST(Mapper4, InterruptLatchAndEnable) {
  Cart<Mapper4> cart(2, 8);
  cart.Write(0xC000, 0x20);
  EXPECT_EQ(cart.board->irq_latch, 0x20);
  EXPECT_FALSE(cart.board->irq_enabled);
  cart.Write(0xE001, 0x00);  // the value does not matter
  EXPECT_TRUE(cart.board->irq_enabled);
  cart.Write(0xC000, 0x00);
  EXPECT_EQ(cart.board->irq_latch, 0);
  EXPECT_TRUE(cart.board->irq_enabled);  // a new latch keeps the enable
  cart.Write(0xE000, 0xFF);
  EXPECT_FALSE(cart.board->irq_enabled);
  cart.Write(0xC000, 0xEF);
  EXPECT_FALSE(cart.board->irq_enabled);  // stays off whatever the latch
  EXPECT_EQ(cart.board->irq_latch, 0xEF);
}

// A request waiting for the CPU is acknowledged by the interrupt disable at $E000 only.
TEST(Mapper4, OnlyE000AcknowledgesAPendingRequest) {
  const struct {
    uint16_t address;
    bool pending;
  } cases[] = {{0xE000, false}, {0xE001, true}, {0xC000, true}, {0x8000, true},
               {0xA000, true},  {0xE002, true}, {0xC001, true}};
  for (const auto& c : cases) {
    Cart<Mapper4> cart(2, 8);
    cart.Write(0xE001, 0);
    cart.board->irq_pending = true;  // as the scheduler leaves it at dot 260
    cart.Write(c.address, 0x00);
    EXPECT_EQ(cart.board->irq_pending, c.pending) << std::hex << c.address;
  }
}

// The board decodes exact addresses: neighbours of the registers are not mirrors of them.
TEST(Mapper4, OtherAddressesAreIgnored) {
  const uint16_t addresses[] = {0x8002, 0x8003, 0x9FFE, 0x9000, 0xA001, 0xA002, 0xBFFF,
                                0xC001, 0xC002, 0xD000, 0xE002, 0xE003, 0xFFFF, 0x8FFF};
  for (uint16_t address : addresses) {
    SCOPED_TRACE(testing::Message() << std::hex << address);
    Cart<Mapper4> cart(16, 8, Vertical);
    // Selects R2, so that a neighbour taken for $8001 would change a CHR register and the pattern
    // memory.
    cart.Write(0x8000, 0x02);
    const Mapper4 before = *cart.board;
    std::vector<uint8_t> vram(cart.ppu->vram, cart.ppu->vram + 0x2000);
    // Only the state after the last value is compared, so 0xFF has to leave a mark: taken for
    // $8000 it would set both layout bits, for $8001 it would leave R2 at 255 mod 64 = 63, and for
    // $A000 it would turn the mirroring horizontal.
    for (int value : {0x00, 0x01, 0x46, 0x80, 0xC7, 0xFF}) cart.Write(address, value);
    EXPECT_EQ(cart.board->prg_mode, before.prg_mode);
    EXPECT_EQ(cart.board->chr_invert, before.chr_invert);
    EXPECT_EQ(cart.board->bank_select, before.bank_select);
    EXPECT_EQ(0, std::memcmp(cart.board->regs, before.regs, sizeof before.regs));
    EXPECT_EQ(cart.board->irq_latch, before.irq_latch);
    EXPECT_EQ(cart.board->irq_enabled, before.irq_enabled);
    EXPECT_EQ(cart.ppu->mirroring, Vertical);
    EXPECT_EQ(0, std::memcmp(cart.ppu->vram, vram.data(), 0x2000));
  }
}
