/*
 * Runs single 6502 instructions on a prepared harness and compares registers, flags, memory and PC
 * with values worked out by hand. Instructions that only change registers are rows of a table,
 * which one helper runs on a new harness per row. Tests for memory, the stack and interrupts drive
 * the harness directly and also check cycle counts, and some run several instructions on one
 * harness, so their later steps depend on the state left by the earlier ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cpu/CPU.h"
#include "support/CpuHarness.h"

namespace {

// One immediate or zero-page instruction on given registers, and the registers it must leave.
struct RegisterCase {
  const char* name;
  std::vector<uint8_t> code;  // zero-page forms read their operand from $0010
  uint8_t a, x, y, p;
  uint8_t memory;  // the byte at $0010
  // P is compared as a whole byte, so a row also fails when an instruction disturbs a flag it
  // should leave alone.
  uint8_t wantA, wantX, wantY, wantP;
};

// Each row gets its own harness, so flags and memory can't leak from one row to the next. A row's
// code must be one or two bytes long, because only the first two are written. The cycle count that
// Step returns is not checked here.
void RunRegisterCases(const std::vector<RegisterCase>& cases) {
  for (const RegisterCase& c : cases) {
    SCOPED_TRACE(c.name);
    CpuHarness h;
    h.Poke(0x0010, {c.memory});
    // A one-byte instruction is followed by $EA, a NOP, as filler. PC must still move by the row's
    // own code size, so TAX ends at $8001 and LDA # at $8002.
    h.Poke(0x8000, {c.code[0], c.code.size() > 1 ? c.code[1] : uint8_t{0xEA}});
    h.cpu->A = c.a;
    h.cpu->X = c.x;
    h.cpu->Y = c.y;
    h.cpu->P = c.p;
    h.cpu->PC = 0x8000;
    h.cpu->Step();
    EXPECT_EQ(h.cpu->A, c.wantA);
    EXPECT_EQ(h.cpu->X, c.wantX);
    EXPECT_EQ(h.cpu->Y, c.wantY);
    EXPECT_EQ(h.cpu->P, c.wantP);
    EXPECT_EQ(h.cpu->PC, 0x8000 + c.code.size());
  }
}

}  // namespace

// P is written in full: $20 is bit 5, then C=$01 Z=$02 I=$04 D=$08 V=$40 N=$80.
TEST(OfficialOps, AddAndSubtractAreBinaryWithCarryAndOverflow) {
  // SBC adds the inverted operand plus the carry: $50-$B0 is $50+$4F+1 = $A0. Nothing carries out,
  // so C clears, and two positive addends with a negative sum set V and N, giving $E0. The D rows
  // show binary results, $09+$01 = $0A rather than $10, because the NES CPU has no decimal mode.
  RunRegisterCases({
      {"ADC 50+50 overflows to negative", {0x69, 0x50}, 0x50, 0, 0, 0x20, 0, 0xA0, 0, 0, 0xE0},
      {"ADC FF+01 carries to zero", {0x69, 0x01}, 0xFF, 0, 0, 0x20, 0, 0x00, 0, 0, 0x23},
      {"ADC adds the carry in", {0x69, 0x00}, 0x7F, 0, 0, 0x21, 0, 0x80, 0, 0, 0xE0},
      {"ADC negative+negative overflows", {0x69, 0x80}, 0x80, 0, 0, 0x20, 0, 0x00, 0, 0, 0x63},
      {"ADC ignores D", {0x69, 0x01}, 0x09, 0, 0, 0x28, 0, 0x0A, 0, 0, 0x28},
      {"ADC zp", {0x65, 0x10}, 0x01, 0, 0, 0x20, 0x02, 0x03, 0, 0, 0x20},
      {"SBC 50-F0 borrows", {0xE9, 0xF0}, 0x50, 0, 0, 0x21, 0, 0x60, 0, 0, 0x20},
      {"SBC 50-B0 borrows and overflows", {0xE9, 0xB0}, 0x50, 0, 0, 0x21, 0, 0xA0, 0, 0, 0xE0},
      {"SBC 80-01 overflows", {0xE9, 0x01}, 0x80, 0, 0, 0x21, 0, 0x7F, 0, 0, 0x61},
      {"SBC takes one more without carry", {0xE9, 0x01}, 0x05, 0, 0, 0x20, 0, 0x03, 0, 0, 0x21},
      {"SBC to zero", {0xE9, 0x05}, 0x05, 0, 0, 0x21, 0, 0x00, 0, 0, 0x23},
      {"SBC ignores D", {0xE9, 0x01}, 0x10, 0, 0, 0x29, 0, 0x0F, 0, 0, 0x29},
      {"SBC $EB like $E9", {0xEB, 0xB0}, 0x50, 0, 0, 0x21, 0, 0xA0, 0, 0, 0xE0},
  });
}

// Compares subtract without the carry in and set C when the register is at least the operand,
// unsigned: $10-$20 = $F0 sets N and clears C, giving $A0. BIT takes N and V from bits 7 and 6 of
// memory but Z from A AND memory, so A=$00 with $C0 gives $E2.
TEST(OfficialOps, CompareAndBitSetFlagsOnly) {
  RunRegisterCases({
      {"CMP less", {0xC9, 0x20}, 0x10, 0, 0, 0x20, 0, 0x10, 0, 0, 0xA0},
      {"CMP equal", {0xC9, 0x10}, 0x10, 0, 0, 0xA0, 0, 0x10, 0, 0, 0x23},
      {"CMP greater, unsigned", {0xC9, 0x01}, 0x80, 0, 0, 0x22, 0, 0x80, 0, 0, 0x21},
      {"CMP keeps V", {0xC9, 0x10}, 0x10, 0, 0, 0x60, 0, 0x10, 0, 0, 0x63},
      {"CPX", {0xE0, 0x20}, 0, 0x10, 0, 0x20, 0, 0, 0x10, 0, 0xA0},
      {"CPX zp equal", {0xE4, 0x10}, 0, 0x33, 0, 0x20, 0x33, 0, 0x33, 0, 0x23},
      {"CPY", {0xC0, 0x10}, 0, 0, 0x10, 0x20, 0, 0, 0, 0x10, 0x23},
      {"BIT sets Z, V, N from M", {0x24, 0x10}, 0x00, 0, 0, 0x20, 0xC0, 0x00, 0, 0, 0xE2},
      {"BIT clears them", {0x24, 0x10}, 0x01, 0, 0, 0xE2, 0x01, 0x01, 0, 0, 0x20},
      {"BIT keeps C", {0x24, 0x10}, 0x40, 0, 0, 0x21, 0x40, 0x40, 0, 0, 0x61},
  });
}

// Several rows start with a flag in the opposite state to the one expected, which proves that the
// instruction clears it as well as sets it. LDA zero goes from N set ($A0) to Z set ($22).
TEST(OfficialOps, LoadsTransfersLogicAndCounters) {
  RunRegisterCases({
      {"LDA zero", {0xA9, 0x00}, 0x55, 0, 0, 0xA0, 0, 0x00, 0, 0, 0x22},
      {"LDX negative", {0xA2, 0x80}, 0, 0, 0, 0x22, 0, 0, 0x80, 0, 0xA0},
      {"LDY zp", {0xA4, 0x10}, 0, 0, 0, 0x20, 0x7F, 0, 0, 0x7F, 0x20},
      {"AND", {0x29, 0x0F}, 0xF3, 0, 0, 0x20, 0, 0x03, 0, 0, 0x20},
      {"ORA", {0x09, 0x80}, 0x01, 0, 0, 0x20, 0, 0x81, 0, 0, 0xA0},
      {"EOR to zero", {0x49, 0xFF}, 0xFF, 0, 0, 0x20, 0, 0x00, 0, 0, 0x22},
      {"TAX", {0xAA}, 0x80, 0, 0, 0x20, 0, 0x80, 0x80, 0, 0xA0},
      {"TAY", {0xA8}, 0x00, 0, 5, 0x20, 0, 0x00, 0, 0x00, 0x22},
      {"TXA", {0x8A}, 0, 0x01, 0, 0x22, 0, 0x01, 0x01, 0, 0x20},
      {"TYA", {0x98}, 0, 0, 0xFE, 0x20, 0, 0xFE, 0, 0xFE, 0xA0},
      {"INX wraps", {0xE8}, 0, 0xFF, 0, 0x20, 0, 0, 0x00, 0, 0x22},
      {"INY", {0xC8}, 0, 0, 0x7F, 0x20, 0, 0, 0, 0x80, 0xA0},
      {"DEX", {0xCA}, 0, 0x01, 0, 0x20, 0, 0, 0x00, 0, 0x22},
      {"DEY wraps", {0x88}, 0, 0, 0x00, 0x20, 0, 0, 0, 0xFF, 0xA0},
      {"ROR A", {0x6A}, 0x01, 0, 0, 0x21, 0, 0x80, 0, 0, 0xA1},
      {"LSR A", {0x4A}, 0x01, 0, 0, 0xA0, 0, 0x00, 0, 0, 0x23},
      {"ASL A", {0x0A}, 0x80, 0, 0, 0x20, 0, 0x00, 0, 0, 0x23},
      {"ROL A", {0x2A}, 0x80, 0, 0, 0x21, 0, 0x01, 0, 0, 0x21},
      {"ROL A without carry", {0x2A}, 0x40, 0, 0, 0x20, 0, 0x80, 0, 0, 0xA0},
  });
}

// The clearing rows start from $EF, every flag set, and the setting rows from $20, none set, so a
// second changed bit would show. CLV: $EF-$40 = $AF.
TEST(OfficialOps, FlagInstructionsTouchOneBit) {
  RunRegisterCases({
      {"CLC", {0x18}, 0, 0, 0, 0xEF, 0, 0, 0, 0, 0xEE},
      {"SEC", {0x38}, 0, 0, 0, 0x20, 0, 0, 0, 0, 0x21},
      {"CLI", {0x58}, 0, 0, 0, 0xEF, 0, 0, 0, 0, 0xEB},
      {"SEI", {0x78}, 0, 0, 0, 0x20, 0, 0, 0, 0, 0x24},
      {"CLV", {0xB8}, 0, 0, 0, 0xEF, 0, 0, 0, 0, 0xAF},
      {"CLD", {0xD8}, 0, 0, 0, 0xEF, 0, 0, 0, 0, 0xE7},
      {"SED", {0xF8}, 0, 0, 0, 0x20, 0, 0, 0, 0, 0x28},
  });
}

TEST(OfficialOps, ShiftsAndCountersOnMemoryLeaveARegistersAlone) {
  struct Case {
    const char* name;
    uint8_t opcode, m, p;
    uint8_t wantM, wantP;
  };
  // ROR of $02 with C set moves the carry into bit 7 and a 0 out: $81, C clear, N set, so P is
  // $A0.
  const Case cases[] = {
      {"ASL", 0x06, 0x81, 0x20, 0x02, 0x21}, {"LSR", 0x46, 0x01, 0x20, 0x00, 0x23},
      {"ROL", 0x26, 0x80, 0x21, 0x01, 0x21}, {"ROR", 0x66, 0x02, 0x21, 0x81, 0xA0},
      {"INC", 0xE6, 0xFF, 0x20, 0x00, 0x22}, {"DEC", 0xC6, 0x00, 0x20, 0xFF, 0xA0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuHarness h;
    h.Poke(0x0010, {c.m});
    h.cpu->A = 0x5A;
    h.cpu->P = c.p;
    EXPECT_EQ(h.Run(0x8000, {c.opcode, 0x10}), 5);
    EXPECT_EQ(h.Peek(0x0010), c.wantM);
    EXPECT_EQ(h.cpu->P, c.wantP);
    EXPECT_EQ(h.cpu->A, 0x5A);
  }
}

// Read-modify-write instructions read their operand once and write their result once (a second
// write of a stale value would reach a mapper's registers twice).
TEST(OfficialOps, ReadModifyWriteTouchesItsOperandOnce) {
  const uint8_t opcodes[] = {0x0E, 0x4E, 0x2E, 0x6E, 0xEE, 0xCE,   // ASL LSR ROL ROR INC DEC
                             0xCF, 0xEF, 0x0F, 0x2F, 0x4F, 0x6F};  // DCP ISB SLO RLA SRE RRA
  for (uint8_t opcode : opcodes) {
    SCOPED_TRACE(opcode);
    CpuHarness h;
    h.Poke(0x8000, {opcode, 0x00, 0x90});
    // $41 is changed by every operation listed, whatever the carry: ASL $82, LSR $20, ROL $82 or
    // $83, ROR $20 or $A0, INC $42, DEC $40. The last check can therefore tell that the result was
    // written.
    h.Poke(0x9000, {0x41});
    h.cpu->PC = 0x8000;
    // Cleared after the setup, so the counts cover the one Step alone.
    h.ClearCounts();
    EXPECT_EQ(h.cpu->Step(), 6);
    EXPECT_EQ(h.board->reads, 4);  // opcode, two operand bytes, the operand
    EXPECT_EQ(h.board->writes, 1);
    EXPECT_NE(h.board->prg[0x1000], 0x41);
  }
}

TEST(OfficialOps, StoresWriteTheirRegister) {
  CpuHarness h;
  h.cpu->A = 0x11;
  h.cpu->X = 0x22;
  h.cpu->Y = 0x33;
  h.cpu->P = 0xE3;
  EXPECT_EQ(h.Run(0x8000, {0x85, 0x10}), 3);
  EXPECT_EQ(h.Run(0x8000, {0x86, 0x11}), 3);
  EXPECT_EQ(h.Run(0x8000, {0x84, 0x12}), 3);
  EXPECT_EQ(h.Run(0x8000, {0x8D, 0x00, 0x03}), 4);
  EXPECT_EQ(h.Peek(0x0010), 0x11);
  EXPECT_EQ(h.Peek(0x0011), 0x22);
  EXPECT_EQ(h.Peek(0x0012), 0x33);
  EXPECT_EQ(h.Peek(0x0300), 0x11);
  EXPECT_EQ(h.cpu->P, 0xE3);
}

TEST(OfficialOps, StackTransfersAndStatusPushes) {
  CpuHarness h;
  // TXS moves X without touching Z; TSX sets Z from SP.
  h.cpu->X = 0x00;
  // Z starts clear while X is zero, so a TXS that wrongly set flags would be caught.
  h.cpu->P = 0x20;
  h.Run(0x8000, {0x9A});
  EXPECT_EQ(h.cpu->SP, 0x00);
  EXPECT_EQ(h.cpu->P, 0x20);
  h.cpu->X = 0x44;
  h.Run(0x8000, {0xBA});
  EXPECT_EQ(h.cpu->X, 0x00);
  EXPECT_EQ(h.cpu->P, 0x22);

  // PHP pushes B and bit 5; PLP drops B and keeps bit 5 set.
  h.cpu->SP = 0xFD;
  h.cpu->P = 0x24;
  EXPECT_EQ(h.Run(0x8000, {0x08}), 3);
  // The pushed byte is $24 with B ($10) added; bit 5 was set already.
  EXPECT_EQ(h.Peek(0x01FD), 0x34);
  // Overwrites the pushed byte where PLP will read it: SP is $FC after PHP, and a pull increments
  // SP first.
  h.Poke(0x01FD, {0xFF});
  EXPECT_EQ(h.Run(0x8000, {0x28}), 4);
  EXPECT_EQ(h.cpu->P, 0xEF);
  h.cpu->SP = 0xFC;
  h.Poke(0x01FD, {0x00});
  h.Run(0x8000, {0x28});
  EXPECT_EQ(h.cpu->P, 0x20);
  EXPECT_EQ(h.cpu->SP, 0xFD);
}

TEST(OfficialOps, SubroutineCallAndReturn) {
  CpuHarness h;
  h.cpu->SP = 0xFD;
  // JSR pushes the address of its own last byte, $8002, high byte first. RTS adds one to what it
  // pulls, which leads to $8003.
  EXPECT_EQ(h.Run(0x8000, {0x20, 0x00, 0x90}), 6);
  EXPECT_EQ(h.cpu->PC, 0x9000);
  EXPECT_EQ(h.Peek(0x01FD), 0x80);
  EXPECT_EQ(h.Peek(0x01FC), 0x02);
  EXPECT_EQ(h.cpu->SP, 0xFB);
  EXPECT_EQ(h.Run(0x9000, {0x60}), 6);
  EXPECT_EQ(h.cpu->PC, 0x8003);
  EXPECT_EQ(h.cpu->SP, 0xFD);
}

TEST(OfficialOps, BreakAndReturnFromInterrupt) {
  CpuHarness h;
  h.cpu->SP = 0xFD;
  h.cpu->P = 0x21;
  EXPECT_EQ(h.Run(0x8000, {0x00, 0xFF}), 7);
  EXPECT_EQ(h.cpu->PC, 0xA000);
  EXPECT_EQ(h.Peek(0x01FD), 0x80);
  EXPECT_EQ(h.Peek(0x01FC), 0x02);
  EXPECT_EQ(h.Peek(0x01FB), 0x31);
  EXPECT_EQ(h.cpu->P, 0x25);
  EXPECT_EQ(h.cpu->SP, 0xFA);
  EXPECT_EQ(h.Run(0xA000, {0x40}), 6);
  EXPECT_EQ(h.cpu->PC, 0x8002);
  EXPECT_EQ(h.cpu->P, 0x21);
  EXPECT_EQ(h.cpu->SP, 0xFD);
}

// A return to the very instruction that returns (the RTS after a recursive routine's last JSR,
// where the innermost call's RTS comes back to itself), an interrupt return to itself, a BRK
// whose vector names it: PC is where the operation put it, never one past.
TEST(OfficialOps, ControlTransfersToTheirOwnAddressStayThere) {
  struct Case {
    const char* name;
    uint16_t at;
    // An initializer_list doesn't own its bytes, so a Case must not outlive the array it is
    // declared in.
    std::initializer_list<uint8_t> stack;  // from $01FB on, SP = $FA
    uint8_t opcode;
    uint16_t vector;  // BRK's, at $FFFE
  };
  // RTS pulls $8023 and adds one, giving $8024. RTI pulls P=$20 and then $9000 as it stands.
  const Case cases[] = {
      {"RTS back to itself", 0x8024, {0x23, 0x80}, 0x60, 0xA000},
      {"RTI back to itself", 0x9000, {0x20, 0x00, 0x90}, 0x40, 0xA000},
      {"BRK to itself", 0xA000, {}, 0x00, 0xA000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuHarness h;
    h.Poke(0xFFFE, {static_cast<uint8_t>(c.vector & 0xFF), static_cast<uint8_t>(c.vector >> 8)});
    h.Poke(0x01FB, c.stack);
    // Pulls increment SP before reading, so $FA makes $01FB the first byte pulled.
    h.cpu->SP = 0xFA;
    h.Run(c.at, {c.opcode});
    EXPECT_EQ(h.cpu->PC, c.at);
  }
}
