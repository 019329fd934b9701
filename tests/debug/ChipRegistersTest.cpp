// The chip register view's rows for the PPU, the APU and the pad, as tables of register writes
// and the rows they give; and the check that building the whole view changes nothing, on every
// board's test ROM after it has run.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "console/NES.h"
#include "debug/ChipRegisters.h"
#include "support/INesFile.h"
#include "support/TestPaths.h"
#include "tests/support/ConsoleSnapshot.h"

namespace {

// The value of the row `name` that follows the row `after` (the first such row when `after` is
// empty); "(no row)" when there is none.
std::string ValueOf(const ChipRows& rows, const std::string& name, const std::string& after = "") {
  // An empty heading means the search is open from the first row. Otherwise rows are passed over
  // until the heading is met, and from there the search runs to the end of the list. It does not
  // stop at the next heading, so a name missing from the wanted section can be answered by a later
  // section's row of the same name.
  bool past = after.empty();
  for (const ChipRow& row : rows) {
    if (!past) {
      past = row.name == after;
      // The heading row itself is skipped too, so it can never be returned as its own match.
      continue;
    }
    if (row.name == name) return row.value;
  }
  return "(no row)";
}

// One expected row: a setup to run on a new console, where to look, and the exact text to find
// there. A setup that should give several rows is repeated, one case for each row. Names include
// their leading spaces, because the lookup compares whole strings.
struct RowCase {
  const char* what;
  std::function<void(CPU_interpreter&)> set;
  const char* after;  // the heading row the row follows ("" for the first of its name)
  const char* name;
  const char* value;
};

// A console past its first frame, so that every PPU register write takes effect.
std::unique_ptr<CPU_interpreter> ReadyConsole() {
  auto cpu = std::make_unique<CPU_interpreter>();
  cpu->ppu.ignore_writes = false;
  return cpu;
}

// Runs each case on a console of its own, so no register write leaks into the next case and the
// order of a table does not matter. A mismatch is reported with the case's label and row name, and
// the remaining cases still run.
void ExpectRows(const RowCase* cases, size_t count,
                void (*describe)(const CPU_interpreter&, ChipRows&)) {
  for (size_t i = 0; i < count; ++i) {
    const RowCase& c = cases[i];
    auto cpu = ReadyConsole();
    c.set(*cpu);
    ChipRows rows;
    describe(*cpu, rows);
    EXPECT_EQ(ValueOf(rows, c.name, c.after), c.value) << c.what << ": " << c.name;
  }
}

// This and the next two wrappers give the three describe functions one signature, so that
// ExpectRows can take any of them as a plain function pointer although each reads a different part
// of the console.
void Ppu(const CPU_interpreter& cpu, ChipRows& rows) {
  DescribePpu(cpu.ppu, rows);
}
void Apu(const CPU_interpreter& cpu, ChipRows& rows) {
  DescribeApu(cpu.apu, rows);
}
void Pad(const CPU_interpreter& cpu, ChipRows& rows) {
  DescribePad(cpu.memory, rows);
}

// Goes through the memory bus rather than setting fields, so the cases also cover how an address
// and value are decoded into the chip's state.
void Bus(CPU_interpreter& cpu, uint16_t address, uint8_t value) {
  cpu.memory.Write(address, value);
}

}  // namespace

