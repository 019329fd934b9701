#include <gtest/gtest.h>

#include "cartridge/Mapper10.h"
#include "cartridge/Mapper9.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::HoldsChr;
using boardtest::Shows16k;
using boardtest::Shows8k;

TEST(Mapper9, EightKilobyteBankAndThreeFixed) {
  Cart<Mapper9> cart(8, 4);  // sixteen 8 KB banks
  const struct {
    uint16_t address;
    uint8_t value;
    uint32_t bank;
  } cases[] = {{0xA000, 5, 5}, {0xAFFF, 0x1C, 12}, {0x9000, 3, 12}, {0x8000, 3, 12}};
  for (const auto& c : cases) {
    cart.Write(c.address, c.value);
    EXPECT_TRUE(Shows8k(*cart.board, 0x8000, c.bank)) << std::hex << c.address;
    EXPECT_TRUE(Shows8k(*cart.board, 0xA000, 13));
    EXPECT_TRUE(Shows8k(*cart.board, 0xC000, 14));
    EXPECT_TRUE(Shows8k(*cart.board, 0xE000, 15));
  }
}

TEST(Mapper10, SixteenKilobyteBankAndTheLastFixed) {
  Cart<Mapper10> cart(8, 4);
  for (const auto& [value, unit] : {std::pair{3, 3u}, {0x0B, 3u}, {6, 6u}}) {
    cart.Write(0xA000, static_cast<uint8_t>(value));
    EXPECT_TRUE(Shows16k(*cart.board, 0x8000, unit)) << value;
    EXPECT_TRUE(Shows16k(*cart.board, 0xC000, 7));
  }
}

// Each half shows the bank its latch chooses: $B000/$C000 for $0000, $D000/$E000 for $1000; a
// register write shows at once only when its latch state is the current one; a fetched $FD or
// $FE moves that half's latch and the copy follows.
TEST(Mapper9, LatchesChooseTheChrBankOfEachHalf) {
  Cart<Mapper9> cart(8, 4);  // 32 KB CHR: 4 KB banks 0..7
  Mapper9& b = *cart.board;
  cart.Write(0xB000, 1);
  cart.Write(0xC000, 2);
  cart.Write(0xD000, 3);
  cart.Write(0xEFFF, 12);                                       // 12 mod 8
  EXPECT_TRUE(HoldsChr(*cart.ppu, b, 0x0000, 2 * 4096, 4096));  // both latches start at $FE
  EXPECT_TRUE(HoldsChr(*cart.ppu, b, 0x1000, 4 * 4096, 4096));
  struct Step {
    uint16_t table;
    uint8_t tile;
    uint32_t low, high;
  };
  const Step steps[] = {
      {0x0000, 0xFD, 1, 4}, {0x0000, 0xFD, 1, 4}, {0x1000, 0xFD, 1, 3},
      {0x0000, 0xFE, 2, 3}, {0x1000, 0xFE, 2, 4},
  };
  for (const Step& s : steps) {
    b.TileFetched(s.table, s.tile);
    EXPECT_TRUE(HoldsChr(*cart.ppu, b, 0x0000, s.low * 4096, 4096)) << int(s.tile);
    EXPECT_TRUE(HoldsChr(*cart.ppu, b, 0x1000, s.high * 4096, 4096)) << int(s.tile);
  }
  // With $0000's latch at $FE, a write to $B000 waits for the latch.
  cart.Write(0xB000, 5);
  EXPECT_TRUE(HoldsChr(*cart.ppu, b, 0x0000, 2 * 4096, 4096));
  b.TileFetched(0x0000, 0xFD);
  EXPECT_TRUE(HoldsChr(*cart.ppu, b, 0x0000, 5 * 4096, 4096));
}

TEST(Mapper9, MirroringRegister) {
  Cart<Mapper9> cart(8, 4, Vertical);
  for (const auto& [address, value, mirroring] :
       {std::tuple{0xF000, 1, Horizontal}, {0xFFFF, 0, Vertical}, {0xF123, 0xFF, Horizontal}}) {
    cart.Write(static_cast<uint16_t>(address), static_cast<uint8_t>(value));
    EXPECT_EQ(cart.ppu->mirroring, mirroring);
  }
}
