// The profiler inside the debugger, on profile_target: a ROM of ours whose every call costs a
// number of cycles known by construction (see tests/roms/profile_target.s). The figures are
// worked out from its 6502 cycle counts, and both schedulers must give them exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/NES.h"
#include "foundation/StringUtils.h"
#include "support/DebuggedNES.h"
#include "support/TestPaths.h"

namespace {

const SchedulerMode kModes[] = {SchedulerMode::CatchUp, SchedulerMode::Reference};

// The program's constants and what each call costs, JSR (or the interrupt's entry) to RTS (RTI).
constexpr uint64_t kInnerLoops = 200;
constexpr uint64_t kNmiLoops = 100;
constexpr uint64_t kOuterCalls = 20;
constexpr int kLeaves = 24;
// JSR 6 + LDX 2 + kInnerLoops * (DEX 2 + BNE 3) - 1 (the last BNE falls through) + RTS 6.
constexpr uint64_t kInner = 6 + 2 + 5 * kInnerLoops - 1 + 6;  // 1013
// JSR 6 + two inner calls + RTS 6; its own cycles are its JSR and RTS.
constexpr uint64_t kOuterOwn = 12;
constexpr uint64_t kOuter = kOuterOwn + 2 * kInner;           // 2038
constexpr uint64_t kNmiWork = 6 + 2 + 5 * kNmiLoops - 1 + 6;  // 513
// Entry 7 + PHA 3 + TXA 2 + PHA 3 + PLA 4 + TAX 2 + PLA 4 + RTI 6, with nmi_work between.
constexpr uint64_t kNmiOwn = 7 + 3 + 2 + 3 + 4 + 2 + 4 + 6;  // 31
constexpr uint64_t kNmi = kNmiOwn + kNmiWork;                // 544
// A frame ends right after the first instruction of the NMI handler it entered at vertical
// blank: the last handler is open at the end of a run, with its entry and PHA.
constexpr uint64_t kNmiOpen = 7 + 3;
// countdown from depth 3: 20 for the innermost call (JSR 6, DEC 5, BEQ taken 3, RTS 6), 19 more
// for each of the two around it (JSR 6, DEC 5, BEQ 2, RTS 6).
constexpr uint64_t kCountdown = 20 + 19 + 19;
constexpr uint64_t kBrk = 7 + 6;   // BRK, RTI
constexpr uint64_t kLeaf = 6 + 6;  // JSR, RTS
// NMI comes on at the start of frame 2; main's calls are all done within frame 3.
constexpr int kFrames = 7;
constexpr uint64_t kNmis = kFrames - 2;

std::string Rom() {
  return (testpaths::TestRomDir() / "profile_target.nes").string();
}

struct Expected {
  std::string name;
  uint64_t calls, inclusive, exclusive, largest;
};

const ProfileRow* Find(const std::vector<ProfileRow>& rows, const std::string& name) {
  for (const ProfileRow& row : rows)
    if (row.name == name) return &row;
  return nullptr;
}

// Each expected row exactly; every cycle some row's own once; the top level as the rest: its
// exclusive cycles what no function ran, its inclusive ones all but the interrupt handlers'.
void ExpectProfile(const DebuggedNES& nes, const std::vector<Expected>& expected,
                   uint64_t profiledFrom) {
  const std::vector<ProfileRow> rows = nes.debugger.ProfileTable();
  const uint64_t total = nes.cpuCycles - profiledFrom;
  EXPECT_EQ(nes.debugger.ProfiledCycles(), total);
  ASSERT_FALSE(rows.empty());
  const ProfileRow& top = rows[0];
  EXPECT_EQ(top.name, "(main)");
  EXPECT_EQ(top.address, nes.labels.Find("reset")->address);
  uint64_t functionsOwn = 0;
  uint64_t handlers = 0;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const ProfileRow* row = Find(rows, e.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->calls, e.calls);
    EXPECT_EQ(row->inclusive, e.inclusive);
    EXPECT_EQ(row->exclusive, e.exclusive);
    EXPECT_EQ(row->largest, e.largest);
    EXPECT_DOUBLE_EQ(row->share, 100.0 * e.inclusive / total);
    functionsOwn += e.exclusive;
    if (e.name.find("[NMI]") != std::string::npos) handlers += e.inclusive;
  }
  EXPECT_EQ(rows.size(), expected.size() + 1) << "no other rows";
  EXPECT_EQ(top.exclusive, total - functionsOwn);
  EXPECT_EQ(top.inclusive, total - handlers);
}

// The handler: `whole` calls seen from entry to RTI (and nmi_work inside each), then one open.
void AddNmi(std::vector<Expected>& expected, uint64_t calls, uint64_t whole) {
  expected.push_back(
      {"nmi [NMI]", calls, whole * kNmi + kNmiOpen, whole * kNmiOwn + kNmiOpen, kNmi});
  expected.push_back({"nmi_work", whole, whole * kNmiWork, whole * kNmiWork, kNmiWork});
}

