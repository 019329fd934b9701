// Breakpoints, stepping and the trace on debug_target, a ROM of ours whose labels come from the
// debug file ld65 wrote beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "console/NES.h"
#include "debug/TraceLine.h"
#include "foundation/StringUtils.h"
#include "support/ChildProcess.h"
#include "support/ConsoleDiff.h"
#include "support/DebuggedNES.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

fs::path TargetRom() {
  return testpaths::TestRomDir() / "debug_target.nes";
}

uint16_t LabelAddress(const DebuggedNES& nes, const std::string& name) {
  const Label* label = nes.labels.Find(name);
  EXPECT_NE(label, nullptr) << name;
  return label != nullptr ? label->address : 0;
}

Breakpoint At(const DebuggedNES& nes, const std::string& name) {
  Breakpoint b;
  const Label* label = nes.labels.Find(name);
  EXPECT_NE(label, nullptr) << name;
  if (label != nullptr) {
    b.first = b.last = label->address;
    b.prgOffset = label->prgOffset;
    b.label = name;
  }
  return b;
}

Breakpoint Range(BreakKind kind, uint16_t first, uint16_t last, bool enabled = true) {
  Breakpoint b;
  b.kind = kind;
  b.first = first;
  b.last = last;
  b.enabled = enabled;
  return b;
}

// Runs frames until the debugger stops the console or `frames` whole frames have passed.
// Returns whether it stopped.
bool RunUntilStop(DebuggedNES& nes, int frames) {
  for (int done = 0; done < frames;) {
    EXPECT_TRUE(nes.RunFrame());
    if (nes.debugger.stop.reason != DebugStop::kNone) return true;
    if (!nes.frame.inProgress) ++done;
  }
  return false;
}

class DebuggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(nes.LoadROM(TargetRom().string()));
    ASSERT_FALSE(nes.labels.Empty());
  }
  DebuggedNES nes;
};

TEST_F(DebuggerTest, LabelsComeFromTheDebugFileWithTheirBanks) {
  // Both routines stand at $8000, in PRG units 0 and 1.
  const Label* bank0 = nes.labels.Find("in_bank0");
  const Label* bank1 = nes.labels.Find("in_bank1");
  ASSERT_NE(bank0, nullptr);
  ASSERT_NE(bank1, nullptr);
  EXPECT_EQ(bank0->address, 0x8000);
  EXPECT_EQ(bank1->address, 0x8000);
  EXPECT_EQ(bank0->prgOffset, 0x0000);
  EXPECT_EQ(bank1->prgOffset, 0x4000);
  // An equate for a register is a name too; the constants below $100 are not.
  ASSERT_NE(nes.labels.Find("PPUADDR"), nullptr);
  EXPECT_EQ(nes.labels.Find("PPUADDR")->address, 0x2006);
  // The label at $8000 is the one of the unit mapped there: unit 0 after power-on, unit 1 once
  // the program has selected it.
  const Memory& memory = nes.console->memory;
  ASSERT_NE(nes.labels.At(0x8000, memory), nullptr);
  EXPECT_EQ(nes.labels.At(0x8000, memory)->name, "in_bank0");
  ASSERT_TRUE(nes.RunFrame());
  ASSERT_TRUE(nes.RunFrame());
  ASSERT_TRUE(nes.RunFrame());
  ASSERT_NE(nes.labels.At(0x8000, memory), nullptr);
  EXPECT_EQ(nes.labels.At(0x8000, memory)->name, "in_bank1");
  EXPECT_EQ(nes.labels.At(LabelAddress(nes, "main_loop"), memory)->name, "main_loop");
  EXPECT_EQ(nes.labels.At(0x0001, memory)->name, "inner_count");  // zero page too
  EXPECT_EQ(nes.labels.At(0x0005, memory), nullptr);
}