TEST(ChipRegisters, PpuRegistersDecodeBitByBit) {
  // Makes a setup for one register value. The value is captured by copy because the setup runs
  // later, inside ExpectRows, when this call's parameter is gone.
  const auto ctrl = [](uint8_t v) { return [v](CPU_interpreter& c) { Bus(c, 0x2000, v); }; };
  const auto mask = [](uint8_t v) { return [v](CPU_interpreter& c) { Bus(c, 0x2001, v); }; };
  const auto scroll = [](CPU_interpreter& c) {
    Bus(c, 0x2005, 0x7D);  // coarse X 15, fine x 5
  };
  // $BD is 1011 1101: bit 7 turns NMI on, bit 5 picks 8x16 sprites, bits 4 and 3 pick table $1000
  // for background and sprites, bit 2 the step of 32, and the low bits 01 nametable $2400. $43
  // loses bit 6 and reads back as $03. In the mask, $1E is bits 1 to 4, while $E1 holds only bits
  // that are dropped, so it reads back as $00.
  const RowCase cases[] = {
      {"every kept PPUCTRL bit", ctrl(0xBD), "", "PPUCTRL", "$BD"},
      {"every kept PPUCTRL bit", ctrl(0xBD), "", "  NMI", "on"},
      {"every kept PPUCTRL bit", ctrl(0xBD), "", "  sprite size", "8x16"},
      {"every kept PPUCTRL bit", ctrl(0xBD), "", "  bg table", "$1000"},
      {"every kept PPUCTRL bit", ctrl(0xBD), "", "  sprite table", "$1000"},
      {"every kept PPUCTRL bit", ctrl(0xBD), "", "  increment", "32, down"},
      {"every kept PPUCTRL bit", ctrl(0xBD), "", "  nametable", "$2400"},
      {"PPUCTRL bit 6 is not kept", ctrl(0x43), "", "PPUCTRL", "$03"},
      {"PPUCTRL cleared", ctrl(0x03), "", "  NMI", "off"},
      {"PPUCTRL cleared", ctrl(0x03), "", "  sprite size", "8x8"},
      {"PPUCTRL cleared", ctrl(0x03), "", "  bg table", "$0000"},
      {"PPUCTRL cleared", ctrl(0x03), "", "  increment", "1, across"},
      {"PPUCTRL cleared", ctrl(0x03), "", "  nametable", "$2C00"},
      {"rendering on", mask(0x1E), "", "PPUMASK", "$1E"},
      {"rendering on", mask(0x1E), "", "  bg left 8", "shown"},
      {"rendering on", mask(0x1E), "", "  sprites left", "shown"},
      {"rendering on", mask(0x1E), "", "  background", "shown"},
      {"rendering on", mask(0x1E), "", "  sprites", "shown"},
      {"only the left columns", mask(0x06), "", "  background", "hidden"},
      {"only the left columns", mask(0x06), "", "  bg left 8", "shown"},
      {"greyscale and emphasis are not kept", mask(0xE1), "", "PPUMASK", "$00"},
      {"greyscale and emphasis are not kept", mask(0xE1), "", "  greyscale", "not emulated"},
      {"greyscale and emphasis are not kept", mask(0xE1), "", "  emphasis", "not emulated"},
      {"status flags",
       [](CPU_interpreter& c) {
         // Set directly, since these flags are raised by the PPU's own running and not by a
         // register write. Together they make $80 + $20 = $A0.
         c.ppu.vblank = true;
         c.ppu.sprite_overflow = true;
       },
       "", "PPUSTATUS", "$A0"},
      {"status flags", [](CPU_interpreter& c) { c.ppu.vblank = true; }, "", "  vblank", "set"},
      {"status flags", [](CPU_interpreter& c) { c.ppu.sprite0_hit = true; }, "", "  sprite 0 hit",
       "set"},
      {"status flags", [](CPU_interpreter&) {}, "", "  overflow", "clear"},
      {"first scroll write", scroll, "", "t", "$000F: X 15 Y 0 NT 0 fine Y 0"},
      {"first scroll write", scroll, "", "fine x", "5"},
      {"first scroll write", scroll, "", "write toggle", "1, second write next"},
      {"both scroll writes",
       [&](CPU_interpreter& c) {
         // The first write must come first, because the toggle decides which half a $2005 write
         // fills. The result is fine Y 6 in bits 12 to 14 ($6000), coarse Y 11 in bits 5 to 9
         // ($0160) and coarse X 15 ($000F), which add up to $616F.
         scroll(c);
         Bus(c, 0x2005, 0x5E);  // fine Y 6, coarse Y 11
       },
       "", "t", "$616F: X 15 Y 11 NT 0 fine Y 6"},
      {"both address writes",
       [](CPU_interpreter& c) {
         // High byte first, then low; the second write is the one that copies the finished address
         // into v. Read as scroll fields, $2345 has 5 in its low five bits, 26 in the next five,
         // nametable 0 and fine Y 2.
         Bus(c, 0x2006, 0x23);
         Bus(c, 0x2006, 0x45);
       },
       "", "v", "$2345: X 5 Y 26 NT 0 fine Y 2"},
      {"both address writes",
       [](CPU_interpreter& c) {
         // Two writes bring the toggle round to 0 again, where the single scroll write above
         // leaves it at 1.
         Bus(c, 0x2006, 0x23);
         Bus(c, 0x2006, 0x45);
       },
       "", "write toggle", "0, first write next"},
      {"read buffer", [](CPU_interpreter& c) { c.ppu.read_buffer = 0x5A; }, "", "read buffer",
       "$5A"},
      {"OAMADDR", [](CPU_interpreter& c) { Bus(c, 0x2003, 0x40); }, "", "OAMADDR", "$40"},
      {"pre-render line", [](CPU_interpreter& c) { c.ppu.scanline = -1; }, "", "line",
       "-1, pre-render"},
      {"vertical blank", [](CPU_interpreter& c) { c.ppu.scanline = 241; }, "", "line",
       "241, vertical blank"},
      {"a visible line's dot",
       [](CPU_interpreter& c) {
         c.ppu.scanline = 100;
         c.ppu.dot = 257;
       },
       "", "dot", "257"},
      {"frames", [](CPU_interpreter& c) { c.ppu.frame_count = 1234; }, "", "frame", "1234"},
  };
  ExpectRows(cases, std::size(cases), Ppu);
}

