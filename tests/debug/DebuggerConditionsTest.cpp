// Conditions and hit counts, the call stack, watches, the exact stepping commands and the rule
// for how long breakpoints live, on debug_target (a ROM of ours with its ld65 labels beside it).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringUtils.h"
#include "support/ConsoleDiff.h"
#include "support/CpuHarness.h"
#include "support/DebuggedNES.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

namespace {

std::string Rom(const char* name) {
  return (testpaths::TestRomDir() / name).string();
}

uint16_t Address(const DebuggedNES& nes, const std::string& label) {
  const Label* found = nes.labels.Find(label);
  EXPECT_NE(found, nullptr) << label;
  return found != nullptr ? found->address : 0;
}

uint8_t Byte(const DebuggedNES& nes, const std::string& label) {
  return nes.console->memory.Peek(Address(nes, label));
}

// Frames until the debugger stops the console; false when `frames` frames ended first.
bool RunUntilStop(DebuggedNES& nes, int frames) {
  while (frames > 0) {
    EXPECT_TRUE(nes.RunFrame());
    if (nes.debugger.stop.reason != DebugStop::kNone) return true;
    if (!nes.frame.inProgress) --frames;
  }
  return false;
}

const SchedulerMode kModes[] = {SchedulerMode::CatchUp, SchedulerMode::Reference};

// Each condition stops where it holds and nowhere else, counts its hits, and stops at the same
// cycle under both schedulers.
TEST(DebuggerConditions, StopWhereTheyHoldWithHitCountsUnderBothSchedulers) {
  struct Case {
    const char* text;
    std::function<void(const DebuggedNES&)> check;  // at the first stop
    bool holdsAgain;                                // later in the run
  };
  const Case cases[] = {
      {"x:nmi if [nmi_count] == 3",
       [](const DebuggedNES& nes) {
         EXPECT_EQ(nes.console->PC, Address(nes, "nmi"));
         EXPECT_EQ(Byte(nes, "nmi_count"), 3);
       },
       false},
      {"w:PPUADDR if value == $21 && [loop_count] == 2",
       [](const DebuggedNES& nes) {
         EXPECT_EQ(nes.debugger.stop.value, 0x21);
         EXPECT_EQ(Byte(nes, "loop_count"), 2);
       },
       false},
      {"w:loop_count if value % 4 == 3",
       [](const DebuggedNES& nes) { EXPECT_EQ(Byte(nes, "loop_count"), 3); }, true},
      {"r:JOYPAD1 if address == JOY1 && value == A",
       [](const DebuggedNES& nes) { EXPECT_EQ(nes.debugger.stop.address, 0x4016); }, true},
      // The PPU's place as the reference scheduler has it, whatever the catch-up one owes.
      {"x:after_slow if scanline >= 200 || scanline < 0",
       [](const DebuggedNES& nes) {
         const int line = nes.console->ppu.scanline;
         EXPECT_TRUE(line >= 200 || line < 0) << line;
       },
       true},
      {"x:main_loop if frame >= 4 && {$FFFA} == nmi",
       [](const DebuggedNES& nes) { EXPECT_GE(nes.framesRun, 4u); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint64_t stopCycles[2] = {};
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE(m);
      DebuggedNES nes;
      nes.scheduler = kModes[m];
      ASSERT_TRUE(nes.LoadROM(Rom("debug_target.nes")));
      std::string message;
      ASSERT_TRUE(nes.debugger.Add(c.text, message)) << message;
      ASSERT_TRUE(RunUntilStop(nes, 20));
      EXPECT_EQ(nes.debugger.stop.reason, DebugStop::kBreakpoint);
      EXPECT_EQ(nes.debugger.breakpoints[0].hits, 1u);
      c.check(nes);
      stopCycles[m] = nes.cpuCycles;
      EXPECT_EQ(RunUntilStop(nes, 20), c.holdsAgain);
      EXPECT_EQ(nes.debugger.breakpoints[0].hits, c.holdsAgain ? 2u : 1u);
    }
    EXPECT_EQ(stopCycles[0], stopCycles[1]);
  }
  // A condition that never holds never stops and counts nothing.
  DebuggedNES nes;
  ASSERT_TRUE(nes.LoadROM(Rom("debug_target.nes")));
  std::string message;
  ASSERT_TRUE(nes.debugger.Add("x:main_loop if A == 1 && A == 2", message));
  EXPECT_FALSE(RunUntilStop(nes, 5));
  EXPECT_EQ(nes.debugger.breakpoints[0].hits, 0u);
}

TEST(DebuggerConditions, DuplicatesAreRefusedAndTheSamePlaceWithAnotherConditionIsNot) {
  DebuggedNES nes;
  ASSERT_TRUE(nes.LoadROM(Rom("debug_target.nes")));
  std::string message;
  ASSERT_TRUE(nes.debugger.Add("main_loop", message));
  EXPECT_FALSE(nes.debugger.Add("x: main_loop", message));
  EXPECT_EQ(message,
            FormatString("x:$%04X main_loop is already in the list", Address(nes, "main_loop")));
  // By address it is another breakpoint: one for any bank, not only main_loop's.
  EXPECT_TRUE(nes.debugger.Add(FormatString("x:%04X", Address(nes, "main_loop")), message));
  EXPECT_TRUE(nes.debugger.Add("main_loop if A == 0", message));
  EXPECT_FALSE(nes.debugger.Add("  main_loop   if A == 0 ", message));
  EXPECT_EQ(nes.debugger.breakpoints.size(), 3u);
}

// Breakpoints belong to the ROM file: kept (typed again) when it is loaded again, dropped with
// an INFO line when another file is loaded.
TEST(DebuggerConditions, BreakpointsAndWatchesLiveAsLongAsTheirRomFile) {
  DebuggedNES nes;
  ASSERT_TRUE(nes.LoadROM(Rom("debug_target.nes")));
  std::string message;
  ASSERT_TRUE(nes.debugger.Add("x:nmi if [nmi_count] > 1", message));
  ASSERT_TRUE(nes.debugger.AddWatch("nmi_count", message));
  ASSERT_TRUE(RunUntilStop(nes, 10));
  testlog::LogCapture log;
  ASSERT_TRUE(nes.LoadROM(Rom("../test-roms/debug_target.nes")));
  EXPECT_EQ(log.Count("INFO", "Kept 1 breakpoints and 1 watches of the same ROM"), 1) << log.Text();
  ASSERT_EQ(nes.debugger.breakpoints.size(), 1u);
  EXPECT_EQ(nes.debugger.breakpoints[0].hits, 0u);
  EXPECT_EQ(nes.debugger.stop.reason, DebugStop::kNone);
  ASSERT_TRUE(RunUntilStop(nes, 10));
  EXPECT_EQ(nes.console->PC, Address(nes, "nmi"));

  ASSERT_TRUE(nes.LoadROM(Rom("render_scene.nes")));
  EXPECT_EQ(log.Count("INFO", "Breakpoints and watches dropped: they belong to another ROM"), 1);
  EXPECT_TRUE(nes.debugger.breakpoints.empty());
  EXPECT_TRUE(nes.debugger.watches.empty());
  EXPECT_FALSE(nes.debugger.Active());
}

TEST(DebuggerWatches, ShowBytesWordsAndExpressionsAndMarkChanges) {
  DebuggedNES nes;
  ASSERT_TRUE(nes.LoadROM(Rom("debug_target.nes")));
  std::string error;
  for (const char* text : {"nmi_count", "{$FFFA}", "[nmi_count] * 2 - 1000", "nmi"}) {
    ASSERT_TRUE(nes.debugger.AddWatch(text, error)) << text << ": " << error;
  }
  EXPECT_FALSE(nes.debugger.AddWatch("nmi_count +", error));
  EXPECT_EQ(error.rfind("column 11: ", 0), 0u) << error;
  EXPECT_EQ(nes.debugger.watches.size(), 4u);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(nes.RunFrame());
  nes.debugger.RefreshWatches(nes);
  const uint8_t count = Byte(nes, "nmi_count");
  const uint16_t nmi = Address(nes, "nmi");
  const std::vector<Watch>& w = nes.debugger.watches;
  EXPECT_EQ(Debugger::DescribeWatch(w[0]), FormatString("nmi_count = $%02X (%d)", count, count));
  EXPECT_EQ(Debugger::DescribeWatch(w[1]), FormatString("{$FFFA} = $%04X (%d)", nmi, nmi));
  EXPECT_EQ(Debugger::DescribeWatch(w[2]), FormatString("[nmi_count] * 2 - 1000 = -$%04X (%d)",
                                                        1000 - count * 2, count * 2 - 1000));
  // A label alone is the byte at it; "nmi" stands in code, where its byte is the opcode INC.
  EXPECT_EQ(w[3].value, 0xE6);
  EXPECT_FALSE(w[0].Changed());
  ASSERT_TRUE(nes.RunFrame());
  nes.debugger.RefreshWatches(nes);
  EXPECT_TRUE(w[0].Changed());
  EXPECT_FALSE(w[1].Changed());
  nes.debugger.RefreshWatches(nes);
  EXPECT_FALSE(w[0].Changed());
  // A byte changed while the machine stands still shows at once, marked against the values from
  // before, and the mark stays through further looks until the machine moves.
  nes.console->memory.ram[Address(nes, "nmi_count")] = 0x99;
  nes.debugger.RefreshWatches(nes, false);
  EXPECT_EQ(w[0].value, 0x99);
  EXPECT_TRUE(w[0].Changed());
  nes.debugger.RefreshWatches(nes, false);
  EXPECT_TRUE(w[0].Changed());
  nes.debugger.RefreshWatches(nes, true);
  EXPECT_FALSE(w[0].Changed());
}

// The call stack through nested JSRs and an NMI inside a subroutine, and Step out at the
// outermost level.
TEST(DebuggerCallStack, FollowsCallsAndInterruptsAndSaysWhenThereIsNothingToStepOutOf) {
  for (const SchedulerMode mode : kModes) {
    DebuggedNES nes;
    nes.scheduler = mode;
    ASSERT_TRUE(nes.LoadROM(Rom("debug_target.nes")));
    nes.debugger.TrackCalls(true);
    EXPECT_TRUE(nes.debugger.Calls().Complete());
    std::string message;
    ASSERT_TRUE(nes.debugger.Add("inner", message));
    ASSERT_TRUE(RunUntilStop(nes, 10));
    std::vector<CallFrame> frames = nes.debugger.Calls().Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].entry, Address(nes, "outer"));
    EXPECT_EQ(frames[0].returnAddress, Address(nes, "main_loop") + 3);
    EXPECT_EQ(frames[1].entry, Address(nes, "inner"));
    EXPECT_EQ(frames[1].returnAddress, Address(nes, "after_inner"));
    EXPECT_EQ(frames[1].kind, CallFrame::kJsr);

    // The NMI arrives inside slow: its frame sits on top of slow's.
    nes.debugger.breakpoints.clear();
    ASSERT_TRUE(nes.debugger.Add("nmi if [loop_count] > 0", message));
    ASSERT_TRUE(RunUntilStop(nes, 10));
    frames = nes.debugger.Calls().Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].entry, Address(nes, "slow"));
    EXPECT_EQ(frames[1].kind, CallFrame::kNmi);
    EXPECT_EQ(frames[1].entry, Address(nes, "nmi"));
    EXPECT_GE(frames[1].returnAddress, Address(nes, "slow"));
    EXPECT_LT(frames[1].returnAddress, Address(nes, "nmi"));

    // Back at main_loop everything has returned: Step out has nothing to return from.
    nes.debugger.breakpoints.clear();
    ASSERT_TRUE(nes.debugger.Add("main_loop", message));
    ASSERT_TRUE(RunUntilStop(nes, 10));
    EXPECT_TRUE(nes.debugger.Calls().Empty());
    std::string why;
    EXPECT_FALSE(nes.debugger.StepOut(*nes.console, why));
    EXPECT_EQ(why, "Step out: nothing to return from, the CPU is at the outermost level");
    EXPECT_EQ(nes.debugger.goal.kind, StepGoal::kNone);
  }
}

