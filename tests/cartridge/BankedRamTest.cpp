#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cartridge/BankedRam.h"

// The window holds the selected bank; a switch puts it back in its place and brings the other in,
// so what was written through the window is there when its bank comes back.
TEST(BankedRam, SwitchesByCopyingAndKeepsEveryBank) {
  BankedRam ram(16, 3);
  std::vector<uint8_t> window(16, 0x11);  // bank 0 as the window holds it at power-on
  struct Step {
    uint32_t select;
    uint8_t expectFirst;  // window[0] right after the switch
    uint8_t write;        // then written into window[0]
  };
  const Step steps[] = {
      {1, 0x00, 0xA1}, {2, 0x00, 0xA2}, {0, 0x11, 0xA0}, {4, 0xA1, 0xB1},  // 4 mod 3 = 1
      {1, 0xB1, 0xB1}, {2, 0xA2, 0xB2}, {0, 0xA0, 0xB0}, {2, 0xB2, 0xB2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.select);
    ram.Select(window.data(), s.select);
    EXPECT_EQ(ram.shown, s.select % 3);
    EXPECT_EQ(window[0], s.expectFirst);
    EXPECT_EQ(window[15], ram.shown == 0 ? 0x11 : 0x00) << "the rest of the bank travels with it";
    window[0] = s.write;
  }
  // At reads the shown bank from the window and the others from the board's store.
  EXPECT_EQ(ram.At(window.data(), 2 * 16), 0xB2);
  EXPECT_EQ(ram.At(window.data(), 0 * 16), 0xB0);
  EXPECT_EQ(ram.At(window.data(), 1 * 16), 0xB1);
  EXPECT_EQ(ram.At(window.data(), 0 * 16 + 15), 0x11);
  EXPECT_EQ(ram.At(window.data(), 3 * 16), 0) << "past the RAM";
  EXPECT_EQ(ram.Describe(), "bank 02 of 3");
}

TEST(BankedRam, WithoutAWindowOnlyTheBankIsRecorded) {
  BankedRam ram(8192, 4);
  ram.Select(nullptr, 3);
  EXPECT_EQ(ram.shown, 3u);
  for (uint8_t b : ram.banks) ASSERT_EQ(b, 0);
  BankedRam empty(0, 0);  // degenerate sizes stay harmless
  empty.Select(nullptr, 5);
  EXPECT_EQ(empty.At(nullptr, 0), 0);
}