TEST(ChipRegisters, ApuChannelsShowWhatTheApuKeeps) {
  // Pulse 1: duty 2, halted, constant volume 15, a sweep; period $1FC, length index 1 (254).
  const auto pulse1 = [](CPU_interpreter& c) {
    // Channels are enabled before anything else, because a length is loaded by the $4003 write
    // only while its channel is enabled. $0F enables all four, so pulse 2, given no length here,
    // shows as enabled but silent.
    c.apu.WriteRegister(0x4015, 0x0F);
    c.apu.WriteRegister(0x4000, 0xBF);
    // $A3 is 1010 0011: sweep on, period 2, not negated, shift 3. No frame step follows, so the
    // row still shows the reload as pending.
    c.apu.WriteRegister(0x4001, 0xA3);
    c.apu.WriteRegister(0x4002, 0xFC);
    c.apu.WriteRegister(0x4003, 0x09);
  };
  // Pulse 2: envelope of period 5, started and clocked once.
  const auto pulse2 = [](CPU_interpreter& c) {
    c.apu.WriteRegister(0x4015, 0x02);
    c.apu.WriteRegister(0x4004, 0x45);
    c.apu.WriteRegister(0x4006, 0x80);
    c.apu.WriteRegister(0x4007, 0x08);
    // The $4007 write only marks the envelope to start; this step starts it, giving decay 15 and a
    // divider of 6, one more than the period of 5.
    c.apu.FrameStep();
  };
  // $81 is the control bit with a linear reload value of 1. The $400B write asks for the reload
  // and the frame step carries it out. With control set the request stays pending, hence
  // "reloading" beside a counter already at 1.
  const auto triangle = [](CPU_interpreter& c) {
    c.apu.WriteRegister(0x4015, 0x04);
    c.apu.WriteRegister(0x4008, 0x81);
    c.apu.WriteRegister(0x400A, 0x20);
    c.apu.WriteRegister(0x400B, 0x00);
    c.apu.FrameStep();
  };
  // $3A is halt, constant volume and level 10; $83 sets the mode bit; $18 holds length index 3,
  // which loads 2. Constant volume needs no envelope clock, so no frame step is required.
  const auto noise = [](CPU_interpreter& c) {
    c.apu.WriteRegister(0x4015, 0x08);
    c.apu.WriteRegister(0x400C, 0x3A);
    c.apu.WriteRegister(0x400E, 0x83);
    c.apu.WriteRegister(0x400F, 0x18);
  };
  // Pulse 1 without halt runs out after its length (index 3: 2) is clocked twice.
  const auto expired = [](CPU_interpreter& c) {
    c.apu.WriteRegister(0x4015, 0x01);
    c.apu.WriteRegister(0x4000, 0x1F);
    c.apu.WriteRegister(0x4002, 0x40);
    c.apu.WriteRegister(0x4003, 0x18);
    // Length is clocked on every second step, so four steps take it from 2 to 0. The $4015 bit
    // stays set, so the channel reads as enabled yet silent.
    for (int i = 0; i < 4; ++i) c.apu.FrameStep();
  };
  // Rows such as period, volume and length recur under several channels, so those cases name the
  // channel's heading. The heading rows are themselves looked up with no heading before them.
  const RowCase cases[] = {
      {"pulse 1", pulse1, "", "$4015", "$0F"},
      {"pulse 1", pulse1, "Pulse 1", "  period", "$01FC (508)"},
      {"pulse 1", pulse1, "", "Pulse 1", "enabled, heard"},
      {"pulse 1", pulse1, "Pulse 1", "  duty", "2, 50%"},
      {"pulse 1", pulse1, "Pulse 1", "  volume", "15, constant"},
      {"pulse 1", pulse1, "Pulse 1", "  length", "254, halted"},
      {"pulse 1", pulse1, "Pulse 1", "  sweep", "on, period 2, shift 3, up, divider 0, reload"},
      {"pulse 1 with pulse 2 off", pulse1, "", "Pulse 2", "enabled, silent"},
      {"pulse 2 envelope", pulse2, "Pulse 2", "  volume", "15, envelope"},
      {"pulse 2 envelope", pulse2, "Pulse 2", "  envelope", "period 5, divider 6, decay 15"},
      {"pulse 2 envelope", pulse2, "Pulse 2", "  duty", "1, 25%"},
      {"pulse 2 envelope", pulse2, "", "Pulse 1", "disabled, silent"},
      {"pulse 2 envelope", pulse2, "", "sequencer", "step 1 of 4, one mode only"},
      {"triangle", triangle, "Triangle", "  linear", "1, reload 1, reloading, control"},
      {"triangle", triangle, "Triangle", "  period", "$0020 (32)"},
      {"triangle", triangle, "", "Triangle", "enabled, heard"},
      {"noise", noise, "Noise", "  mode", "1, short (93 steps)"},
      {"noise", noise, "Noise", "  volume", "10, constant"},
      {"noise", noise, "Noise", "  length", "2, halted"},
      {"noise", noise, "", "Noise", "enabled, heard"},
      {"length ran out", expired, "Pulse 1", "  length", "0, ran out"},
      {"length ran out", expired, "", "Pulse 1", "enabled, silent"},
      {"no delta channel", [](CPU_interpreter&) {}, "", "DMC", "not emulated"},
  };
  ExpectRows(cases, std::size(cases), Apu);
}