// The label file has the same names and addresses, but no banks and no equates.
TEST_F(DebuggerTest, TheLabelFileGivesTheSameNames) {
  Labels lbl;
  ASSERT_TRUE(lbl.LoadLabelFile((testpaths::TestRomDir() / "debug_target.lbl").string()));
  for (const char* name : {"reset", "main_loop", "outer", "inner", "slow", "nmi", "nmi_count"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(lbl.Find(name), nullptr);
    EXPECT_EQ(lbl.Find(name)->address, LabelAddress(nes, name));
    EXPECT_EQ(lbl.Find(name)->prgOffset, -1);
  }
}

// A label file is a help, never a condition: missing, malformed or huge, the ROM loads.
TEST(DebuggerLabels, BadLabelFilesGetOneWarningAndNeverStopTheLoad) {
  const fs::path dir = MakeScratchDir("labels-bad");
  struct Case {
    const char* name;
    std::function<void(const fs::path& base)> write;  // writes base.dbg or base.lbl, or nothing
    const char* warning;                              // empty: no warning at all
  };
  const std::vector<Case> cases = {
      {"missing", [](const fs::path&) {}, ""},
      {"not_dbg",
       [](const fs::path& base) { std::ofstream(base.string() + ".dbg") << "hello\nworld\n"; },
       "not an ld65 debug file of version 2"},
      {"bad_value",
       [](const fs::path& base) {
         std::ofstream(base.string() + ".dbg")
             << "version\tmajor=2,minor=0\nsym\tid=0,name=\"x\",val=0xZZ,type=lab\n";
       },
       "line 2: a symbol value that is not a number"},
      {"bad_lbl",
       [](const fs::path& base) { std::ofstream(base.string() + ".lbl") << "al 00C000 .ok\nzz\n"; },
       "line 2 is not \"al ADDRESS .name\""},
      // Numbers are range-checked before any arithmetic: a file offset near 2^63 once overflowed
      // the sum that places a label in the PRG data.
      {"offset_overflow",
       [](const fs::path& base) {
         std::ofstream(base.string() + ".dbg")
             << "version\tmajor=2,minor=0\n"
                "seg\tid=0,name=\"CODE\",start=0x008000,size=0x10,type=ro,ooffs="
                "0x7FFFFFFFFFFFFFFF\n"
                "sym\tid=0,name=\"x\",val=0x9000,seg=0,type=lab\n";
       },
       "line 2: a bad file offset"},
      {"offset_out_of_the_prg_range",
       [](const fs::path& base) {
         std::ofstream(base.string() + ".dbg")
             << "version\tmajor=2,minor=0\n"
                "seg\tid=0,name=\"CODE\",start=0x008000,size=0x10,type=ro,ooffs=0x7FFFFFFF\n"
                "sym\tid=0,name=\"x\",val=0xFFFF,seg=0,type=lab\n";
       },
       "a label's place in the ROM is out of range"},
      {"value_past_64_bits",
       [](const fs::path& base) {
         std::ofstream(base.string() + ".dbg")
             << "version\tmajor=2,minor=0\nsym\tid=0,name=\"x\",val=0x10000000000000000,type=lab\n";
       },
       "line 2: a symbol value that is not a number"},
      {"signed_id",
       [](const fs::path& base) {
         std::ofstream(base.string() + ".dbg")
             << "version\tmajor=2,minor=0\nsym\tid=+1,name=\"x\",val=0x10,type=lab\n";
       },
       "line 2 has no id"},
      {"signed_lbl_address",
       [](const fs::path& base) { std::ofstream(base.string() + ".lbl") << "al +C000 .x\n"; },
       "line 1 is not \"al ADDRESS .name\""},
      {"lbl_address_past_64_bits",
       [](const fs::path& base) {
         std::ofstream(base.string() + ".lbl") << "al 1" << std::string(16, '0') << " .x\n";
       },
       "line 1 is not \"al ADDRESS .name\""},
      {"huge",
       [](const fs::path& base) {
         const fs::path path = base.string() + ".lbl";
         std::ofstream(path) << "al 00C000 .ok\n";
         fs::resize_file(path, Labels::kMaxFileBytes + 1);
       },
       "larger than 32 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = dir / c.name;
    fs::copy_file(TargetRom(), base.string() + ".nes");
    c.write(base);
    DebuggedNES nes;
    testlog::LogCapture log;
    EXPECT_TRUE(nes.LoadROM(base.string() + ".nes"));
    EXPECT_TRUE(nes.labels.Empty());
    const std::string text = log.Text();
    if (*c.warning == '\0') {
      EXPECT_EQ(text.find("WARNING"), std::string::npos) << text;
    } else {
      EXPECT_NE(text.find(std::string("ignored: ") + c.warning), std::string::npos) << text;
      EXPECT_EQ(text.find("[WARNING]"), text.rfind("[WARNING]")) << "one warning only";
    }
  }
}

// Lines of any length are walked once without keeping what the readers do not use (a symbol's
// reference list before its value, millions of fields of a hostile file), and names longer than
// 255 bytes are cut: labels cost memory and time in proportion to the file, and every name fits a
// line of the views.
TEST(DebuggerLabels, LongLinesAreReadInOnePassAndLongNamesAreCut) {
  const fs::path dir = MakeScratchDir("labels-long");
  const std::string longName(400 * 1024, 'n');
  {
    std::ofstream dbg(dir / "game.dbg");
    dbg << "version\tmajor=2,minor=0\n";
    dbg << "sym\tid=0,name=\"busy\",ref=";
    for (int i = 0; i < 1000000; ++i) dbg << i << '+';
    dbg << "0";
    for (int i = 0; i < 200000; ++i) dbg << ",x" << i << "=1";
    dbg << ",val=0xC123,type=lab\n";
    for (int i = 0; i < 8; ++i)
      dbg << "sym\tid=" << i + 1 << ",name=\"" << longName << i << "\",val=0x" << std::hex
          << 0x0300 + i << std::dec << ",type=lab\n";
  }
  {
    std::ofstream lbl(dir / "game.lbl");
    lbl << "al 00C000 ." << longName << "\nal 00C001 .short\n";
  }
  Labels labels;
  ASSERT_TRUE(labels.LoadDebugFile((dir / "game.dbg").string()));
  ASSERT_EQ(labels.Size(), 9u);
  ASSERT_NE(labels.Find("busy"), nullptr);
  EXPECT_EQ(labels.Find("busy")->address, 0xC123);
  const std::string cut(Labels::kMaxNameBytes, 'n');
  ASSERT_NE(labels.Find(cut), nullptr);
  EXPECT_EQ(labels.Find(cut)->address, 0x0300);  // the first of the names that are cut alike

  ASSERT_TRUE(labels.LoadLabelFile((dir / "game.lbl").string()));
  ASSERT_EQ(labels.Size(), 2u);
  ASSERT_NE(labels.Find(cut), nullptr);
  EXPECT_EQ(labels.Find(cut)->address, 0xC000);
  ASSERT_NE(labels.Find("short"), nullptr);
}

struct BreakCase {
  const char* name;
  std::function<Breakpoint(const DebuggedNES&)> make;
  uint8_t pad;
  bool stops;
  std::function<void(const DebuggedNES&)> check;
};

class BreakpointKindTest : public ::testing::TestWithParam<std::tuple<BreakCase, SchedulerMode>> {};

TEST_P(BreakpointKindTest, StopsWhereItShouldAndNowhereElse) {
  const auto& [c, mode] = GetParam();
  DebuggedNES nes;
  nes.scheduler = mode;
  ASSERT_TRUE(nes.LoadROM(TargetRom().string()));
  nes.console->memory.controller = c.pad;
  nes.debugger.breakpoints.push_back(c.make(nes));
  nes.debugger.Changed();
  const bool stopped = RunUntilStop(nes, 12);
  ASSERT_EQ(stopped, c.stops) << nes.debugger.stop.Describe();
  if (!stopped) return;
  EXPECT_EQ(nes.debugger.stop.reason, DebugStop::kBreakpoint);
  EXPECT_TRUE(nes.frame.inProgress);
  // The PPU has caught up with the CPU for the views.
  EXPECT_EQ(nes.console->memory.ppuDebt, 0u);
  if (c.check) c.check(nes);
}

const BreakCase kBreakCases[] = {
    {"execute_at_a_label", [](const DebuggedNES& nes) { return At(nes, "after_inner"); }, 0, true,
     [](const DebuggedNES& nes) {
       EXPECT_EQ(nes.console->PC, LabelAddress(nes, "after_inner"));
       EXPECT_EQ(nes.debugger.stop.Describe(),
                 FormatString("Break: execute $%04X", LabelAddress(nes, "after_inner")));
       EXPECT_EQ(nes.console->memory.ram[1], 1);  // inner_count: inner ran once, inx not yet
     }},
    {"write_to_a_ppu_register",
     [](const DebuggedNES&) { return Range(BreakKind::Write, 0x2006, 0x2006); }, 0, true,
     [](const DebuggedNES& nes) {
       const DebugStop& stop = nes.debugger.stop;
       EXPECT_EQ(stop.kind, BreakKind::Write);
       EXPECT_EQ(stop.value, 0x21);
       // Right after the STA: PC is on the next instruction, the stop names the STA.
       EXPECT_EQ(nes.console->PC, static_cast<uint16_t>(stop.pc + 3));
       EXPECT_EQ(stop.Describe(), FormatString("Break: write $2006 = $21 at $%04X", stop.pc));
       EXPECT_EQ(nes.console->ppu.loopy_t >> 8 & 0x3F, 0x21);
     }},
    {"read_of_the_pad_port",
     [](const DebuggedNES&) { return Range(BreakKind::Read, 0x4016, 0x4016); },
     0x80,  // A held: the first read gives 1
     true,
     [](const DebuggedNES& nes) {
       EXPECT_EQ(nes.debugger.stop.kind, BreakKind::Read);
       EXPECT_EQ(nes.debugger.stop.value, 0x01);
       EXPECT_EQ(nes.console->A, 0x01);
     }},
    {"range_of_ppu_registers_written",
     [](const DebuggedNES&) { return Range(BreakKind::Write, 0x2000, 0x2007); }, 0, true,
     [](const DebuggedNES& nes) {
       // The first write in the range is the reset code's PPUCTRL = 0.
       EXPECT_EQ(nes.debugger.stop.address, 0x2000);
       EXPECT_EQ(nes.debugger.stop.value, 0x00);
     }},
    {"read_of_ppu_status",
     [](const DebuggedNES&) { return Range(BreakKind::Read, 0x2002, 0x2002); }, 0, true,
     [](const DebuggedNES& nes) { EXPECT_EQ(nes.debugger.stop.address, 0x2002); }},
    {"disabled_entry_is_ignored",
     [](const DebuggedNES& nes) {
       Breakpoint b = At(nes, "main_loop");
       b.enabled = false;
       return b;
     },
     0, false, nullptr},
    {"bank_never_mapped_does_not_fire", [](const DebuggedNES& nes) { return At(nes, "in_bank0"); },
     0, false, nullptr},
    {"bank_mapped_fires", [](const DebuggedNES& nes) { return At(nes, "in_bank1"); }, 0, true,
     [](const DebuggedNES& nes) {
       EXPECT_EQ(nes.console->PC, 0x8000);
       EXPECT_EQ(nes.console->memory.Peek(0x8001), 0xB1);  // LDA #$B1 of unit 1
     }},
};

INSTANTIATE_TEST_SUITE_P(
    Kinds, BreakpointKindTest,
    ::testing::Combine(::testing::ValuesIn(kBreakCases),
                       ::testing::Values(SchedulerMode::CatchUp, SchedulerMode::Reference)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == SchedulerMode::CatchUp ? "_CatchUp" : "_Reference");
    });

// Stops the console at the first execution of `label`, then removes every breakpoint.
void StopAt(DebuggedNES& nes, const std::string& label) {
  nes.debugger.breakpoints = {At(nes, label)};
  nes.debugger.Changed();
  ASSERT_TRUE(RunUntilStop(nes, 10)) << label;
  ASSERT_EQ(nes.console->PC, LabelAddress(nes, label));
  nes.debugger.breakpoints.clear();
  nes.debugger.Changed();
}

TEST_F(DebuggerTest, StepOverRunsANestedSubroutineWhole) {
  StopAt(nes, "main_loop");  // at JSR outer
  const uint8_t sp = nes.console->SP;
  const uint8_t inner = nes.console->memory.ram[1];
  const uint8_t x = nes.console->X;
  nes.debugger.StepOver(*nes.console);
  ASSERT_TRUE(RunUntilStop(nes, 2));
  EXPECT_EQ(nes.debugger.stop.reason, DebugStop::kStepDone);
  EXPECT_EQ(nes.console->PC, LabelAddress(nes, "main_loop") + 3);
  EXPECT_EQ(nes.console->SP, sp);
  EXPECT_EQ(nes.console->memory.ram[1], static_cast<uint8_t>(inner + 1));
  EXPECT_EQ(nes.console->X, static_cast<uint8_t>(x + 1));
  // Over an instruction that is no call: exactly that one.
  const uint16_t pc = nes.console->PC;
  nes.debugger.StepOver(*nes.console);
  ASSERT_TRUE(RunUntilStop(nes, 1));
  EXPECT_EQ(nes.console->PC, pc + 2);  // LDA #$21
  EXPECT_FALSE(nes.debugger.Active());
}

TEST_F(DebuggerTest, StepOutReturnsFromTheCurrentSubroutineOnly) {
  StopAt(nes, "inner");  // called from outer, called from main_loop
  {
    std::string why;
    nes.debugger.StepOut(*nes.console, why);
  }
  ASSERT_TRUE(RunUntilStop(nes, 1));
  EXPECT_EQ(nes.console->PC, LabelAddress(nes, "after_inner"));
  {
    std::string why;
    nes.debugger.StepOut(*nes.console, why);
  }
  ASSERT_TRUE(RunUntilStop(nes, 1));
  EXPECT_EQ(nes.console->PC, LabelAddress(nes, "main_loop") + 3);
}

// The NMI arrives while the stepped-over subroutine runs: its handler runs too, and the step
// ends after the JSR all the same.
TEST_F(DebuggerTest, StepOverWithAnInterruptArrivingInside) {
  StopAt(nes, "main_loop");
  const uint16_t callSlow = LabelAddress(nes, "after_slow") - 3;
  nes.debugger.breakpoints = {Range(BreakKind::Execute, callSlow, callSlow)};
  nes.debugger.Changed();
  ASSERT_TRUE(RunUntilStop(nes, 2));
  nes.debugger.breakpoints.clear();
  nes.debugger.Changed();
  bool sawNmi = false;
  for (int attempt = 0; attempt < 6 && !sawNmi; ++attempt) {
    ASSERT_EQ(nes.console->PC, callSlow);
    const uint8_t nmis = nes.console->memory.ram[0];
    const uint8_t sp = nes.console->SP;
    nes.debugger.StepOver(*nes.console);
    ASSERT_TRUE(RunUntilStop(nes, 2));
    EXPECT_EQ(nes.console->PC, LabelAddress(nes, "after_slow"));
    EXPECT_EQ(nes.console->SP, sp);
    sawNmi = nes.console->memory.ram[0] != nmis;
    // The next call of slow.
    nes.debugger.breakpoints = {Range(BreakKind::Execute, callSlow, callSlow)};
    nes.debugger.Changed();
    ASSERT_TRUE(RunUntilStop(nes, 2));
    nes.debugger.breakpoints.clear();
    nes.debugger.Changed();
  }
  EXPECT_TRUE(sawNmi) << "no step over had an NMI inside; the test ROM's timing changed";
}

TEST_F(DebuggerTest, NextFrameRunsToTheStartOfVerticalBlank) {
  StopAt(nes, "slow");
  ASSERT_TRUE(nes.frame.inProgress);
  ASSERT_TRUE(nes.RunFrame());
  EXPECT_FALSE(nes.frame.inProgress);
  EXPECT_EQ(nes.debugger.stop.reason, DebugStop::kNone);
  EXPECT_TRUE(nes.console->ppu.scanline == 241 || nes.console->ppu.scanline == 240)
      << nes.console->ppu.scanline;
}

// A frame stopped anywhere and resumed comes out exactly as an uninterrupted one: registers,
// memory, PPU, APU, board and picture, under both schedulers.
// Runs `frames` frames on both, the stopped one resumed after every stop, and compares them after
// each frame. Returns the number of stops.
int CompareStoppedWithPlain(NES& plain, DebuggedNES& stopped, int frames) {
  int stops = 0;
  for (int frame = 0; frame < frames; ++frame) {
    plain.console->memory.controller = stopped.console->memory.controller =
        static_cast<uint8_t>(frame * 37);
    EXPECT_TRUE(plain.RunFrame());
    do {
      EXPECT_TRUE(stopped.RunFrame());
      if (stopped.frame.inProgress) ++stops;
      if (stops >= 400000) return stops;
    } while (stopped.frame.inProgress);
    const std::string difference = consolediff::FirstDifference(plain, stopped);
    EXPECT_EQ(difference, "") << "frame " << frame;
    if (!difference.empty()) return stops;
    std::memset(plain.console->ppu.frame_buffer, 63, sizeof plain.console->ppu.frame_buffer);
    std::memset(stopped.console->ppu.frame_buffer, 63, sizeof stopped.console->ppu.frame_buffer);
  }
  return stops;
}

TEST(DebuggerEquivalence, FramesStoppedMidwayEqualUninterruptedOnes) {
  for (const SchedulerMode mode : {SchedulerMode::CatchUp, SchedulerMode::Reference}) {
    for (int variant = 0; variant < 3; ++variant) {
      SCOPED_TRACE(std::to_string(static_cast<int>(mode)) + "/" + std::to_string(variant));
      NES plain;
      DebuggedNES stopped;
      plain.scheduler = stopped.scheduler = mode;
      ASSERT_TRUE(plain.LoadROM(TargetRom().string()));
      ASSERT_TRUE(stopped.LoadROM(TargetRom().string()));
      Debugger& d = stopped.debugger;
      if (variant == 0) d.breakpoints = {At(stopped, "in_bank1"), At(stopped, "nmi")};
      if (variant == 1) d.breakpoints = {Range(BreakKind::Write, 0x2006, 0x2006)};
      if (variant == 2) d.breakpoints = {Range(BreakKind::Read, 0x0000, 0x07FF)};
      d.Changed();
      EXPECT_GT(CompareStoppedWithPlain(plain, stopped, 8), 8);
    }
  }
}

// The same on our ROMs that draw, scroll, split the screen on sprite 0, and raise board 4's
// interrupt: a stop at every access to work RAM or the PPU, thousands of points in each frame.
TEST(DebuggerEquivalence, OurRomsStoppedEverywhereEqualUninterruptedRuns) {
  for (const char* rom : {"render_scene", "sprite_stress", "mapper4", "mapper1"}) {
    SCOPED_TRACE(rom);
    NES plain;
    DebuggedNES stopped;
    const std::string path = (testpaths::TestRomDir() / (std::string(rom) + ".nes")).string();
    ASSERT_TRUE(plain.LoadROM(path));
    ASSERT_TRUE(stopped.LoadROM(path));
    stopped.debugger.breakpoints = {Range(BreakKind::Read, 0x0000, 0x3FFF),
                                    Range(BreakKind::Write, 0x2000, 0x2007)};
    stopped.debugger.Changed();
    EXPECT_GT(CompareStoppedWithPlain(plain, stopped, 6), 100);
  }
}

// The trace writes the runner's lines for the same instructions, and stops at its size limit.
TEST(DebuggerTrace, LinesEqualTheRunnersAndTheFileStopsAtItsLimit) {
  const fs::path dir = MakeScratchDir("debugger-trace");
  DebuggedNES traced;
  NES hooked;
  ASSERT_TRUE(traced.LoadROM(TargetRom().string()));
  ASSERT_TRUE(hooked.LoadROM(TargetRom().string()));
  ASSERT_TRUE(traced.debugger.StartTrace((dir / "trace.txt").string()));
  FILE* runner = std::fopen((dir / "runner.txt").string().c_str(), "w");
  ASSERT_NE(runner, nullptr);
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(traced.RunFrame());
    ASSERT_TRUE(hooked.RunFrame(
        [](void* out, const NES& nes) {
          WriteTraceLine(static_cast<FILE*>(out), *nes.console, nes.cpuCycles);
          return true;
        },
        runner));
  }
  traced.debugger.StopTrace();
  std::fclose(runner);
  const std::string trace = ReadTextFile(dir / "trace.txt");
  EXPECT_GT(trace.size(), 10000u);
  EXPECT_EQ(trace, ReadTextFile(dir / "runner.txt"));

  testlog::LogCapture log;
  ASSERT_TRUE(traced.debugger.StartTrace((dir / "small.txt").string(), 1000));
  for (int frame = 0; frame < 2; ++frame) ASSERT_TRUE(traced.RunFrame());
  EXPECT_FALSE(traced.debugger.Tracing());
  const uintmax_t size = fs::file_size(dir / "small.txt");
  EXPECT_GE(size, 1000u);
  EXPECT_LT(size, 1100u);
  EXPECT_EQ(log.Count("WARNING", "Trace: " + (dir / "small.txt").string() +
                                     " reached its limit of 1000 bytes and was stopped"),
            1)
      << log.Text();
}