// A program that drops its return address by hand (PLA PLA, then JMP) and one that resets the
// stack (TXS): the frames go with the return addresses, and a JSR after them is the only one.
TEST(DebuggerCallStack, AProgramThatPullsItsReturnAddressByHand) {
  DebuggedNES nes;
  nes.console = std::make_shared<CPU_interpreter>();
  auto board = std::make_unique<PokeableBoard>(&nes.console->ppu);
  nes.console->memory.mapper = std::move(board);
  auto poke = [&](uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) nes.console->memory.Write(address++, b);
  };
  poke(0x8000, {0x20, 0x10, 0x80});  // JSR $8010
  poke(0x8010, {0x20, 0x30, 0x80,    // JSR $8030 (a nested call)
                0x68, 0x68,          // PLA PLA: the return address to $8003 dropped
                0x4C, 0x20, 0x80});  // JMP $8020
  poke(0x8020, {0xA2, 0xFF, 0x9A,    // LDX #$FF, TXS
                0x20, 0x40, 0x80,    // JSR $8040
                0x4C, 0x26, 0x80});  // $8026: JMP $8026
  poke(0x8030, {0x60});              // RTS
  poke(0x8040, {0xEA, 0x60});        // NOP, RTS
  poke(0xFFFC, {0x00, 0x80});
  nes.console->Reset();
  nes.debugger.TrackCalls(true);
  auto stopAt = [&](uint16_t address) {
    std::string message;
    nes.debugger.breakpoints.clear();
    ASSERT_TRUE(nes.debugger.Add(FormatString("x:%04X", address), message)) << message;
    ASSERT_TRUE(RunUntilStop(nes, 2)) << FormatString("$%04X", address);
  };
  stopAt(0x8030);
  ASSERT_EQ(nes.debugger.Calls().Frames().size(), 2u);
  EXPECT_EQ(nes.debugger.Calls().Frames()[1].returnAddress, 0x8013);
  stopAt(0x8015);  // after PLA PLA: the outer frame's return address is gone
  EXPECT_TRUE(nes.debugger.Calls().Empty());
  stopAt(0x8040);  // after TXS and a new JSR
  ASSERT_EQ(nes.debugger.Calls().Frames().size(), 1u);
  EXPECT_EQ(nes.debugger.Calls().Frames()[0].entry, 0x8040);
  EXPECT_EQ(nes.debugger.Calls().Frames()[0].callSite, 0x8023);
  EXPECT_EQ(nes.debugger.Calls().Frames()[0].sp, 0xFF);
  stopAt(0x8026);
  EXPECT_TRUE(nes.debugger.Calls().Empty());
}

