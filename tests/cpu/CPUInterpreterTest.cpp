/*
 * Checks single instructions, reset and interrupt entry of CPU_interpreter against exact
 * registers, memory, cycle counts and bus reads. Each case builds a fresh CpuHarness, pokes code
 * and data, sets registers, and then drives the CPU directly through Run, Step, Reset or an entry
 * method, with no scheduler in between. Where the order of bus accesses matters, ClearCounts
 * empties the board's read log just before the call, so the log holds that call's reads alone. The
 * opcode table is shared by the whole process, so a case that alters it has to rebuild it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/CPU.h"
#include "cpu/OpcodeTable.h"
#include "foundation/Logger.h"
#include "support/CpuHarness.h"
#include "support/LogCapture.h"

TEST(CPUInterpreter, ResetLoadsTheVectorHighByteFirstAndThePowerOnRegisters) {
  CpuHarness h;
  h.Poke(0xFFFC, {0x00, 0x80});
  // Every register starts at a value Reset must change, so one it leaves alone shows up as a
  // failure.
  h.cpu->A = h.cpu->X = h.cpu->Y = 0x55;
  h.cpu->P = 0xFF;
  h.cpu->SP = 0x10;
  h.cpu->jammed = true;
  h.ClearCounts();
  h.cpu->Reset();
  EXPECT_EQ(h.cpu->PC, 0x8000);
  EXPECT_EQ(h.cpu->SP, 0xFD);
  EXPECT_EQ(h.cpu->P, 0x24);
  EXPECT_EQ(h.cpu->A, 0);
  EXPECT_EQ(h.cpu->X, 0);
  EXPECT_EQ(h.cpu->Y, 0);
  EXPECT_FALSE(h.cpu->jammed);
  EXPECT_EQ(h.board->readLog, (std::vector<uint16_t>{0xFFFD, 0xFFFC}));
}

// Compares addresses, not contents: a link to another console's identical PPU or APU would still
// fail.
TEST(CPUInterpreter, ConstructionLinksTheBusToTheConsolesOwnUnits) {
  CpuHarness h;
  EXPECT_EQ(h.cpu->memory.ppuLink, &h.cpu->ppu);
  EXPECT_EQ(h.cpu->memory.apuLink, &h.cpu->apu);
}

// One loop drives both entries through a member pointer. No vectors are poked here; the expected
// handlers rely on the harness pointing $FFFA at $9000 and $FFFE at $A000.
TEST(CPUInterpreter, InterruptEntriesPushPcAndPUnchangedThenSetI) {
  struct Case {
    const char* name;
    void (CPU_interpreter::*entry)();
    uint8_t p;
    uint16_t handler;
  };
  const Case cases[] = {
      {"NMI", &CPU_interpreter::NMI, 0x24, 0x9000},
      {"NMI with C, Z", &CPU_interpreter::NMI, 0x23, 0x9000},
      {"IRQ", &CPU_interpreter::IRQ, 0x20, 0xA000},
      {"IRQ with I already set", &CPU_interpreter::IRQ, 0x24, 0xA000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuHarness h;
    h.cpu->PC = 0x8123;
    h.cpu->SP = 0xFD;
    h.cpu->P = c.p;
    h.ClearCounts();
    (h.cpu.get()->*c.entry)();
    EXPECT_EQ(h.Peek(0x01FD), 0x81);
    EXPECT_EQ(h.Peek(0x01FC), 0x23);
    EXPECT_EQ(h.Peek(0x01FB), c.p);  // the P of the interrupted code, no B
    EXPECT_EQ(h.cpu->SP, 0xFA);
    // The entries used to leave I alone, which let a board's interrupt cut into a handler (and
    // into SEI ... CLI sections); like BRK they now set it, and RTI restores the pushed copy.
    EXPECT_EQ(h.cpu->P, c.p | kFlagI);
    EXPECT_EQ(h.cpu->PC, c.handler);
    const uint16_t vector = c.handler == 0x9000 ? 0xFFFA : 0xFFFE;
    // The vector's high byte is read first, as in Reset: $FFFB then $FFFA for NMI, $FFFF then
    // $FFFE for IRQ.
    EXPECT_EQ(h.board->readLog, (std::vector<uint16_t>{static_cast<uint16_t>(vector + 1), vector}));
  }
}

TEST(CPUInterpreter, StackWrapsWithinPageOne) {
  CpuHarness h;
  // A push stores at $0100 + SP and then decrements, so from $00 the byte lands at $0100 and SP
  // becomes $FF. The pull below increments first, $FF to $00, and reads that same address.
  h.cpu->SP = 0x00;
  h.cpu->A = 0x5A;
  EXPECT_EQ(h.Run(0x8000, {0x48}), 3);  // PHA
  EXPECT_EQ(h.Peek(0x0100), 0x5A);
  EXPECT_EQ(h.cpu->SP, 0xFF);
  EXPECT_EQ(h.Peek(0x0200), 0);  // nothing spilled out of the page

  h.Poke(0x0100, {0xA7});
  h.cpu->SP = 0xFF;
  EXPECT_EQ(h.Run(0x8000, {0x68}), 4);  // PLA
  EXPECT_EQ(h.cpu->A, 0xA7);
  EXPECT_EQ(h.cpu->SP, 0x00);
}

// Each case loads from an address computed by one mode; the byte found there identifies the
// address, and the cycle count shows the page-crossing rule.
TEST(CPUInterpreter, AddressingModesFindTheOperandAndPayForPageCrossings) {
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
    uint8_t x, y;
    std::vector<std::pair<uint16_t, uint8_t>> memory;  // pointers and the operand
    uint16_t operand;                                  // where the loaded byte must come from
    int cycles;
    uint8_t length;
  };
  // Zero-page sums keep 8 bits: $F0 + $20 = $110 gives $10. Absolute sums keep 16 and cost a cycle
  // when the high byte changes: $12F0 + $20 = $1310 takes 5, $12F0 + $0F = $12FF takes 4.
  const Case cases[] = {
      {"LDA #", {0xA9, 0x42}, 0, 0, {}, 0x8001, 2, 2},
      {"LDA zp", {0xA5, 0x10}, 0, 0, {}, 0x0010, 3, 2},
      {"LDA zp,X wraps in page 0", {0xB5, 0xF0}, 0x20, 0, {}, 0x0010, 4, 2},
      {"LDX zp,Y wraps in page 0", {0xB6, 0xF0}, 0, 0x20, {}, 0x0010, 4, 2},
      {"LDA abs", {0xAD, 0x34, 0x12}, 0, 0, {}, 0x1234, 4, 3},
      {"LDA abs,X same page", {0xBD, 0xF0, 0x12}, 0x0F, 0, {}, 0x12FF, 4, 3},
      {"LDA abs,X crossing", {0xBD, 0xF0, 0x12}, 0x20, 0, {}, 0x1310, 5, 3},
      {"LDA abs,Y crossing", {0xB9, 0xF0, 0x12}, 0, 0x20, {}, 0x1310, 5, 3},
      {"LDA abs,X wraps past $FFFF", {0xBD, 0xF0, 0xFF}, 0x20, 0, {}, 0x0010, 5, 3},
      {"LDA (zp,X)", {0xA1, 0x20}, 0x04, 0, {{0x24, 0x34}, {0x25, 0x12}}, 0x1234, 6, 2},
      {"LDA (zp,X) pointer wraps",
       {0xA1, 0xFE},
       0x01,
       0,
       {{0xFF, 0x34}, {0x00, 0x12}},
       0x1234,
       6,
       2},
      {"LDA (zp),Y pointer wraps", {0xB1, 0xFF}, 0, 0, {{0xFF, 0x34}, {0x00, 0x12}}, 0x1234, 5, 2},
      {"LDA (zp),Y same page", {0xB1, 0x40}, 0, 0x0F, {{0x40, 0xF0}, {0x41, 0x12}}, 0x12FF, 5, 2},
      {"LDA (zp),Y crossing", {0xB1, 0x40}, 0, 0x20, {{0x40, 0xF0}, {0x41, 0x12}}, 0x1310, 6, 2},
      {"LDA (zp),Y wraps past $FFFF",
       {0xB1, 0x40},
       0,
       0x20,
       {{0x40, 0xF0}, {0x41, 0xFF}},
       0x0010,
       6,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuHarness h;
    h.cpu->X = c.x;
    h.cpu->Y = c.y;
    for (auto [address, value] : c.memory) h.Poke(address, {value});
    // The immediate row's operand is the instruction's own second byte at $8001, so it gets no
    // marker; the last check expects that code byte instead.
    if (c.operand < 0x8000) h.Poke(c.operand, {0xC3});
    h.cpu->PC = 0x8000;
    for (size_t i = 0; i < c.code.size(); ++i)
      h.Poke(static_cast<uint16_t>(0x8000 + i), {c.code[i]});
    const int cycles = h.cpu->Step();
    EXPECT_EQ(h.cpu->operandAddress, c.operand);
    EXPECT_EQ(cycles, c.cycles);
    EXPECT_EQ(h.cpu->PC, 0x8000 + c.length);
    // $B6 is LDX, the one row whose result lands in X.
    const uint8_t loaded = c.code[0] == 0xB6 ? h.cpu->X : h.cpu->A;
    EXPECT_EQ(loaded, c.operand < 0x8000 ? 0xC3 : c.code[1]);
  }
}

// The pointer's low byte comes from $12FF and its high byte from $1200, giving $5634. The $99 at
// $1300 is a decoy: carrying into the next page would give $9934.
TEST(CPUInterpreter, IndirectJumpTakesTheHighByteFromTheSamePage) {
  CpuHarness h;
  h.Poke(0x12FF, {0x34});
  h.Poke(0x1200, {0x56});
  h.Poke(0x1300, {0x99});
  EXPECT_EQ(h.Run(0x8000, {0x6C, 0xFF, 0x12}), 5);
  EXPECT_EQ(h.cpu->PC, 0x5634);
}

// Three bytes are fetched whatever the instruction's length, yet PC advances by the real length,
// here 1.
TEST(CPUInterpreter, StepFetchesBothOperandBytesThenThePointerLowByteFirst) {
  CpuHarness h;
  h.Poke(0x8000, {0xEA});  // one-byte NOP
  h.cpu->PC = 0x8000;
  h.ClearCounts();
  EXPECT_EQ(h.cpu->Step(), 2);
  EXPECT_EQ(h.board->readLog, (std::vector<uint16_t>{0x8000, 0x8001, 0x8002}));
  EXPECT_EQ(h.cpu->PC, 0x8001);

  // JMP ($9010) with the pointer in PRG: opcode, b1, b2, then the pointer's low and high bytes.
  h.Poke(0x9010, {0x00, 0x85});
  h.Poke(0x8000, {0x6C, 0x10, 0x90});
  h.cpu->PC = 0x8000;
  h.ClearCounts();
  h.cpu->Step();
  EXPECT_EQ(h.board->readLog, (std::vector<uint16_t>{0x8000, 0x8001, 0x8002, 0x9010, 0x9011}));
  EXPECT_EQ(h.cpu->PC, 0x8500);
}

TEST(CPUInterpreter, ImmediateOperandAfterFFFFWrapsToZeroPage) {
  // $10000 stands for the accumulator; the byte after $FFFF must still be memory at $0000.
  CpuHarness h;
  h.Poke(0x0000, {0x77});
  // Differs from the $77 in memory, so mistaking the operand for the accumulator would leave $11
  // and be noticed.
  h.cpu->A = 0x11;
  EXPECT_EQ(h.Run(0xFFFF, {0xA9}), 2);
  EXPECT_EQ(h.cpu->A, 0x77);
  EXPECT_EQ(h.cpu->operandAddress, 0x0000u);
  EXPECT_EQ(h.cpu->PC, 0x0001);
}

// Stores and read-modify-write instructions cost exactly the table's count even when the
// indexed address crosses a page; reads pay one more.
TEST(CPUInterpreter, OnlyPureReadsPayForPageCrossings) {
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
    int cycles;
  };
  // Every row indexes $12F0 by $20 and so crosses into page $13. LAX abs,Y pays 4 + 1 = 5, while
  // STA abs,X costs a flat 5.
  const Case cases[] = {
      {"STA abs,X", {0x9D, 0xF0, 0x12}, 5}, {"STA abs,Y", {0x99, 0xF0, 0x12}, 5},
      {"STA (zp),Y", {0x91, 0x40}, 6},      {"INC abs,X", {0xFE, 0xF0, 0x12}, 7},
      {"ASL abs,X", {0x1E, 0xF0, 0x12}, 7}, {"DCP abs,Y", {0xDB, 0xF0, 0x12}, 7},
      {"ISB (zp),Y", {0xF3, 0x40}, 8},      {"SYA abs,X", {0x9C, 0xF0, 0x12}, 5},
      {"SXA abs,Y", {0x9E, 0xF0, 0x12}, 5}, {"LAX abs,Y", {0xBF, 0xF0, 0x12}, 5},
      {"LAX (zp),Y", {0xB3, 0x40}, 6},      {"NOP abs,X", {0x1C, 0xF0, 0x12}, 5},
      {"CMP abs,X", {0xDD, 0xF0, 0x12}, 5}, {"LDY abs,X", {0xBC, 0xF0, 0x12}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuHarness h;
    h.cpu->X = h.cpu->Y = 0x20;
    // Pointer to $12F0 for the (zp),Y rows; the absolute rows carry that base in their own operand
    // bytes.
    h.Poke(0x0040, {0xF0, 0x12});
    h.Poke(0x8000, {c.code[0], c.code[1]});
    if (c.code.size() > 2) h.Poke(0x8002, {c.code[2]});
    h.cpu->PC = 0x8000;
    EXPECT_EQ(h.cpu->Step(), c.cycles);
  }
}

TEST(CPUInterpreter, OperandlessNopDoesNotReadItsOperand) {
  CpuHarness h;
  h.cpu->X = 0x20;
  h.Poke(0x8000, {0x1C, 0xF0, 0x90});  // NOP $90F0,X: the operand would be a board read
  h.cpu->PC = 0x8000;
  h.ClearCounts();
  EXPECT_EQ(h.cpu->Step(), 5);
  // The three reads are the opcode and its two operand bytes; a fourth would be the operand at
  // $9110. The crossing is still charged.
  EXPECT_EQ(h.board->reads, 3);
  EXPECT_EQ(h.cpu->PC, 0x8003);
}

TEST(CPUInterpreter, BranchCyclesAndTargets) {
  struct Case {
    const char* name;
    uint16_t at;
    uint8_t opcode, offset, p;
    uint16_t target;
    int cycles;
  };
  // The target is the address after the branch plus the signed offset: $12FD + 2 + 5 = $1304, and
  // $1202 + 2 - 8 = $11FC. A branch costs 2 cycles, one more if taken, and another if the target's
  // page differs from that of the following instruction. In P, $26 has Z set, $A4 has N and $64
  // has V; C is clear throughout.
  const Case cases[] = {
      {"BNE not taken", 0x1200, 0xD0, 0x05, 0x26, 0x1202, 2},
      {"BNE taken, same page", 0x1200, 0xD0, 0x05, 0x24, 0x1207, 3},
      {"BNE taken, next page", 0x12FD, 0xD0, 0x05, 0x24, 0x1304, 4},
      {"BEQ taken backwards across a page", 0x1202, 0xF0, 0xF8, 0x26, 0x11FC, 4},
      {"BCC taken", 0x1200, 0x90, 0x10, 0x24, 0x1212, 3},
      {"BCS not taken", 0x1200, 0xB0, 0x10, 0x24, 0x1202, 2},
      {"BMI taken", 0x1200, 0x30, 0x10, 0xA4, 0x1212, 3},
      {"BPL not taken", 0x1200, 0x10, 0x10, 0xA4, 0x1202, 2},
      {"BVS taken", 0x1200, 0x70, 0x10, 0x64, 0x1212, 3},
      {"BVC not taken", 0x1200, 0x50, 0x10, 0x64, 0x1202, 2},
      {"BNE wraps past $FFFF", 0xFFF0, 0xD0, 0x7F, 0x24, 0x0071, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuHarness h;
    h.cpu->P = c.p;
    EXPECT_EQ(h.Run(c.at, {c.opcode, c.offset}), c.cycles);
    EXPECT_EQ(h.cpu->PC, c.target);
  }
}

// Offset $FE is -2, which cancels the instruction's length. An unchanged PC must not be taken for
// a branch that was not taken, or the loop would fall through to $1202.
TEST(CPUInterpreter, BranchToItselfStaysPut) {
  CpuHarness h;
  h.cpu->P = 0x24;  // Z clear
  EXPECT_EQ(h.Run(0x1200, {0xD0, 0xFE}), 3);
  EXPECT_EQ(h.cpu->PC, 0x1200);
  EXPECT_EQ(h.cpu->Step(), 3);
  EXPECT_EQ(h.cpu->PC, 0x1200);
}

TEST(CPUInterpreter, JumpToItselfIsNotAdvanced) {
  CpuHarness h;
  EXPECT_EQ(h.Run(0x8000, {0x4C, 0x00, 0x80}), 3);
  EXPECT_EQ(h.cpu->PC, 0x8000);
}

// Step does not consult the flag; stopping a jammed CPU is left to whoever calls it.
TEST(CPUInterpreter, JammedCpuStillExecutesWhenStepped) {
  CpuHarness h;
  h.cpu->jammed = true;
  EXPECT_EQ(h.Run(0x8000, {0xA9, 0x09}), 2);
  EXPECT_EQ(h.cpu->A, 0x09);
  EXPECT_EQ(h.cpu->PC, 0x8002);
}

TEST(CPUInterpreter, UnknownAddressingModeJamsWithoutRunningTheOperation) {
  CpuHarness h;
  // Gives INX a mode Step has no case for. The table is global, so it is rebuilt right after the
  // run, before the checks, and later tests find INX intact.
  opcodeTable[0xE8].mode = static_cast<AddressingMode>(13);  // INX
  h.cpu->X = 5;
  // Must exist before the run, since the error is logged during it.
  testlog::LogCapture log;
  const int cycles = h.Run(0x8000, {0xE8});
  BuildOpcodeTable();
  EXPECT_EQ(cycles, 0);
  EXPECT_TRUE(h.cpu->jammed);
  EXPECT_EQ(h.cpu->PC, 0x8000);
  EXPECT_EQ(h.cpu->X, 5);
  EXPECT_EQ(log.Count("ERROR", "CPU_interpreter::Step(): Unknown addressing mode!"), 1)
      << log.Text();
}