// A new trace never erases an earlier one: it goes to the next free numbered name, and the log
// says where. A trace that ends by itself says why until the next one starts.
TEST(DebuggerTrace, ANewTraceGoesToTheNextFreeNameAndAnEndSaysWhy) {
  const fs::path dir = MakeScratchDir("debugger-trace-names");
  DebuggedNES nes;
  ASSERT_TRUE(nes.LoadROM(TargetRom().string()));
  struct Case {
    std::string asked, written;
  };
  const std::string base = (dir / "trace.txt").string();
  const Case cases[] = {{base, base},
                        {base, (dir / "trace-2.txt").string()},
                        {base, (dir / "trace-3.txt").string()},
                        {(dir / "plain").string(), (dir / "plain").string()},
                        {(dir / "plain").string(), (dir / "plain-2").string()}};
  std::vector<std::string> contents;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    testlog::LogCapture log;
    ASSERT_TRUE(nes.debugger.StartTrace(c.asked));
    EXPECT_EQ(nes.debugger.TracePath(), c.written);
    ASSERT_TRUE(nes.RunFrame());
    EXPECT_TRUE(nes.debugger.StopTrace());
    contents.push_back(ReadTextFile(c.written));
    EXPECT_GT(contents.back().size(), 1000u);
    if (c.asked != c.written) {
      EXPECT_EQ(log.Count("INFO", "Trace: " + c.asked + " exists; writing every instruction to " +
                                      c.written),
                1)
          << log.Text();
    }
  }
  // Each file still holds its own frame.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ReadTextFile(cases[i].written), contents[i]);
  EXPECT_NE(contents[0], contents[1]);
  EXPECT_EQ(nes.debugger.TraceEnds(), 0u);
  EXPECT_EQ(nes.debugger.TraceEnd(), "");

  ASSERT_TRUE(nes.debugger.StartTrace((dir / "limited.txt").string(), 2000));
  ASSERT_TRUE(nes.RunFrame());
  EXPECT_FALSE(nes.debugger.Tracing());
  EXPECT_EQ(nes.debugger.TraceEnds(), 1u);
  EXPECT_EQ(nes.debugger.TraceEnd(), "Trace stopped: " + (dir / "limited.txt").string() +
                                         " reached its limit of 2000 bytes");
  // The next trace starts with a clean slate.
  ASSERT_TRUE(nes.debugger.StartTrace((dir / "limited.txt").string()));
  EXPECT_EQ(nes.debugger.TraceEnd(), "");
  EXPECT_TRUE(nes.debugger.StopTrace());
}