// A whole run of the program, in which `nmis` handlers were entered.
std::vector<Expected> WholeRun(uint64_t nmis = kNmis) {
  std::vector<Expected> expected = {
      {"outer", kOuterCalls, kOuterCalls * kOuter, kOuterCalls * kOuterOwn, kOuter},
      {"inner", 2 * kOuterCalls, 2 * kOuterCalls * kInner, 2 * kOuterCalls * kInner, kInner},
      // Recursion counts once: 58, not 58 + 39 + 20.
      {"countdown", 3, kCountdown, kCountdown, kCountdown},
      {"irq [BRK]", 1, kBrk, kBrk, kBrk},
  };
  for (int i = 0; i < kLeaves; ++i)
    expected.push_back({FormatString("leaf%02d", i), 1, kLeaf, kLeaf, kLeaf});
  AddNmi(expected, nmis, nmis - 1);
  return expected;
}

void RunUntilFrames(DebuggedNES& nes, uint64_t frames) {
  while (nes.framesRun < frames) ASSERT_TRUE(nes.RunFrame());
}

// Runs until the debugger stops the console (at most a few frames).
void RunUntilStop(DebuggedNES& nes) {
  for (int frames = 0; frames < 5 && nes.debugger.stop.reason == DebugStop::kNone; ++frames)
    ASSERT_TRUE(nes.RunFrame());
  ASSERT_EQ(nes.debugger.stop.reason, DebugStop::kBreakpoint);
}

// Stops at the first instruction of the first inner call (inside the first outer call).
void StopInFirstInner(DebuggedNES& nes) {
  std::string message;
  ASSERT_TRUE(nes.debugger.Add("inner", message)) << message;
  RunUntilStop(nes);
  ASSERT_TRUE(nes.frame.inProgress);
  nes.debugger.breakpoints.clear();
  nes.debugger.Changed();
}

class DebuggerProfile : public ::testing::TestWithParam<SchedulerMode> {
 protected:
  void SetUp() override {
    nes.scheduler = GetParam();
    ASSERT_TRUE(nes.LoadROM(Rom()));
    ASSERT_FALSE(nes.labels.Empty());
  }
  DebuggedNES nes;
};

}  // namespace

TEST_P(DebuggerProfile, CountsEveryFunctionsCyclesExactly) {
  nes.debugger.Profile(true);
  EXPECT_TRUE(nes.debugger.Calls().Complete());
  RunUntilFrames(nes, kFrames);
  ExpectProfile(nes, WholeRun(), NES::kPowerOnCycles);
}

// The interrupt time those figures leave out of outer and inner is real: the first NMI arrives
// with outer (and inner) open.
TEST_P(DebuggerProfile, TheFirstNmiArrivesInsideAnOuterCall) {
  nes.debugger.TrackCalls(true);
  std::string message;
  ASSERT_TRUE(nes.debugger.Add("nmi", message)) << message;
  RunUntilStop(nes);
  const std::vector<CallFrame>& frames = nes.debugger.Calls().Frames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames.front().entry, nes.labels.Find("outer")->address);
  EXPECT_EQ(frames.back().kind, CallFrame::kNmi);
}

TEST(DebuggerProfileSchedulers, BothSchedulersGiveTheSameTable) {
  std::vector<std::string> tables;
  for (const SchedulerMode mode : kModes) {
    DebuggedNES nes;
    nes.scheduler = mode;
    ASSERT_TRUE(nes.LoadROM(Rom()));
    nes.debugger.Profile(true);
    RunUntilFrames(nes, kFrames);
    tables.push_back(ProfileCsv(nes.debugger.ProfileTable()) +
                     FormatString("cycles %llu", static_cast<unsigned long long>(nes.cpuCycles)));
  }
  EXPECT_EQ(tables[0], tables[1]);
}

// A soft reset, a load and the Reset button all start the counts afresh.
TEST_P(DebuggerProfile, ResetAndLoadStartAfresh) {
  nes.debugger.Profile(true);
  RunUntilFrames(nes, 3);
  nes.Reset();
  nes.debugger.ConsoleReset();
  std::vector<ProfileRow> rows = nes.debugger.ProfileTable();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].inclusive, 0u);
  const uint64_t resetAt = nes.cpuCycles;
  RunUntilFrames(nes, 3 + 5);
  // The program runs again from its reset: the same figures as from the power-on, not twice;
  // NMI is on from the start, so each of the 5 frames enters a handler.
  ExpectProfile(nes, WholeRun(5), resetAt);

  ASSERT_TRUE(nes.LoadROM(Rom()));
  EXPECT_EQ(nes.debugger.ProfileTable().size(), 1u);
  EXPECT_EQ(nes.debugger.ProfiledCycles(), 0u);
  RunUntilFrames(nes, kFrames);
  ExpectProfile(nes, WholeRun(), NES::kPowerOnCycles);

  // The button at the end of frame 3: main's calls are all over; the handler of that frame's
  // vertical blank is open (its entry and PHA ran), and counts on from here, not as a call.
  ASSERT_TRUE(nes.LoadROM(Rom()));
  RunUntilFrames(nes, 4);
  nes.debugger.ResetProfile();
  const uint64_t from = nes.cpuCycles;
  RunUntilFrames(nes, 4 + 3);
  std::vector<Expected> expected = {
      {"nmi [NMI]", 3, (kNmi - kNmiOpen) + 2 * kNmi + kNmiOpen,
       (kNmiOwn - kNmiOpen) + 2 * kNmiOwn + kNmiOpen, kNmi},
      {"nmi_work", 3, 3 * kNmiWork, 3 * kNmiWork, kNmiWork},
  };
  ExpectProfile(nes, expected, from);
}

