#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cartridge/Mapper4.h"
#include "cartridge/Mapper65.h"
#include "console/NES.h"
#include "support/ChildProcess.h"
#include "support/INesFile.h"

// A board's interrupt is a request that waits while I is set: it is taken at once when I is
// clear, otherwise right after the instruction that clears I, once, and a board-specific write
// acknowledges it before it is taken.

namespace {

constexpr uint16_t kIrqHandler = 0xE010;  // INC $10; RTI
constexpr uint16_t kNmiHandler = 0xE020;  // NOP; NOP; RTI
constexpr uint16_t kCode = 0x0300;        // each case's program, in work RAM

enum class Board { Four, SixtyFive };

// A board-4 or board-65 cartridge whose handlers live in the fixed last bank; the program under
// test is written into work RAM, so each case brings its own.
class IrqConsole {
 public:
  IrqConsole(Board board, const std::string& name) {
    std::vector<uint8_t> prg = inesfile::Prg(2, 0xEA, kNmiHandler, 0xE000, kIrqHandler);
    inesfile::Poke(prg, 0x6000, {0x4C, 0x00, 0xE0});  // $E000: JMP $E000 (reset only)
    inesfile::Poke(prg, 0x6010, {0xE6, 0x10, 0x40});  // $E010: INC $10; RTI
    inesfile::Poke(prg, 0x6020, {0xEA, 0xEA, 0x40});  // $E020: NOP; NOP; RTI
    const bool four = board == Board::Four;
    inesfile::Image image(2, 1, four ? 0x40 : 0x10, four ? 0x00 : 0x40);
    image.Append(prg).Append(std::vector<uint8_t>(8192, 0));
    const std::filesystem::path path = MakeScratchDir("irq-" + name) / (name + ".nes");
    image.Write(path);
    EXPECT_TRUE(nes.LoadROM(path.string()));
    cpu = nes.console.get();
  }

  // Writes a program at kCode and starts it there with I set and an empty stack.
  void Start(const std::vector<uint8_t>& code) {
    for (size_t i = 0; i < code.size(); ++i) cpu->memory.ram[kCode + i] = code[i];
    cpu->PC = kCode;
    cpu->P = 0x24;
    cpu->SP = 0xFD;
  }

  bool Pending() const { return nes.irqPending != nullptr && *nes.irqPending; }
  int Entries() const { return cpu->memory.ram[0x10]; }
  uint16_t PushedReturn() const {
    return static_cast<uint16_t>(cpu->memory.ram[0x1FD] << 8 | cpu->memory.ram[0x1FC]);
  }
  uint8_t PushedP() const { return cpu->memory.ram[0x1FB]; }

  // Runs `JMP self` at $0380 with I set until the board raises a request (board 4: latch 10 met
  // at line 9; board 65: a counter of 100 reaching zero).
  void RaiseUnderSei(Board board) {
    if (board == Board::Four) {
      nes.mapper4->irq_latch = 10;
      nes.mapper4->irq_enabled = true;
    } else {
      nes.mapper65->irq_counter = 100;
      nes.mapper65->irq_enabled = true;
    }
    cpu->memory.ram[0x380] = 0x4C;
    cpu->memory.ram[0x381] = 0x80;
    cpu->memory.ram[0x382] = 0x03;
    cpu->PC = 0x0380;
    cpu->P = 0x24;
    for (int i = 0; i < 40000 && !Pending(); ++i) ASSERT_TRUE(nes.RunInstruction());
    ASSERT_TRUE(Pending());
    ASSERT_EQ(cpu->PC, 0x0380);  // held back
  }

  NES nes;
  CPU_interpreter* cpu = nullptr;
};

struct ClearCase {
  const char* name;
  std::vector<uint8_t> code;
  int before;       // instructions before the one that clears I
  uint16_t resume;  // where the interrupted program goes on after the handler
};

class ClearITest : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearITest, ARequestRaisedUnderIIsTakenRightAfterTheInstructionThatClearsItOnce) {
  const ClearCase& c = GetParam();
  IrqConsole console(Board::SixtyFive, std::string("clear-") + c.name);
  console.Start(c.code);
  console.nes.mapper65->irq_counter = 1;  // the first instruction reaches zero
  console.nes.mapper65->irq_enabled = true;

  for (int i = 0; i < c.before; ++i) {
    ASSERT_TRUE(console.nes.RunInstruction());
    EXPECT_TRUE(console.Pending());
    EXPECT_LT(console.cpu->PC, 0x8000) << "taken while I was set, instruction " << i;
  }
  ASSERT_TRUE(console.nes.RunInstruction());  // the instruction that clears I
  EXPECT_EQ(console.cpu->PC, kIrqHandler);
  EXPECT_FALSE(console.Pending());
  EXPECT_EQ(console.PushedReturn(), c.resume);
  EXPECT_EQ(console.PushedP() & kFlagI, 0);  // RTI will restore I clear
  EXPECT_NE(console.cpu->P & kFlagI, 0);     // the entry set it
  EXPECT_EQ(console.cpu->SP, 0xFA);

