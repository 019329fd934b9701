#include <gtest/gtest.h>

#include <cstdint>

#include "console/AddressMarks.h"

// The set of marked addresses the fast interpreter consults: exact bits, and summaries that must
// never say "nothing here" where something is marked (a missed breakpoint), at the edges of
// blocks, pages and the address space.

TEST(AddressMarks, BitsAndSummariesCoverEveryMarkedAddress) {
  struct Case {
    uint16_t marked;
    uint16_t first;
    uint32_t length;
    bool any;
  };
  const Case cases[] = {
      {0x0000, 0x0000, 1, true},      {0x07FF, 0x0000, 0x800, true},
      {0x0800, 0x0000, 0x800, false},  // the next block
      {0x0800, 0x07FF, 2, true},       // a stretch across two blocks
      {0xFFFF, 0xE000, 0x2000, true},  {0xFFFF, 0xF800, 0x800, true},
      {0x8000, 0xE000, 0x2000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked);
    AddressMarks marks;
    EXPECT_FALSE(marks.Marked(c.marked));
    marks.Mark(c.marked);
    EXPECT_TRUE(marks.Marked(c.marked));
    EXPECT_FALSE(marks.Marked(static_cast<uint16_t>(c.marked + 1)));
    EXPECT_FALSE(marks.Marked(static_cast<uint16_t>(c.marked - 1)));
    EXPECT_TRUE(marks.pages[c.marked >> 8]);
    EXPECT_EQ(marks.AnyIn(c.first, c.length), c.any);
    marks.Clear();
    EXPECT_FALSE(marks.Marked(c.marked));
    EXPECT_FALSE(marks.AnyIn(0x0000, 0x10000));
    EXPECT_FALSE(marks.pages[c.marked >> 8]);
  }
}
