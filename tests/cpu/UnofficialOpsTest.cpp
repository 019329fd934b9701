/*
 * Runs the undocumented 6502 opcodes and checks their results, flags and PC, then checks how the
 * CPU jams. Combined operations are table rows, each on its own harness. For the jam tests a
 * scoped watcher swaps the Logger's fatal hook for one that collects texts in a global list, while
 * a log capture records the lines. KIL opcodes must report through the Logger; opcodes without a
 * record must jam without a word.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/CPU.h"
#include "foundation/Logger.h"
#include "support/CpuHarness.h"
#include "support/LogCapture.h"

namespace {

// The last FATAL message-box text the Logger handed to the host, while a test watches for it.
std::vector<std::string> gFatalTexts;
// The hook carries no context argument, so the text goes into a global. It is stored as a string
// of its own and doesn't depend on the caller's buffer.
void RecordFatal(const char*, const char* text) {
  gFatalTexts.emplace_back(text);
}

// Restores the previous hook in its destructor, so the Logger is put back even when a failed
// ASSERT leaves the test early. Creating a watch empties the list, so a nested one would discard
// the texts of the outer one.
class FatalWatch {
 public:
  FatalWatch() : saved_(Logger::Instance().fatalHook) {
    gFatalTexts.clear();
    Logger::Instance().fatalHook = RecordFatal;
  }
  ~FatalWatch() { Logger::Instance().fatalHook = saved_; }

 private:
  Logger::FatalHook saved_;
};

}  // namespace

// Zero-page forms work on $0010; P in full as in the official tests ($20 = bit 5).
TEST(UnofficialOps, CombinedAndImmediateOperations) {
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
    uint8_t a, x, p, m;
    uint8_t wantA, wantX, wantP, wantM;
  };
  // The memory step comes first and its carry feeds the second step. RRA of $02 with C set: $81,
  // carry out 0, then $10+$81+0 = $91. With $03 and C clear it gives $01, carry out 1, then
  // $10+$01+1 = $12. AXS computes (A AND X) minus the operand and ignores the carry in: $F0 AND
  // $3C = $30, less $10 is $20. ARR takes C from bit 6 of its result and V from bit 6 XOR bit 5:
  // $80 rotates to $40, setting both.
  const Case cases[] = {
      {"LAX", {0xA7, 0x10}, 0x00, 0x00, 0x22, 0x80, 0x80, 0x80, 0xA0, 0x80},
      {"LAX zero", {0xA7, 0x10}, 0x12, 0x34, 0x20, 0x00, 0x00, 0x00, 0x22, 0x00},
      {"SAX leaves flags", {0x87, 0x10}, 0xF0, 0x3C, 0xE3, 0x00, 0xF0, 0x3C, 0xE3, 0x30},
      {"DCP equal", {0xC7, 0x10}, 0x00, 0x00, 0x20, 0x01, 0x00, 0x00, 0x23, 0x00},
      {"DCP below", {0xC7, 0x10}, 0x10, 0x00, 0x20, 0x00, 0x10, 0x00, 0x20, 0xFF},
      {"ISB uses current carry", {0xE7, 0x10}, 0x10, 0x00, 0x21, 0xFF, 0x10, 0x00, 0x21, 0x00},
      {"ISB borrows", {0xE7, 0x10}, 0x10, 0x00, 0x21, 0x10, 0xFF, 0x00, 0xA0, 0x11},
      {"SLO", {0x07, 0x10}, 0x01, 0x00, 0x20, 0x81, 0x03, 0x00, 0x21, 0x02},
      {"RLA", {0x27, 0x10}, 0xFF, 0x00, 0x21, 0x80, 0x01, 0x00, 0x21, 0x01},
      {"SRE", {0x47, 0x10}, 0x01, 0x00, 0x20, 0x03, 0x00, 0x00, 0x23, 0x01},
      {"RRA adds with the rotated carry",
       {0x67, 0x10},
       0x10,
       0x00,
       0x21,
       0x02,
       0x91,
       0x00,
       0xA0,
       0x81},
      {"RRA carries the low bit in", {0x67, 0x10}, 0x10, 0x00, 0x20, 0x03, 0x12, 0x00, 0x20, 0x01},
      {"ANC", {0x0B, 0x80}, 0xFF, 0x00, 0x20, 0x00, 0x80, 0x00, 0xA1, 0x00},
      {"ANC $2B", {0x2B, 0x7F}, 0xFF, 0x00, 0x21, 0x00, 0x7F, 0x00, 0x20, 0x00},
      {"ALR", {0x4B, 0x03}, 0xFF, 0x00, 0xA0, 0x00, 0x01, 0x00, 0x21, 0x00},
      {"ARR all ones", {0x6B, 0xFF}, 0xFF, 0x00, 0x21, 0x00, 0xFF, 0x00, 0xA1, 0x00},
      {"ARR bit 6 against bit 5", {0x6B, 0x80}, 0xFF, 0x00, 0x20, 0x00, 0x40, 0x00, 0x61, 0x00},
      {"ARR zero", {0x6B, 0x01}, 0xFF, 0x00, 0x60, 0x00, 0x00, 0x00, 0x22, 0x00},
      {"ATX", {0xAB, 0x3C}, 0xF0, 0x00, 0x22, 0x00, 0x30, 0x30, 0x20, 0x00},
      {"AXS", {0xCB, 0x10}, 0xF0, 0x3C, 0x20, 0x00, 0xF0, 0x20, 0x21, 0x00},
      {"AXS borrows", {0xCB, 0x02}, 0xFF, 0x01, 0x21, 0x00, 0xFF, 0xFF, 0xA0, 0x00},
      {"AXS equal", {0xCB, 0x30}, 0xF0, 0x3C, 0x20, 0x00, 0xF0, 0x00, 0x23, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuHarness h;
    h.Poke(0x0010, {c.m});
    h.cpu->A = c.a;
    h.cpu->X = c.x;
    h.cpu->P = c.p;
    // Every row must hold two bytes, even an immediate form that leaves $0010 alone.
    h.Run(0x8000, {c.code[0], c.code[1]});
    EXPECT_EQ(h.cpu->A, c.wantA);
    EXPECT_EQ(h.cpu->X, c.wantX);
    EXPECT_EQ(h.cpu->P, c.wantP);
    EXPECT_EQ(h.Peek(0x0010), c.wantM);
    EXPECT_EQ(h.cpu->PC, 0x8002);
  }
}

TEST(UnofficialOps, UnstableStoresAndTheHighBytePlusOne) {
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
    uint8_t x, y;
    uint16_t target;
    uint8_t want;
  };
  // The stored value is the register AND the high byte of the indexed address plus one. $12F0+$20
  // is $1310, so $0F AND $14 = $04; using the base address instead would give $03. At $FF00 the
  // sum wraps to $00 and zero is stored.
  const Case cases[] = {
      {"SYA $12F0,X", {0x9C, 0xF0, 0x12}, 0x05, 0xFF, 0x12F5, 0x13},
      {"SXA $12F0,Y", {0x9E, 0xF0, 0x12}, 0x0F, 0x20, 0x1310, 0x04},
      {"SYA high byte wraps", {0x9C, 0x00, 0x7F}, 0x10, 0xFF, 0x7F10, 0x80},
      {"SXA high byte $FF + 1 is 0", {0x9E, 0x00, 0xFF}, 0xFF, 0x00, 0xFF00, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuHarness h;
    h.cpu->X = c.x;
    h.cpu->Y = c.y;
    h.cpu->P = 0xE3;
    // $AA differs from every expected value, so a store that never happened is noticed.
    h.Poke(c.target, {0xAA});
    EXPECT_EQ(h.Run(0x8000, {c.code[0], c.code[1], c.code[2]}), 5);
    EXPECT_EQ(h.Peek(c.target), c.want);
    EXPECT_EQ(h.cpu->P, 0xE3);
    EXPECT_EQ(h.cpu->PC, 0x8003);
  }
}

TEST(UnofficialOps, ExtraSbcMatchesTheDocumentedOne) {
  for (int a : {0x00, 0x50, 0x80, 0xFF}) {
    for (int m : {0x00, 0x01, 0x7F, 0xB0, 0xFF}) {
      // No carry, carry, and carry with N, V and Z already set, so that stale flags show up.
      for (uint8_t p : {0x20, 0x21, 0xE3}) {
        CpuHarness documented, extra;
        for (auto* h : {&documented, &extra}) {
          h->cpu->A = static_cast<uint8_t>(a);
          h->cpu->P = p;
        }
        documented.Run(0x8000, {0xE9, static_cast<uint8_t>(m)});
        extra.Run(0x8000, {0xEB, static_cast<uint8_t>(m)});
        EXPECT_EQ(extra.cpu->A, documented.cpu->A) << a << " " << m << " " << int{p};
        EXPECT_EQ(extra.cpu->P, documented.cpu->P) << a << " " << m << " " << int{p};
        EXPECT_EQ(extra.cpu->PC, 0x8002);
      }
    }
  }
}

TEST(UnofficialOps, KilJamsWithAFatalLineAndOneCycle) {
  CpuHarness h;
  FatalWatch watch;
  testlog::LogCapture log;
  // The jam costs one cycle and PC has already moved past the opcode, yet the message names the
  // opcode's own address.
  EXPECT_EQ(h.Run(0xC123, {0xF2}), 1);
  EXPECT_TRUE(h.cpu->jammed);
  EXPECT_EQ(h.cpu->PC, 0xC124);
  ASSERT_EQ(gFatalTexts.size(), 1u);
  EXPECT_NE(gFatalTexts[0].find("0xc123: CPU Jam (0xf2), halting!"), std::string::npos)
      << gFatalTexts[0];
  EXPECT_EQ(log.Count("FATAL", "0xc123: CPU Jam (0xf2), halting!"), 1) << log.Text();

  // No leading zeros in either number.
  gFatalTexts.clear();
  // The first KIL left the CPU jammed, so the flag is cleared by hand before the second run.
  h.cpu->jammed = false;
  h.Poke(0x0005, {0x12});
  h.cpu->PC = 0x0005;
  h.cpu->Step();
  ASSERT_EQ(gFatalTexts.size(), 1u);
  // The leading ": " pins the start of the number, so a padded "0x0005" wouldn't match.
  EXPECT_NE(gFatalTexts[0].find(": 0x5: CPU Jam (0x12), halting!"), std::string::npos)
      << gFatalTexts[0];
}

TEST(UnofficialOps, EveryKilOpcodeJams) {
  FatalWatch watch;
  for (uint8_t opcode : {0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2}) {
    SCOPED_TRACE(opcode);
    CpuHarness h;
    EXPECT_EQ(h.Run(0x8000, {opcode}), 1);
    EXPECT_TRUE(h.cpu->jammed);
    EXPECT_EQ(h.cpu->PC, 0x8001);
  }
  // The watch lives outside the loop, so the texts add up to one per opcode.
  EXPECT_EQ(gFatalTexts.size(), 11u);
}

TEST(UnofficialOps, OpcodesWithoutARecordJamSilentlyInZeroCycles) {
  FatalWatch watch;
  testlog::LogCapture log;
  for (uint8_t opcode : {0x02, 0x8B, 0x93, 0x9B, 0x9F, 0xBB}) {
    SCOPED_TRACE(opcode);
    CpuHarness h;
    h.cpu->A = 0x12;
    h.cpu->X = 0x34;
    h.cpu->P = 0x20;
    // PC moves by one only, so the two bytes after the opcode aren't consumed. With zero cycles
    // returned, a caller that counts time has to look at jammed to notice the stop.
    EXPECT_EQ(h.Run(0x8000, {opcode, 0x10, 0x00}), 0);
    EXPECT_TRUE(h.cpu->jammed);
    EXPECT_EQ(h.cpu->PC, 0x8001);
    EXPECT_EQ(h.cpu->A, 0x12);
    EXPECT_EQ(h.cpu->X, 0x34);
    EXPECT_EQ(h.cpu->P, 0x20);
  }
  EXPECT_TRUE(gFatalTexts.empty());
  EXPECT_EQ(log.Text(), "");
}