  // Handler, RTI, then the program goes on without a second entry.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(console.nes.RunInstruction());
  EXPECT_EQ(console.Entries(), 1);
  EXPECT_LT(console.cpu->PC, 0x8000);
}

// Every program ends in NOPs up to $0360, where JMP $0360 keeps it busy.
std::vector<uint8_t> Program(std::vector<uint8_t> code) {
  code.resize(0x60, 0xEA);
  code.insert(code.end(), {0x4C, 0x60, 0x03});
  return code;
}

INSTANTIATE_TEST_SUITE_P(Instructions, ClearITest,
                         ::testing::Values(
                             // NOP, NOP, CLI
                             ClearCase{"CLI", Program({0xEA, 0xEA, 0x58}), 2, 0x0303},
                             // NOP, LDA #$00, PHA, PLP
                             ClearCase{"PLP", Program({0xEA, 0xA9, 0x00, 0x48, 0x28}), 3, 0x0305},
                             // NOP, then a frame for RTI: PC $0340 and P $00 pushed, RTI
                             ClearCase{"RTI",
                                       Program({0xEA, 0xA9, 0x03, 0x48, 0xA9, 0x40, 0x48, 0xA9,
                                                0x00, 0x48, 0x40}),
                                       7, 0x0340}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InterruptRequest, ConditionsMetSeveralTimesUnderIGiveOneEntryNotAQueue) {
  IrqConsole console(Board::Four, "one-flag");
  console.Start({0x4C, 0x00, 0x03});  // JMP $0300 with I set
  console.nes.mapper4->irq_latch = 10;
  console.nes.mapper4->irq_enabled = true;
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(console.nes.RunFrame());
  EXPECT_EQ(console.Entries(), 0);
  EXPECT_TRUE(console.Pending());
  EXPECT_EQ(console.cpu->SP, 0xFD);

  console.Start({0x58, 0x4C, 0x01, 0x03});  // CLI; JMP $0301
  ASSERT_TRUE(console.nes.RunInstruction());
  EXPECT_EQ(console.cpu->PC, kIrqHandler);
  // Well before line 9 comes round again: one entry for the three conditions.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(console.nes.RunInstruction());
  EXPECT_EQ(console.Entries(), 1);
}

struct AckCase {
  const char* name;
  Board board;
  std::vector<uint8_t> write;  // the board write made while the request waits
  int entries;                 // after CLI
};

class AcknowledgeTest : public ::testing::TestWithParam<AckCase> {};

TEST_P(AcknowledgeTest, TheBoardsAcknowledgeDropsARequestNotYetTaken) {
  const AckCase& c = GetParam();
  IrqConsole console(c.board, std::string("ack-") + c.name);
  console.RaiseUnderSei(c.board);
  std::vector<uint8_t> code = c.write;
  code.insert(code.end(), {0x58, 0xEA, 0xEA});  // CLI, NOP, NOP
  console.Start(Program(code));
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(console.nes.RunInstruction());
  EXPECT_EQ(console.Entries(), c.entries);
  EXPECT_FALSE(console.Pending());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, AcknowledgeTest,
    ::testing::Values(
        // LDA #$00; STA $E000: board 4's interrupt disable
        AckCase{"board4_E000", Board::Four, {0xA9, 0x00, 0x8D, 0x00, 0xE0}, 0},
        // $E001 (enable) and $C000 (latch) are not acknowledges
        AckCase{"board4_E001", Board::Four, {0xA9, 0x00, 0x8D, 0x01, 0xE0}, 1},
        AckCase{"board4_C000", Board::Four, {0xA9, 0x00, 0x8D, 0x00, 0xC0}, 1},
        // LDA #$80; STA $9003: acknowledged even though the counter stays enabled
        AckCase{"board65_9003_on", Board::SixtyFive, {0xA9, 0x80, 0x8D, 0x03, 0x90}, 0},
        AckCase{"board65_9003_off", Board::SixtyFive, {0xA9, 0x00, 0x8D, 0x03, 0x90}, 0},
        // LDA #$10; STA $9005; STA $9004: the reload (4096 cycles) acknowledges too
        AckCase{
            "board65_9004", Board::SixtyFive, {0xA9, 0x10, 0x8D, 0x05, 0x90, 0x8D, 0x04, 0x90}, 0},
        AckCase{"board65_9005", Board::SixtyFive, {0xA9, 0x80, 0x8D, 0x05, 0x90}, 1},
        // No board write at all
        AckCase{"none_board4", Board::Four, {0xEA}, 1},
        AckCase{"none_board65", Board::SixtyFive, {0xEA}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InterruptRequest, AHandlerThatDoesNotAcknowledgeIsNotReenteredBeforeItsRti) {
  IrqConsole console(Board::SixtyFive, "no-reentry");
  console.Start(Program({0x58}));  // CLI, NOPs
  console.nes.mapper65->irq_counter = 4;
  console.nes.mapper65->irq_enabled = true;
  CPU_interpreter& cpu = *console.cpu;
  for (int i = 0; i < 10 && cpu.PC != kIrqHandler; ++i) ASSERT_TRUE(console.nes.RunInstruction());
  ASSERT_EQ(cpu.PC, kIrqHandler);
  const uint16_t resume = console.PushedReturn();

  // The counter reaches zero again inside the handler, which does not acknowledge.
  console.nes.mapper65->irq_counter = 1;
  ASSERT_TRUE(console.nes.RunInstruction());  // INC $10
  EXPECT_EQ(cpu.PC, kIrqHandler + 2);         // on to the RTI, not back in
  EXPECT_TRUE(console.Pending());
  EXPECT_EQ(console.Entries(), 1);
  ASSERT_TRUE(console.nes.RunInstruction());  // RTI restores I clear: taken at once
  EXPECT_EQ(cpu.PC, kIrqHandler);
  EXPECT_EQ(console.PushedReturn(), resume);  // not one instruction of the program ran between
  EXPECT_FALSE(console.Pending());
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(console.nes.RunInstruction());
  EXPECT_EQ(console.Entries(), 2);
  EXPECT_EQ(cpu.PC, resume);
}

TEST(InterruptRequest, NmiEntrySetsISoARequestWaitsForTheNmiHandlersRti) {
  IrqConsole console(Board::SixtyFive, "nmi");
  console.Start({0x58, 0x4C, 0x01, 0x03});  // CLI; JMP $0301
  CPU_interpreter& cpu = *console.cpu;
  cpu.ppu.nmi_enabled = true;
  // Single steps until the NMI has been entered (its first NOP runs in the same step).
  for (int i = 0; i < 40000 && cpu.SP == 0xFD; ++i) ASSERT_TRUE(console.nes.RunInstruction());
  ASSERT_EQ(cpu.PC, kNmiHandler + 1);
  EXPECT_NE(cpu.P & kFlagI, 0);
  EXPECT_EQ(console.PushedP() & kFlagI, 0);

  console.nes.mapper65->irq_counter = 1;
  console.nes.mapper65->irq_enabled = true;
  ASSERT_TRUE(console.nes.RunInstruction());  // the second NOP raises the request
  EXPECT_EQ(cpu.PC, kNmiHandler + 2);
  EXPECT_TRUE(console.Pending());
  ASSERT_TRUE(console.nes.RunInstruction());  // RTI
  EXPECT_EQ(cpu.PC, kIrqHandler);
  EXPECT_EQ(console.PushedReturn(), 0x0301);
}

TEST(InterruptRequest, ARequestRaisedWhileIIsClearIsTakenAtOnce) {
  // Board 4 at dot 260 within the dot run, board 65 right after the instruction that reached
  // zero: the timing of the earlier delivery is kept when nothing masks the request.
  for (Board board : {Board::Four, Board::SixtyFive}) {
    IrqConsole console(board, board == Board::Four ? "at-once-4" : "at-once-65");
    console.Start({0x58, 0x4C, 0x01, 0x03});  // CLI; JMP $0301
    if (board == Board::Four) {
      console.nes.mapper4->irq_latch = 10;
      console.nes.mapper4->irq_enabled = true;
    } else {
      console.nes.mapper65->irq_counter = 50;
      console.nes.mapper65->irq_enabled = true;
    }
    CPU_interpreter& cpu = *console.cpu;
    for (int i = 0; i < 40000 && cpu.PC < 0x8000; ++i) ASSERT_TRUE(console.nes.RunInstruction());
    EXPECT_EQ(console.Entries(), board == Board::Four ? 1 : 0);  // board 4: handler ran already
    if (board == Board::Four) {
      EXPECT_EQ(cpu.ppu.scanline, 9);
      EXPECT_GE(cpu.ppu.dot, 260u);
      EXPECT_LE(cpu.ppu.dot, 262u);
    } else {
      EXPECT_EQ(cpu.PC, kIrqHandler);  // entered after the instruction that reached zero
      EXPECT_FALSE(console.Pending());
    }
  }
}

}  // namespace