TEST(ChipRegisters, PadShowsLatchedButtonsAndTheShiftPosition) {
  // A button's bit number is also its shift position: A is bit 7 and Right is bit 0. So $91, bits
  // 7, 4 and 0, reads as A, Start, Right. Reads count the position down from 7, and a value above
  // 7 means that all eight buttons have been read.
  const RowCase cases[] = {
      {"nothing held", [](CPU_interpreter& c) { c.memory.controller = 0; }, "", "buttons",
       "$00 none"},
      {"A, Start, Right", [](CPU_interpreter& c) { c.memory.controller = 0x91; }, "", "buttons",
       "$91 A Start Right"},
      {"B, Select, Up, Down, Left", [](CPU_interpreter& c) { c.memory.controller = 0x6E; }, "",
       "buttons", "$6E B Select Up Down Left"},
      {"just strobed", [](CPU_interpreter& c) { Bus(c, 0x4016, 1); }, "", "shift",
       "7, next read: A"},
      {"two reads after a strobe",
       [](CPU_interpreter& c) {
         Bus(c, 0x4016, 1);
         // The values read are dropped; only the movement counts. The strobe sets the position to
         // 7 and two reads bring it to 5, which is Select.
         c.memory.ReadController();
         c.memory.ReadController();
       },
       "", "shift", "5, next read: Select"},
      {"at Right", [](CPU_interpreter& c) { c.memory.controllerShift = 0; }, "", "shift",
       "0, next read: Right"},
      {"past Right", [](CPU_interpreter& c) { c.memory.controllerShift = 255; }, "", "shift",
       "255, reads 0 until a $4016 write"},
      // Pad 2, read through $4017 and latched by the same $4016 write.
      {"pad 2 unplugged", [](CPU_interpreter&) {}, "", "pad 2 buttons", "$00 none"},
      {"pad 2 B, Left", [](CPU_interpreter& c) { c.memory.controller2 = 0x42; }, "",
       "pad 2 buttons", "$42 B Left"},
      {"pad 2 alone leaves pad 1", [](CPU_interpreter& c) { c.memory.controller2 = 0x42; }, "",
       "buttons", "$00 none"},
      {"pad 2 strobed, then read three times",
       [](CPU_interpreter& c) {
         Bus(c, 0x4016, 1);
         for (int i = 0; i < 3; ++i) c.memory.Read(0x4017, 2);
       },
       "", "pad 2 shift", "4, next read: Start"},
      {"pad 1 untouched by pad 2's reads",
       [](CPU_interpreter& c) {
         // The same strobe and reads as the case before, seen from the other side: pad 1 keeps its
         // own position, still 7, while pad 2's goes down to 4.
         Bus(c, 0x4016, 1);
         for (int i = 0; i < 3; ++i) c.memory.Read(0x4017, 2);
       },
       "", "shift", "7, next read: A"},
      {"pad 2 past Right", [](CPU_interpreter& c) { c.memory.controller2Shift = 200; }, "",
       "pad 2 shift", "200, reads 0 until a $4016 write"},
  };
  ExpectRows(cases, std::size(cases), Pad);
}