// A frame for each call, then the ways programs leave one without its RTS.
TEST(DebuggerCallStack, FramesEndWhenTheStackPointerLeavesThemBehind) {
  CallStack calls;
  auto jsr = [&](uint16_t entry, uint8_t sp) {
    CallFrame frame;
    frame.entry = entry;
    frame.sp = sp;
    calls.Enter(frame);
  };
  jsr(0xC100, 0xFD);   // SP $FB inside
  jsr(0xC200, 0xFB);   // SP $F9 inside
  calls.Unwind(0xF7);  // pushes inside the callee: nothing ends
  EXPECT_EQ(calls.Frames().size(), 2u);
  calls.Unwind(0xFB);  // PLA PLA dropped the return address, then a JMP: the frame has gone
  ASSERT_EQ(calls.Frames().size(), 1u);
  EXPECT_EQ(calls.Frames()[0].entry, 0xC100);
  calls.Unwind(0xFF);  // LDX #$FF TXS: everything has gone
  EXPECT_TRUE(calls.Empty());
  // Runaway recursion keeps the newest frames and marks the stack incomplete.
  for (size_t i = 0; i < CallStack::kMaxDepth + 10; ++i) jsr(static_cast<uint16_t>(i), 0x80);
  EXPECT_EQ(calls.Frames().size(), CallStack::kMaxDepth);
  EXPECT_EQ(calls.Frames().front().entry, 10);
  EXPECT_FALSE(calls.Complete());
}

