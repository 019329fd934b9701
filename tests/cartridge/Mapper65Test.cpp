/*
 * Checks bank switching, mirroring and interrupt registers of one board by writing CPU addresses
 * through a Cart fixture and reading back what the CPU window, the pattern memory and the board's
 * fields then hold. PRG is compared in four 8 KB slots, CHR in 1 KB pieces copied into the PPU's
 * vram. The fixture takes PRG units of 16 KB and CHR units of 8 KB, so bank numbers wrap modulo
 * twice the first count or eight times the second. The scheduler is not run here: the interrupt
 * tests set its results in the fields by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cartridge/Mapper65.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::HoldsChr;
using boardtest::Shows8k;

// With n = 2 * units banks, the slots start at 0, 1, 14 and n - 1, each taken mod n. Sixteen units
// tell the third slot from the fourth: it stays at 14 while the last bank is 31.
TEST(Mapper65, PowerOnLayout) {
  struct Case {
    int units;
    uint32_t slots[4];
  };
  const Case cases[] = {
      {8, {0, 1, 14, 15}},
      {2, {0, 1, 2, 3}},  // 14 mod 4
      {1, {0, 1, 0, 1}},
      {16, {0, 1, 14, 31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    Cart<Mapper65> cart(c.units, 2);
    EXPECT_EQ(cart.board->prg_bank_size, 8192);
    EXPECT_EQ(cart.board->chr_bank_size, 1024);
    EXPECT_FALSE(cart.board->irq_enabled);
    EXPECT_EQ(cart.board->irq_counter, 0);
    EXPECT_FALSE(cart.board->irq_pending);
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_TRUE(Shows8k(*cart.board, 0x8000 + slot * 0x2000, c.slots[slot])) << slot;
    EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0, 0, 0x2000));
  }
}

TEST(Mapper65, PrgRegisters) {
  struct Case {
    uint16_t address;
    uint8_t value;
    uint32_t slots[4];
  };
  // 8 units: n = 16.
  const Case cases[] = {
      {0x8000, 0x05, {5, 1, 14, 15}}, {0xA000, 0x13, {0, 3, 14, 15}},  // 19 mod 16
      {0xC000, 0x0F, {0, 1, 15, 15}}, {0x8001, 0x05, {0, 1, 14, 15}},
      {0xA001, 0x05, {0, 1, 14, 15}}, {0xE000, 0x05, {0, 1, 14, 15}},  // slot 3 is fixed
      {0xC001, 0x05, {0, 1, 14, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " <- " << int(c.value));
    // A new cartridge for each row keeps the other slots at their power-on banks, so a write that
    // reaches the wrong slot shows up.
    Cart<Mapper65> cart(8, 2);
    cart.Write(c.address, c.value);
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_TRUE(Shows8k(*cart.board, 0x8000 + slot * 0x2000, c.slots[slot])) << slot;
  }
}

TEST(Mapper65, LastByteOfTheSecondSlot) {
  Cart<Mapper65> cart(8, 2);
  // $BFFF is offset 0x1FFF of the slot at $A000, so the read must give the final byte of bank 9
  // and not run into bank 10.
  cart.Write(0xA000, 9);
  EXPECT_EQ(cart.Read(0xBFFF), cart.board->prg[9 * 8192 + 0x1FFF]);
}

TEST(Mapper65, ChrRegistersCopyAllEightBanks) {
  Cart<Mapper65> cart(2, 16);
  // Sixteen units give 128 banks: 0x85 is 133 and wraps to 5, 127 is the last one that fits, and
  // 128 wraps to 0. Bank 5 stands in two slots, since registers may share a bank.
  const uint8_t values[8] = {7, 0x85, 2, 0x85, 127, 128, 0, 64};
  for (int i = 0; i < 8; ++i) cart.Write(0xB000 + i, values[i]);
  const uint32_t banks[8] = {7, 5, 2, 5, 127, 0, 0, 64};  // mod 128
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(cart.board->chr_regs[i], banks[i]) << i;
    EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, i * 1024, banks[i] * 1024, 1024)) << i;
  }
  // A later write to one register copies every bank again.
  std::memset(cart.ppu->vram, 0xEE, 0x2000);
  // The 0xEE fill wipes the earlier copies; without it the seven untouched slots would pass even
  // if this write copied only its own bank.
  cart.Write(0xB003, 0x06);
  for (int i = 0; i < 8; ++i) {
    const uint32_t bank = i == 3 ? 6 : banks[i];
    EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, i * 1024, bank * 1024, 1024)) << i;
  }
}

TEST(Mapper65, ChrWritesOutsideTheRegistersOrWithoutChrDataAreIgnored) {
  {
    Cart<Mapper65> cart(2, 16);
    cart.Write(0xB008, 3);
    cart.Write(0xAFFF, 3);
    cart.Write(0xB100, 3);
    EXPECT_TRUE(HoldsChr(*cart.ppu, *cart.board, 0, 0, 0x2000));
    for (uint8_t r : cart.board->chr_regs) EXPECT_EQ(r, 0);
  }
  {
    // With no CHR data the registers must stay 0 and the CHR RAM contents must survive, as there
    // is no bank to copy over them.
    Cart<Mapper65> cart(2, 0);
    for (int i = 0; i < 8; ++i) cart.Write(0xB000 + i, 0x11);
    for (uint8_t r : cart.board->chr_regs) EXPECT_EQ(r, 0);
    EXPECT_TRUE(boardtest::HoldsChrRam(*cart.ppu));
  }
}

TEST(Mapper65, Mirroring) {
  struct Case {
    uint16_t address;
    uint8_t value;
    Mirroring result;
  };
  const Case cases[] = {
      {0x9001, 0x80, Horizontal}, {0x9001, 0x7F, Vertical},   {0x9001, 0xFF, Horizontal},
      {0x9000, 0x80, FourScreen}, {0x9002, 0x80, FourScreen}, {0x9009, 0x80, FourScreen},
  };
  for (const Case& c : cases) {
    // FourScreen is a value the register never yields in these rows, so it marks a write that was
    // ignored. At $9001 bit 7 alone decides: 0x7F gives Vertical, 0xFF Horizontal.
    Cart<Mapper65> cart(2, 2, FourScreen);
    cart.Write(c.address, c.value);
    EXPECT_EQ(cart.ppu->mirroring, c.result) << std::hex << c.address << " " << int(c.value);
  }
}

// A request waiting for the CPU is acknowledged by either interrupt-control write: $9003
// (whatever it does to the enable) and $9004 (the reload); the reload halves are not.
TEST(Mapper65, InterruptControlWritesAcknowledgeAPendingRequest) {
  const struct {
    uint16_t address;
    uint8_t value;
    bool pending;
  } cases[] = {{0x9003, 0x80, false}, {0x9003, 0x00, false}, {0x9004, 0x00, false},
               {0x9005, 0x12, true},  {0x9006, 0x34, true},  {0x9002, 0x80, true},
               {0x9007, 0x80, true},  {0xB000, 0x01, true}};
  for (const auto& c : cases) {
    Cart<Mapper65> cart(2, 2);
    cart.Write(0x9003, 0x80);
    cart.board->irq_pending = true;  // as the scheduler leaves it when the counter ran out
    cart.Write(c.address, c.value);
    EXPECT_EQ(cart.board->irq_pending, c.pending) << std::hex << c.address;
  }
}

TEST(Mapper65, InterruptRegisters) {
  Cart<Mapper65> cart(2, 2);
  cart.Write(0x9005, 0x01);
  cart.Write(0x9006, 0x00);
  EXPECT_EQ(cart.board->irq_counter, 0);  // the halves alone do not load the counter
  // The value written does not matter, only the address: the counter becomes 0x01 * 256 + 0x00 =
  // 256, not 0x5A.
  cart.Write(0x9004, 0x5A);
  EXPECT_EQ(cart.board->irq_counter, 256);
  EXPECT_FALSE(cart.board->irq_enabled);
  cart.Write(0x9003, 0x80);
  EXPECT_TRUE(cart.board->irq_enabled);
  EXPECT_EQ(cart.board->irq_counter, 256);  // enabling does not reload

  cart.board->irq_counter = 17;  // as the scheduler leaves it part-way down
  cart.Write(0x9005, 0xAB);
  cart.Write(0x9006, 0xCD);
  EXPECT_EQ(cart.board->irq_counter, 17);
  cart.Write(0x9004, 0x00);
  EXPECT_EQ(cart.board->irq_counter, 0xABCD);
  // Bit 7 is the enable, so 0x7F turns interrupts off despite its other bits, and the counter
  // keeps its value.
  cart.Write(0x9003, 0x7F);
  EXPECT_FALSE(cart.board->irq_enabled);
  EXPECT_EQ(cart.board->irq_counter, 0xABCD);
  cart.Write(0x9007, 0x80);  // not a register
  cart.Write(0x9002, 0x80);
  EXPECT_FALSE(cart.board->irq_enabled);
  EXPECT_EQ(cart.board->irq_reload_high, 0xAB);
  EXPECT_EQ(cart.board->irq_reload_low, 0xCD);
}
