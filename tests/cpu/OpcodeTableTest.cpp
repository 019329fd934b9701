/*
 * Checks the global opcode table cell by cell and as a whole, then checks that the interpreter
 * follows it. The table is shared by all consoles and filled when one is constructed, so tests
 * that read it first make sure that one exists. One test damages the table and rebuilds it, and
 * the others depend on that rebuild being complete. The last test executes opcodes from RAM and
 * compares PC and cycles with the table's mode and cycle count.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "cpu/CPU.h"
#include "cpu/OpcodeTable.h"

namespace {

// The table is filled by console construction.
void EnsureBuilt() {
  // A function static is built on the first call only, so later calls leave the table alone.
  static auto console = std::make_unique<CPU_interpreter>();
}

}  // namespace

TEST(OpcodeTable, NotableCells) {
  EnsureBuilt();
  struct Cell {
    uint8_t opcode;
    const char* mnemonic;
    uint8_t cycles;
    AddressingMode mode;
  };
  // The indexed stores have a fixed cost that already includes the extra cycle, 5 for $9D and 6
  // for $91, whereas a load such as $A1 lists its plain cost.
  const Cell cells[] = {
      {0x02, "UNK", 0, Implied},   {0x12, "KIL", 1, Implied},     {0xEB, "SBC", 2, Immediate},
      {0x9C, "SYA", 5, AbsoluteX}, {0x9E, "SXA", 5, AbsoluteY},   {0x6C, "JMP", 5, Indirect},
      {0x20, "JSR", 6, Absolute},  {0x00, "BRK", 7, Implied},     {0x40, "RTI", 6, Implied},
      {0x60, "RTS", 6, Implied},   {0x9D, "STA", 5, AbsoluteX},   {0x99, "STA", 5, AbsoluteY},
      {0x91, "STA", 6, IndirectY}, {0x0A, "ASL", 2, Accumulator}, {0xB6, "LDX", 4, ZeroPageY},
      {0xF0, "BEQ", 2, Relative},  {0xA1, "LDA", 6, IndirectX},   {0x1C, "NOP", 4, AbsoluteX},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.opcode);
    const OpcodeInfo& info = opcodeTable[c.opcode];
    EXPECT_EQ(info.opcode, c.opcode);
    EXPECT_STREQ(info.mnemonic, c.mnemonic);
    EXPECT_EQ(info.cycles, c.cycles);
    EXPECT_EQ(info.mode, c.mode);
  }
  // Sharing the function means that $EB can't drift from $E9. The two cells without a record
  // likewise share one default operation.
  EXPECT_EQ(opcodeTable[0xEB].execute, opcodeTable[0xE9].execute);
  EXPECT_EQ(opcodeTable[0x02].execute, opcodeTable[0x8B].execute);
}

TEST(OpcodeTable, DefaultsKilsAndNopsAreTheExpectedFamilies) {
  EnsureBuilt();
  std::set<int> unknown, kil, nop;
  for (int i = 0; i < 256; ++i) {
    const std::string m = opcodeTable[i].mnemonic;
    if (m == "UNK") unknown.insert(i);
    if (m == "KIL") kil.insert(i);
    if (m == "NOP") nop.insert(i);
  }
  // $02 belongs here and not with the KIL cells. The difference is visible when they run: KIL
  // costs one cycle, these cost none.
  EXPECT_EQ(unknown, (std::set<int>{0x02, 0x8B, 0x93, 0x9B, 0x9F, 0xBB}));
  EXPECT_EQ(kil, (std::set<int>{0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2}));
  // The documented $EA plus 27 undocumented ones.
  EXPECT_EQ(nop.size(), 28u);
  for (int i : unknown) {
    EXPECT_EQ(opcodeTable[i].cycles, 0);
    EXPECT_EQ(opcodeTable[i].mode, Implied);
  }
}

// One operation per mnemonic: all opcodes of a mnemonic share it, and no two mnemonics do.
TEST(OpcodeTable, EachMnemonicHasExactlyOneOperation) {
  EnsureBuilt();
  // The two maps together prove a one-to-one match: the first finds a mnemonic with two
  // operations, the second an operation with two mnemonics. emplace keeps the first entry, so
  // every later cell is compared with the first one seen.
  std::map<std::string, void (*)(CPU_interpreter&)> byMnemonic;
  std::map<void (*)(CPU_interpreter&), std::string> byOperation;
  for (int i = 0; i < 256; ++i) {
    const OpcodeInfo& info = opcodeTable[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(info.opcode, static_cast<uint32_t>(i));
    ASSERT_NE(info.execute, nullptr);
    // Asserted before the loop below, which indexes three characters.
    ASSERT_EQ(std::strlen(info.mnemonic), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isupper(info.mnemonic[k]));
    auto [it, fresh] = byMnemonic.emplace(info.mnemonic, info.execute);
    if (!fresh) {
      EXPECT_EQ(it->second, info.execute) << info.mnemonic;
    }
    auto [it2, fresh2] = byOperation.emplace(info.execute, info.mnemonic);
    if (!fresh2) {
      EXPECT_EQ(it2->second, info.mnemonic);
    }
  }
  EXPECT_EQ(byMnemonic.size(), 73u);  // 56 documented, 16 undocumented, UNK
}

TEST(OpcodeTable, BuildingAgainGivesTheSameTable) {
  EnsureBuilt();
  OpcodeInfo before[256];
  // Copies the mnemonic pointers, not their text, which is why the texts are compared through them
  // later.
  std::memcpy(before, opcodeTable, sizeof before);
  // Damages one cell that has a record and one that has only the defaults. A rebuild that filled
  // just the recorded cells would leave "XXX" in $02.
  opcodeTable[0xA9].cycles = 99;
  opcodeTable[0x02].mnemonic = "XXX";
  BuildOpcodeTable();
  auto second = std::make_unique<CPU_interpreter>();
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(opcodeTable[i].opcode, before[i].opcode);
    EXPECT_EQ(opcodeTable[i].execute, before[i].execute);
    EXPECT_STREQ(opcodeTable[i].mnemonic, before[i].mnemonic);
    EXPECT_EQ(opcodeTable[i].cycles, before[i].cycles);
    EXPECT_EQ(opcodeTable[i].mode, before[i].mode);
  }
}

TEST(OpcodeTable, InstructionLengthFollowsTheMode) {
  const std::pair<AddressingMode, int> lengths[] = {
      {Implied, 1},   {Accumulator, 1}, {Immediate, 2}, {ZeroPage, 2},  {ZeroPageX, 2},
      {ZeroPageY, 2}, {Relative, 2},    {Absolute, 3},  {AbsoluteX, 3}, {AbsoluteY, 3},
      {Indirect, 3},  {IndirectX, 2},   {IndirectY, 2},
  };
  for (auto [mode, length] : lengths) EXPECT_EQ(InstructionLength(mode), length) << int{mode};
  // A value outside the enumeration counts as one byte.
  EXPECT_EQ(InstructionLength(static_cast<AddressingMode>(200)), 1);
}

// Step moves PC by the mode's length for every opcode that neither jumps nor jams.
TEST(OpcodeTable, StepAdvancesByTheInstructionLength) {
  EnsureBuilt();
  // Branches are left out whether or not they would be taken. KIL and UNK stay in: PC is expected
  // to pass them by their table length too.
  const std::set<std::string> transfers = {"JMP", "JSR", "RTS", "RTI", "BRK", "BCC", "BCS",
                                           "BEQ", "BNE", "BMI", "BPL", "BVC", "BVS"};
  for (int i = 0; i < 256; ++i) {
    if (transfers.count(opcodeTable[i].mnemonic) != 0) continue;
    SCOPED_TRACE(i);
    // A new console per opcode, since a KIL leaves its console jammed.
    auto console = std::make_unique<CPU_interpreter>();
    console->Reset();
    console->memory.ram[0x0300] = static_cast<uint8_t>(i);
    // The operand $10 $02 means $0010 in zero-page forms and $0210 in absolute ones, both in RAM,
    // so no mapper has to be installed.
    console->memory.ram[0x0301] = 0x10;
    console->memory.ram[0x0302] = 0x02;
    console->PC = 0x0300;
    const int cycles = console->Step();
    EXPECT_EQ(console->PC, 0x0300 + InstructionLength(opcodeTable[i].mode));
    EXPECT_EQ(cycles, opcodeTable[i].cycles);  // no index registers set: nothing crosses
  }
}
