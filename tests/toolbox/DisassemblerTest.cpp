#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "gui/Canvas.h"
#include "gui/Widget.h"
#include "gui/Window.h"
#include "tests/toolbox/ToolboxTestSupport.h"
#include "toolbox/DlgCPU.h"

namespace {

using toolboxtest::Poke;

class Disassembler : public toolboxtest::VideoFixture {
 protected:
  void SetUp() override {
    VideoFixture::SetUp();
    host.nes.console = toolboxtest::MakeConsole();
    host.state = RunState::Paused;
    dlg = std::make_unique<DlgCPU>(host);
    ASSERT_TRUE(dlg->canvas);
  }
  void TearDown() override {
    dlg.reset();
    VideoFixture::TearDown();
  }

  CPU_interpreter& cpu() { return *host.nes.console; }

  // The thirty lines for the bytes at address, with PC there.
  std::vector<std::string> LinesAt(uint16_t address, std::initializer_list<uint8_t> bytes) {
    Poke(cpu(), address, bytes);
    cpu().PC = address;
    dlg->RefreshDisassembly();
    const auto window = dlg->canvas->Find(dlg->disassemblyId);
    return toolboxtest::TextsOf(window->widgets);
  }

  toolboxtest::FakeHost host;
  std::unique_ptr<DlgCPU> dlg;
};

}  // namespace

TEST_F(Disassembler, OneLinePerAddressingMode) {
  cpu().X = 0x10;
  cpu().Y = 0x20;
  const struct {
    std::initializer_list<uint8_t> bytes;
    const char* line;
  } cases[] = {
      {{0xEA}, "$c000 EA        NOP           "},
      {{0x0A}, "$c000 0A        ASL A         "},
      {{0xA9, 0x05}, "$c000 A9 05     LDA #$05      "},
      {{0xA5, 0xF8}, "$c000 A5 F8     LDA $F8       "},
      {{0xB5, 0xF8}, "$c000 B5 F8     LDA $08,X     "},  // (b1 + X) mod 256
      {{0xB6, 0x80}, "$c000 B6 80     LDX $A0,Y     "},
      {{0xD0, 0xFE}, "$c000 D0 FE     BNE $C000     "},
      {{0xD0, 0x80}, "$c000 D0 80     BNE $BF82     "},
      {{0xD0, 0x10}, "$c000 D0 10     BNE $C012     "},
      {{0xAD, 0xF8, 0x12}, "$c000 AD F8 12  LDA $12F8     "},
      {{0xBD, 0xF8, 0x12}, "$c000 BD F8 12  LDA $12F8,X   "},  // the base, whatever X is
      {{0xB9, 0x34, 0x12}, "$c000 B9 34 12  LDA $1234,Y   "},
      {{0x6C, 0xFF, 0x02}, "$c000 6C FF 02  JMP ($02FF)   "},
      {{0xA1, 0x40}, "$c000 A1 40     LDA ($40,X)   "},
      {{0xB1, 0x40}, "$c000 B1 40     LDA ($40),Y   "},
      {{0x02}, "$c000 02        UNK           "},
      {{0x12}, "$c000 12        KIL           "},
  };
  for (const auto& c : cases) {
    const auto lines = LinesAt(0xC000, c.bytes);
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[0], c.line);
    EXPECT_EQ(lines[0].size(), 30u);
  }
}

TEST_F(Disassembler, LinesFollowEachOtherAndSitOnTheirRows) {
  const auto lines = LinesAt(0x8000, {0xA9, 0x05, 0x8D, 0x00, 0x20, 0xE8, 0x4C, 0x00, 0x80});
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[0], "$8000 A9 05     LDA #$05      ");
  EXPECT_EQ(lines[1], "$8002 8D 00 20  STA $2000     ");
  EXPECT_EQ(lines[2], "$8005 E8        INX           ");
  EXPECT_EQ(lines[3], "$8006 4C 00 80  JMP $8000     ");
  EXPECT_EQ(lines[4], "$8009 EA        NOP           ");
  const auto window = dlg->canvas->Find(dlg->disassemblyId);
  EXPECT_EQ(window->widgets[0]->x, 15);
  EXPECT_EQ(window->widgets[0]->y, 5);
  EXPECT_EQ(window->widgets[29]->y, 353);
  EXPECT_GT(window->widgets[0]->w, 0);  // sized to the text

  // Rebuilt on every call: still thirty.
  dlg->RefreshDisassembly();
  EXPECT_EQ(window->widgets.size(), 30u);
}

// With the debugger's view of the machine, the chips' registers go by their names where no label
// names them; other addresses keep their numbers.
TEST_F(Disassembler, TheDebuggerNamesTheChipsRegisters) {
  host.exposeMachine = true;
  const auto lines = LinesAt(0x8000, {0x8D, 0x06, 0x20, 0xAD, 0x16, 0x40, 0x8D, 0x14, 0x40, 0x9D,
                                      0x17, 0x40, 0x8D, 0x09, 0x40, 0x8D, 0x08, 0x20});
  EXPECT_EQ(lines[0], "$8000 8D 06 20  STA PPUADDR   ");
  EXPECT_EQ(lines[1], "$8003 AD 16 40  LDA JOY1      ");
  EXPECT_EQ(lines[2], "$8006 8D 14 40  STA OAMDMA    ");
  EXPECT_EQ(lines[3], "$8009 9D 17 40  STA JOY2,X    ");
  EXPECT_EQ(lines[4], "$800c 8D 09 40  STA $4009     ");  // no register there
  EXPECT_EQ(lines[5], "$800f 8D 08 20  STA $2008     ");  // a mirror keeps its number
}

TEST_F(Disassembler, AddressesWrapAtFFFF) {
  // A three-byte instruction at $FFFE takes its bytes from $FFFE, $FFFF and $0000.
  cpu().memory.ram[0] = 0x12;
  cpu().memory.ram[1] = 0xE8;  // INX at $0001
  auto lines = LinesAt(0xFFFE, {0xAD, 0x34});
  EXPECT_EQ(lines[0], "$fffe AD 34 12  LDA $1234     ");
  EXPECT_EQ(lines[1], "$0001 E8        INX           ");

  // Two bytes at $FFFF: the operand comes from $0000, the bytes field reads it there again.
  lines = LinesAt(0xFFFF, {0xA9});
  EXPECT_EQ(lines[0], "$ffff A9 12     LDA #$12      ");
  EXPECT_EQ(lines[1], "$0001 E8        INX           ");

  // A branch target wraps too.
  lines = LinesAt(0xFFF0, {0x10, 0x20});
  EXPECT_EQ(lines[0], "$fff0 10 20     BPL $0012     ");
}

TEST_F(Disassembler, ThirtyLinesWhateverTheMemory) {
  for (uint16_t address : {0x0000, 0x2000, 0x4000, 0x6000, 0xFFFD}) {
    cpu().PC = address;
    dlg->RefreshDisassembly();
    EXPECT_EQ(dlg->canvas->Find(dlg->disassemblyId)->widgets.size(), 30u) << address;
  }
}