// Step into runs an instruction exactly as a frame runs it: stepping through whole frames gives
// the same machine as running them, under both schedulers.
TEST(DebuggerStepping, StepIntoEqualsTheSameInstructionsInsideAnUninterruptedFrame) {
  for (const SchedulerMode mode : kModes) {
    NES plain;
    DebuggedNES stepped;
    plain.scheduler = stepped.scheduler = mode;
    ASSERT_TRUE(plain.LoadROM(Rom("debug_target.nes")));
    ASSERT_TRUE(stepped.LoadROM(Rom("debug_target.nes")));
    int steps = 0;
    for (int frame = 0; frame < 4; ++frame) {
      ASSERT_TRUE(plain.RunFrame());
      do {
        stepped.debugger.StepInto(stepped);
        ASSERT_TRUE(stepped.RunFrame());
        ++steps;
      } while (stepped.frame.inProgress);
      ASSERT_EQ(consolediff::FirstDifference(plain, stepped), "") << "frame " << frame;
    }
    EXPECT_GT(steps, 10000);
    EXPECT_EQ(stepped.debugger.stop.reason, DebugStop::kNone);
  }
}

// Next line stops at the first instruction of the next scanline, the same under both schedulers.
TEST(DebuggerStepping, NextLineStopsAtTheStartOfTheNextScanline) {
  uint64_t cycles[2] = {};
  for (int m = 0; m < 2; ++m) {
    DebuggedNES nes;
    nes.scheduler = kModes[m];
    ASSERT_TRUE(nes.LoadROM(Rom("debug_target.nes")));
    std::string message;
    ASSERT_TRUE(nes.debugger.Add("after_slow", message));
    ASSERT_TRUE(RunUntilStop(nes, 10));
    nes.debugger.breakpoints.clear();
    nes.debugger.Changed();
    for (int press = 0; press < 300; ++press) {
      const int line = nes.console->ppu.scanline;
      nes.debugger.NextLine(nes);
      ASSERT_TRUE(RunUntilStop(nes, 2));
      const int expected = line == 260 ? -1 : line + 1;
      ASSERT_EQ(nes.console->ppu.scanline, expected) << "press " << press;
      // The instruction that crossed the line and an NMI entered at its start: at most 14
      // cycles into it.
      ASSERT_LE(nes.console->ppu.dot, 42u);
      EXPECT_EQ(nes.debugger.stop.command, StepCommand::kNextLine);
    }
    cycles[m] = nes.cpuCycles;
    EXPECT_NE(nes.debugger.StopText(*nes.console).find("Next line: stepped to $"),
              std::string::npos);
  }
  EXPECT_EQ(cycles[0], cycles[1]);
}