// Every board's own test ROM, run for some frames, then state that a careless read would lose:
// describing the chips leaves the whole console, board included, exactly as it was.
TEST(ChipRegisters, DescribingTheChipsChangesNothingOnAnyBoard) {
  for (const uint8_t number : inesfile::kBoards) {
    // Names the board in any failure below. The cast makes it print as a number, as an 8-bit value
    // would be printed as a character.
    SCOPED_TRACE(static_cast<int>(number));
    NES nes;
    const auto rom = testpaths::TestRomDir() / ("mapper" + std::to_string(number) + ".nes");
    // A fatal failure here, or in a frame, ends the whole test, so the boards after this one are
    // not tried.
    ASSERT_TRUE(nes.LoadROM(rom.string())) << rom;
    for (int frame = 0; frame < 8; ++frame) ASSERT_TRUE(nes.RunFrame());
    CPU_interpreter& cpu = *nes.console;
    cpu.ppu.vblank = true;  // a $2002 read would clear these two
    cpu.ppu.loopy_w = true;
    cpu.ppu.loopy_v = 0x2345;  // a $2007 read would move these two
    cpu.ppu.read_buffer = 0x5A;
    cpu.memory.controller = 0x81;
    cpu.memory.controllerShift = 3;  // a $4016 read would move it
    cpu.memory.controller2 = 0x42;
    cpu.memory.controller2Shift = 5;  // a $4017 read would move it
    nes.cpuCycles += 1000;            // board 69 would catch its counter up to this clock

    // Taken after the values above are planted and just before the view is built, so that any
    // difference can only come from building the view.
    const consolesnapshot::Snapshot before(cpu, nes.cpuCycles);
    const std::vector<ChipSection> sections = DescribeChips(cpu);
    // An empty string stands for no difference; the clock is compared along with the console.
    EXPECT_EQ(before.Difference(nes.console, nes.cpuCycles), "");

    // Fatal on a mismatch, because the lines below index the four sections.
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].title, "PPU");
    EXPECT_EQ(sections[1].title, "APU");
    EXPECT_EQ(sections[2].title, "Pad");
    EXPECT_EQ(sections[3].title, "Board");
    // The planted values must also show up in the rows, which proves that the view was built from
    // this console's state and did not pass by describing nothing.
    EXPECT_EQ(ValueOf(sections[0].rows, "  vblank"), "set");
    EXPECT_EQ(ValueOf(sections[2].rows, "shift"), "3, next read: Up");
    EXPECT_EQ(ValueOf(sections[2].rows, "pad 2 shift"), "5, next read: Select");
    const std::string board = ValueOf(sections[3].rows, "board");
    // The board row must begin with the board's number, followed by a space if more text comes
    // after it; for board 69 the part before the first space is "69". A missing row fails as well,
    // since "(no row)" is cut to "(no".
    EXPECT_EQ(board.substr(0, board.find(' ')), std::to_string(number)) << board;
  }
}
