#include <gtest/gtest.h>

#include "cartridge/Mapper232.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::Shows16k;

TEST(Mapper232, OuterBlockAndInnerBank) {
  struct Case {
    uint16_t address;
    uint8_t value;
    uint32_t low;   // 16 KB unit at $8000
    uint32_t high;  // at $C000
  };
  const Case cases[] = {
      {0x8000, 0x08, 4, 7},   {0xC000, 0x02, 6, 7},  {0xBFFF, 0x18, 14, 15},
      {0xFFFF, 0xFD, 13, 15}, {0xA000, 0xE7, 1, 3},  // only bits 3-4 and 0-1 count
      {0xE000, 0x00, 0, 3},   {0x9000, 0x10, 8, 11},
  };
  Cart<Mapper232> cart(16, 0);
  EXPECT_TRUE(Shows16k(*cart.board, 0x8000, 0));
  EXPECT_TRUE(Shows16k(*cart.board, 0xC000, 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " = " << int(c.value));
    cart.Write(c.address, c.value);
    EXPECT_TRUE(Shows16k(*cart.board, 0x8000, c.low));
    EXPECT_TRUE(Shows16k(*cart.board, 0xC000, c.high));
  }
}

// 96 KB: the units past the image wrap at its size (block 1's last unit, 7, exists; block 2's
// 8..11 wrap to 2..5).
TEST(Mapper232, UnitsWrapAtTheImageSize) {
  Cart<Mapper232> cart(6, 0);
  cart.Write(0x8000, 0x10);
  cart.Write(0xC000, 0x01);
  EXPECT_TRUE(Shows16k(*cart.board, 0x8000, 9 % 6));
  EXPECT_TRUE(Shows16k(*cart.board, 0xC000, 11 % 6));
}