// Every step kind leaves a status that names the command and where the CPU stands now.
TEST(DebuggerStepping, EveryStepSaysWhichCommandAndWhereTheCpuStands) {
  DebuggedNES nes;
  ASSERT_TRUE(nes.LoadROM(Rom("debug_target.nes")));
  std::string message;
  ASSERT_TRUE(nes.debugger.Add("main_loop", message));
  ASSERT_TRUE(RunUntilStop(nes, 10));
  nes.debugger.breakpoints.clear();
  nes.debugger.Changed();
  // Single step from main_loop: JSR outer. The text names outer, not main_loop.
  const InstructionStart before = CaptureStart(*nes.console, false);
  ASSERT_TRUE(nes.RunInstruction());
  nes.debugger.SingleStepped(nes, before);
  EXPECT_EQ(nes.debugger.StopText(*nes.console),
            FormatString("Single step: stepped to $%04X (outer)", Address(nes, "outer")));
  nes.debugger.StepOver(*nes.console);  // JSR inner, run whole
  ASSERT_TRUE(RunUntilStop(nes, 1));
  EXPECT_EQ(nes.debugger.StopText(*nes.console),
            FormatString("Step over: stepped to $%04X (after_inner)", Address(nes, "after_inner")));
  nes.debugger.RunTo(nes, Address(nes, "after_slow"));
  ASSERT_TRUE(RunUntilStop(nes, 2));
  EXPECT_EQ(nes.debugger.StopText(*nes.console),
            FormatString("Run to here: stepped to $%04X (after_slow)", Address(nes, "after_slow")));
  nes.debugger.StepInto(nes);
  ASSERT_TRUE(RunUntilStop(nes, 1));
  EXPECT_EQ(nes.debugger.StopText(*nes.console),
            FormatString("Step into: stepped to $%04X, line %d dot %u", nes.console->PC,
                         nes.console->ppu.scanline, nes.console->ppu.dot));
}

}  // namespace