// Profiling switched on in the middle of the first inner call, with the call stack unknown: the
// calls already under way finish unseen (their cycles count to the top level), the rest count.
TEST_P(DebuggerProfile, StartedMidGameWithAnUnknownStack) {
  StopInFirstInner(nes);
  nes.debugger.Profile(true);
  EXPECT_FALSE(nes.debugger.Calls().Complete());
  const uint64_t from = nes.cpuCycles;
  RunUntilFrames(nes, kFrames);
  std::vector<Expected> expected = {
      {"outer", kOuterCalls - 1, (kOuterCalls - 1) * kOuter, (kOuterCalls - 1) * kOuterOwn, kOuter},
      // The second inner call of the first outer one is seen whole.
      {"inner", 2 * kOuterCalls - 1, (2 * kOuterCalls - 1) * kInner, (2 * kOuterCalls - 1) * kInner,
       kInner},
  };
  AddNmi(expected, kNmis, kNmis - 1);
  ExpectProfile(nes, expected, from);
}

// The same start with the call stack known (the CPU toolbox open since the load): the open outer
// and inner calls count what is left of them, without counting as calls or as the largest.
TEST_P(DebuggerProfile, StartedMidGameWithTheStackKnown) {
  nes.debugger.TrackCalls(true);
  StopInFirstInner(nes);
  ASSERT_EQ(nes.debugger.Calls().Frames().size(), 2u);
  nes.debugger.Profile(true);
  const uint64_t from = nes.cpuCycles;
  RunUntilFrames(nes, kFrames);
  // JSR outer and JSR inner (6 each) ran before: the first outer has 2038 - 12 left, 6 of them
  // its RTS; the first inner 1013 - 6.
  std::vector<Expected> expected = {
      {"outer", kOuterCalls - 1, (kOuterCalls - 1) * kOuter + kOuter - 12,
       (kOuterCalls - 1) * kOuterOwn + 6, kOuter},
      {"inner", 2 * kOuterCalls - 1, (2 * kOuterCalls - 1) * kInner + kInner - 6,
       (2 * kOuterCalls - 1) * kInner + kInner - 6, kInner},
  };
  AddNmi(expected, kNmis, kNmis - 1);
  ExpectProfile(nes, expected, from);
}

INSTANTIATE_TEST_SUITE_P(Schedulers, DebuggerProfile, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<SchedulerMode>& info) {
                           return info.param == SchedulerMode::CatchUp ? "CatchUp" : "Reference";
                         });

// Off, the profiler asks nothing of the frame loop; on, it keeps the call stack whatever the CPU
// toolbox wants; off again, the CPU toolbox's stack stays as it was.
TEST(DebuggerProfileSwitch, CostsNothingWhileOffAndSharesTheCallStack) {
  DebuggedNES nes;
  ASSERT_TRUE(nes.LoadROM(Rom()));
  EXPECT_FALSE(nes.debugger.Active());
  nes.debugger.Profile(true);
  EXPECT_TRUE(nes.debugger.Profiling());
  EXPECT_TRUE(nes.debugger.Active());
  EXPECT_TRUE(nes.debugger.TrackingCalls());
  nes.debugger.TrackCalls(true);
  nes.debugger.TrackCalls(false);
  EXPECT_TRUE(nes.debugger.TrackingCalls()) << "the profiler still needs the call stack";
  nes.debugger.Profile(false);
  EXPECT_FALSE(nes.debugger.Active());
  EXPECT_FALSE(nes.debugger.TrackingCalls());
  EXPECT_EQ(nes.debugger.ProfileTable().size(), 1u) << "the counts went with it";

  nes.debugger.TrackCalls(true);
  StopInFirstInner(nes);
  nes.debugger.Profile(true);
  nes.debugger.Profile(false);
  EXPECT_TRUE(nes.debugger.TrackingCalls());
  EXPECT_EQ(nes.debugger.Calls().Frames().size(), 2u);
}
