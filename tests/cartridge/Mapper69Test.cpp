#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cartridge/Mapper69.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::HoldsChr;
using boardtest::Shows8k;

namespace {

// The board with a cartridge RAM window and a clock, as the loader leaves it.
struct Fme7 {
  Cart<Mapper69> cart{8, 4, Vertical};  // sixteen 8 KB PRG banks, 1 KB CHR banks 0..31
  std::vector<uint8_t> ram = std::vector<uint8_t>(8192, 0);
  uint64_t clock = 1000;

  Fme7() {
    cart.board->cart_ram = ram.data();
    cart.board->clock = &clock;
    cart.board->MapPrg();
  }
  void Command(uint8_t command, uint8_t value) {
    cart.Write(0x8000, command);
    cart.Write(0xA000, value);
  }
  bool LowShowsPrgBank(uint32_t bank) const {
    return std::memcmp(ram.data(), cart.board->prg.data() + bank * 8192u, 8192) == 0;
  }
};

}  // namespace

TEST(Mapper69, PrgBanksAndTheFixedLastOne) {
  Fme7 f;
  EXPECT_TRUE(f.LowShowsPrgBank(0));  // power-on: ROM bank 0 at $6000
  f.Command(9, 5);
  f.Command(10, 0xC6);  // bits 6-7 mean nothing here
  f.cart.Write(0x9FFF, 11);
  f.cart.Write(0xBFFF, 23);  // 23 mod 16
  EXPECT_TRUE(Shows8k(*f.cart.board, 0x8000, 5));
  EXPECT_TRUE(Shows8k(*f.cart.board, 0xA000, 6));
  EXPECT_TRUE(Shows8k(*f.cart.board, 0xC000, 7));
  EXPECT_TRUE(Shows8k(*f.cart.board, 0xE000, 15));
  f.cart.Write(0xC000, 9);  // the sound chip's ports: nothing of the banks
  f.cart.Write(0xE000, 0x55);
  EXPECT_TRUE(Shows8k(*f.cart.board, 0xC000, 7));
}

TEST(Mapper69, The6000WindowShowsRomRamOrNothingAndKeepsTheRam) {
  Fme7 f;
  EXPECT_TRUE(f.cart.board->WriteLow(0x6000, 1));  // ROM: the write is dropped
  f.Command(8, 0xC0);
  EXPECT_FALSE(f.cart.board->WriteLow(0x7123, 1));  // RAM: the bus stores it
  f.ram[0x1123] = 0xA5;
  f.Command(8, 0x03);
  EXPECT_TRUE(f.LowShowsPrgBank(3));
  f.Command(8, 0x13);  // 19 mod 16
  EXPECT_TRUE(f.LowShowsPrgBank(3));
  EXPECT_TRUE(f.cart.board->WriteLow(0x6000, 1));
  f.Command(8, 0x40);  // RAM disabled: reads 0, writes dropped
  EXPECT_EQ(f.ram[0x1123], 0);
  EXPECT_TRUE(f.cart.board->WriteLow(0x7123, 1));
  f.Command(8, 0xC0);
  EXPECT_EQ(f.ram[0x1123], 0xA5);
  f.Command(8, 0xC0);  // again: nothing moves
  EXPECT_EQ(f.ram[0x1123], 0xA5);
}

TEST(Mapper69, ChrBanksAndMirroring) {
  Fme7 f;
  const uint8_t banks[8] = {3, 9, 17, 31, 0, 1, 2, 40};
  for (uint8_t i = 0; i < 8; ++i) f.Command(i, banks[i]);
  for (uint32_t i = 0; i < 8; ++i)
    EXPECT_TRUE(HoldsChr(*f.cart.ppu, *f.cart.board, static_cast<uint16_t>(i * 1024),
                         (banks[i] % 32) * 1024u, 1024))
        << i;
  const Mirroring expected[4] = {Vertical, Horizontal, SingleLower, SingleUpper};
  for (uint8_t value = 0; value < 8; ++value) {
    f.Command(12, value);
    EXPECT_EQ(f.cart.ppu->mirroring, expected[value & 3]) << int(value);
  }
}

// The scheduler counts only while requests can come of it (irq_enabled); while the counter runs
// with interrupts off the clock keeps it; every control write acknowledges.
TEST(Mapper69, CounterControlAndTheClockWhileInterruptsAreOff) {
  Fme7 f;
  Mapper69& b = *f.cart.board;
  f.Command(14, 0x34);
  f.Command(15, 0x12);
  EXPECT_EQ(b.irq_counter, 0x1234);
  struct Case {
    uint8_t control;
    bool schedulerCounts;
  };
  for (const Case& c : {Case{0x81, true}, Case{0x01, false}, Case{0x80, false}, Case{0x00, false},
                        Case{0xFF, true}}) {
    b.irq_pending = true;
    f.Command(13, c.control);
    EXPECT_EQ(b.irq_enabled, c.schedulerCounts) << int(c.control);
    EXPECT_FALSE(b.irq_pending) << int(c.control);
  }
  // Counting with interrupts off for 0x200 cycles, then on: the counter has run on meanwhile.
  f.Command(13, 0x80);
  f.clock += 0x200;
  f.Command(13, 0x81);
  EXPECT_EQ(b.irq_counter, 0x1034);
  // Not counting: the clock passes, the counter stays.
  f.Command(13, 0x01);
  f.clock += 0x300;
  f.Command(13, 0x81);
  EXPECT_EQ(b.irq_counter, 0x1034);
  // A reload while counting with interrupts off starts from the new value.
  f.Command(13, 0x80);
  f.clock += 0x10;
  f.Command(14, 0x00);  // 0x1024 -> 0x1000
  f.clock += 0x20;
  f.Command(13, 0x81);
  EXPECT_EQ(b.irq_counter, 0x0FE0);
}