// A trace whose writes fail (here the file size limit a full disk would set) stops at once with an
// ERROR that names the file and the system's reason; it does not claim to have reached its limit.
TEST(DebuggerTrace, AFailedWriteStopsTheTraceWithAnErrorAndTheReason) {
  const fs::path dir = MakeScratchDir("debugger-trace-full");
  const std::string path = (dir / "trace.txt").string();
  const int code = RunInChild(dir, [&path] {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    const rlimit limit{16384, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::exit(10);
    DebuggedNES nes;
    if (!nes.LoadROM(TargetRom().string())) std::exit(11);
    if (!nes.debugger.StartTrace(path)) std::exit(12);
    for (int frame = 0; frame < 3; ++frame) nes.RunFrame();
    if (nes.debugger.Tracing()) std::exit(13);
    if (nes.debugger.TraceEnd() != "Trace stopped: cannot write " + path + ": File too large")
      std::exit(14);
    std::exit(0);
  });
  ASSERT_EQ(code, 0);
  const std::string out = ReadTextFile(dir / "stdout.txt");
  EXPECT_NE(out.find("[ERROR]\tTrace: cannot write " + path + ": File too large\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("reached its limit"), std::string::npos) << out;
}

}  // namespace

namespace {

// What the Breakpoints window and --until-pc accept, against debug_target's labels.
TEST_F(DebuggerTest, BreakpointEntriesAreParsedOrRefusedWithAReason) {
  const uint16_t reset = LabelAddress(nes, "reset");
  const uint16_t mainLoop = LabelAddress(nes, "main_loop");
  struct Case {
    const char* text;
    bool ok;
    BreakKind kind;
    uint16_t first, last;
    const char* described;  // or the error
  };
  const std::string resetText = FormatString("x:$%04X reset", reset);
  const std::string rangeText = FormatString("x:$%04X-$%04X", reset, mainLoop);
  const Case cases[] = {
      {"C000", true, BreakKind::Execute, 0xC000, 0xC000, "x:$C000"},
      {"  $c0a4 ", true, BreakKind::Execute, 0xC0A4, 0xC0A4, "x:$C0A4"},
      {"x:0x8000", true, BreakKind::Execute, 0x8000, 0x8000, "x:$8000"},
      {"reset", true, BreakKind::Execute, reset, reset, resetText.c_str()},
      {"r:2000-2007", true, BreakKind::Read, 0x2000, 0x2007, "r:$2000-$2007"},
      {"W: PPUADDR", true, BreakKind::Write, 0x2006, 0x2006, "w:$2006 PPUADDR"},
      {"reset-main_loop", true, BreakKind::Execute, reset, mainLoop, rangeText.c_str()},
      {"q:1234", false, BreakKind::Execute, 0, 0, "the kind is x:, r: or w:"},
      {"", false, BreakKind::Execute, 0, 0, "an address or a label, please"},
      {"w:", false, BreakKind::Execute, 0, 0, "an address or a label, please"},
      {"2007-2000", false, BreakKind::Execute, 0, 0,
       "a range goes from the lower address to the higher"},
      {"12345", false, BreakKind::Execute, 0, 0,
       "\"12345\" is out of range: addresses go from $0000 to $FFFF"},
      {"x:10000", false, BreakKind::Execute, 0, 0,
       "\"10000\" is out of range: addresses go from $0000 to $FFFF"},
      {"r:2000-$1FFFFFFFFFFFFFFFFFFFF", false, BreakKind::Execute, 0, 0,
       "\"$1FFFFFFFFFFFFFFFFFFFF\" is out of range: addresses go from $0000 to $FFFF"},
      {"x:00C000", true, BreakKind::Execute, 0xC000, 0xC000, "x:$C000"},
      {"x:C0G0", false, BreakKind::Execute, 0, 0,
       "\"C0G0\" is neither a hexadecimal address nor a label"},
      // Hardware registers by name where the ROM has no label of that name.
      {"w:OAMDMA", true, BreakKind::Write, 0x4014, 0x4014, "w:$4014 OAMDMA"},
      {"r:JOY1-JOY2", true, BreakKind::Read, 0x4016, 0x4017, "r:$4016-$4017"},
      // Conditions: kept as typed, a "-" in them is no range, mistakes have their column.
      {"w:PPUADDR if value == $21", true, BreakKind::Write, 0x2006, 0x2006,
       "w:$2006 PPUADDR if value == $21"},
      {"x:main_loop-reset if X - 1 > 2", false, BreakKind::Execute, 0, 0,
       "a range goes from the lower address to the higher"},
      {"r:2000-2007 if address - $2000 == 2", true, BreakKind::Read, 0x2000, 0x2007,
       "r:$2000-$2007 if address - $2000 == 2"},
      {"x:C000 if A ==", false, BreakKind::Execute, 0, 0, "column 13: operator '==' has no"},
      {"x:C000 if nosuchname", false, BreakKind::Execute, 0, 0, "column 11: unknown name"},
      {"r:2000-", false, BreakKind::Execute, 0, 0,
       "\"\" is neither a hexadecimal address nor a label"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Breakpoint b;
    std::string error;
    ASSERT_EQ(ParseBreakpoint(c.text, nes.labels, b, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_EQ(error.substr(0, std::strlen(c.described)), c.described);
      continue;
    }
    EXPECT_EQ(b.kind, c.kind);
    EXPECT_EQ(b.first, c.first);
    EXPECT_EQ(b.last, c.last);
    EXPECT_TRUE(b.enabled);
    EXPECT_EQ(DescribeBreakpoint(b), c.described);
  }
}

// The accesses read back from an instruction, for the kinds of bus traffic a program makes.
TEST_F(DebuggerTest, AccessesOfAnInstructionAreDecodedWithTheirValues) {
  CPU_interpreter& cpu = *nes.console;
  struct Case {
    const char* name;
    std::vector<uint8_t> code;  // placed in RAM at $0300
    std::vector<BusAccess> expected;
  };
  const Case cases[] = {
      {"STA abs", {0x8D, 0x06, 0x20}, {{0x2006, 0x5A, true}}},
      {"LDA (zp),Y",
       {0xB1, 0x10},
       {{0x0010, 0x00, false}, {0x0011, 0x04, false}, {0x0402, 0x77, false}}},
      {"INC zp", {0xE6, 0x20}, {{0x0020, 0x41, false}, {0x0020, 0x42, true}}},
      {"PHA", {0x48}, {{0x01F0, 0x5A, true}}},
      {"JSR", {0x20, 0x00, 0x04}, {{0x01F0, 0x03, true}, {0x01EF, 0x02, true}}},
      {"JMP abs", {0x4C, 0x00, 0x04}, {}},
      // Sprite DMA is the write to $4014 alone: the copy of the page that follows is not the
      // program's access.
      {"STA $4014", {0x8D, 0x14, 0x40}, {{0x4014, 0x5A, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cpu.PC = 0x0300;
    cpu.A = 0x5A;
    cpu.Y = 0x02;
    cpu.SP = 0xF0;
    cpu.memory.ram[0x10] = 0x00;
    cpu.memory.ram[0x11] = 0x04;
    cpu.memory.ram[0x402] = 0x77;
    cpu.memory.ram[0x20] = 0x41;
    for (size_t i = 0; i < c.code.size(); ++i) cpu.memory.ram[0x300 + i] = c.code[i];
    const InstructionStart start = CaptureStart(cpu);
    ASSERT_GT(cpu.Step(), 0);
    BusAccess out[kMaxAccesses];
    const int n = DecodeAccesses(start, cpu, out);
    ASSERT_EQ(n, static_cast<int>(c.expected.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(out[i].address, c.expected[i].address) << i;
      EXPECT_EQ(out[i].value, c.expected[i].value) << i;
      EXPECT_EQ(out[i].write, c.expected[i].write) << i;
    }
  }
}

}  // namespace

namespace {

// The demo ROM's CHR data is a segment of its own at $0000: its labels are not CPU addresses, so
// the zero-page variable there keeps its name.
TEST(DebuggerLabels, LabelsOfTheHeaderAndCharacterDataAreNotCpuAddresses) {
  DebuggedNES nes;
  ASSERT_TRUE(nes.LoadROM((testpaths::OutputDir() / "rom" / "velmora_demo.nes").string()));
  ASSERT_FALSE(nes.labels.Empty());
  EXPECT_EQ(nes.labels.Find("chr_start"), nullptr);
  ASSERT_NE(nes.labels.At(0x0000, nes.console->memory), nullptr);
  EXPECT_EQ(nes.labels.At(0x0000, nes.console->memory)->name, "frames");
  ASSERT_NE(nes.labels.Find("main_loop"), nullptr);
}

}  // namespace
