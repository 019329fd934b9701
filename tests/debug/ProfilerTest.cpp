// The profiler's counting fed frame by frame at chosen cycle counts, so every figure can be worked
// out by hand: nesting, interrupts, recursion, frames open at the start or at the look, a stack
// that overflows; then its sorting and its CSV.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/Profiler.h"

namespace {

CallFrame Frame(uint16_t entry, CallFrame::Kind kind = CallFrame::kJsr) {
  CallFrame frame;
  frame.kind = kind;
  frame.entry = entry;
  return frame;
}

const ProfileRow& Row(const std::vector<ProfileRow>& rows, const std::string& name) {
  for (const ProfileRow& row : rows)
    if (row.name == name) return row;
  ADD_FAILURE() << "no row " << name;
  static const ProfileRow none;
  return none;
}

struct Expected {
  const char* name;
  uint64_t calls, inclusive, exclusive, largest;
};

void ExpectRows(const std::vector<ProfileRow>& rows, std::initializer_list<Expected> expected) {
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const ProfileRow& row = Row(rows, e.name);
    EXPECT_EQ(row.calls, e.calls);
    EXPECT_EQ(row.inclusive, e.inclusive);
    EXPECT_EQ(row.exclusive, e.exclusive);
    EXPECT_EQ(row.largest, e.largest);
  }
}

// Every cycle is some row's exclusive cycle, once.
void ExpectEveryCycleOnce(const std::vector<ProfileRow>& rows, uint64_t total) {
  uint64_t sum = 0;
  for (const ProfileRow& row : rows) sum += row.exclusive;
  EXPECT_EQ(sum, total);
}

constexpr uint16_t kA = 0xC000, kB = 0xC100, kC = 0xC200, kNmi = 0xD000, kF = 0xC300;

}  // namespace

// main calls a (t 10), a calls b (16); the NMI arrives inside b (30) and calls c (40-50); it
// returns at 60, b at 70, a at 75; looked at at 100.
TEST(Profiler, CountsNestedCallsAndKeepsInterruptsOutOfTheCodeTheyInterrupted) {
  Profiler profiler;
  profiler.Restart(0);
  profiler.Enter(Frame(kA), "a", 10);
  profiler.Enter(Frame(kB), "b", 16);
  profiler.Enter(Frame(kNmi, CallFrame::kNmi), "nmi [NMI]", 30);
  profiler.Enter(Frame(kC), "c", 40);
  profiler.Leave(50);
  profiler.Leave(60);
  profiler.Leave(70);
  profiler.Leave(75);
  const std::vector<ProfileRow> rows = profiler.Table(100, "(main)", 0x8000);
  ExpectRows(rows, {
                       // b: 16-30 and 60-70, the NMI's 30 cycles between are not its own.
                       {"b", 1, 24, 24, 24},
                       // a: 10-16 and 70-75 its own, with b's 24.
                       {"a", 1, 35, 11, 35},
                       // The handler: 30-40 and 50-60 its own, with c's 10.
                       {"nmi [NMI]", 1, 30, 20, 30},
                       {"c", 1, 10, 10, 10},
                       // The top level: 0-10 and 75-100, with a's 35, never the handler's.
                       {"(main)", 0, 70, 35, 0},
                   });
  ExpectEveryCycleOnce(rows, 100);
  EXPECT_EQ(rows[0].name, "(main)");
  EXPECT_TRUE(rows[0].topLevel);
  EXPECT_EQ(rows[0].address, 0x8000);
  EXPECT_DOUBLE_EQ(Row(rows, "(main)").share, 70.0);
  EXPECT_DOUBLE_EQ(Row(rows, "nmi [NMI]").share, 30.0);
  EXPECT_DOUBLE_EQ(Row(rows, "a").average, 35.0);
}

// A look in the middle counts the open calls up to then; only finished calls make the largest.
TEST(Profiler, OpenCallsCountUpToTheLookButNotAsTheLargest) {
  Profiler profiler;
  profiler.Restart(1000);
  profiler.Enter(Frame(kA), "a", 1010);
  profiler.Enter(Frame(kB), "b", 1020);
  std::vector<ProfileRow> rows = profiler.Table(1050, "(main)", 0);
  ExpectRows(rows, {{"a", 1, 40, 10, 0}, {"b", 1, 30, 30, 0}, {"(main)", 0, 50, 10, 0}});
  ExpectEveryCycleOnce(rows, 50);
  EXPECT_EQ(profiler.Total(1050), 50u);

  profiler.Leave(1060);
  profiler.Enter(Frame(kB), "", 1070);  // known: no name needed
  rows = profiler.Table(1075, "(main)", 0);
  ExpectRows(rows, {{"a", 1, 65, 20, 0}, {"b", 2, 45, 45, 40}});
  EXPECT_DOUBLE_EQ(Row(rows, "b").average, 22.5);
  EXPECT_EQ(profiler.OpenCalls(), 2u);
}

// f calls itself twice (0, 10, 20; returns at 30, 45, 60): its cycles count once. An NMI that
// calls f while f is open below it is another matter: those cycles were not the outer call's.
TEST(Profiler, RecursionCountsOnceButACallInsideAnInterruptCountsToo) {
  Profiler profiler;
  profiler.Restart(0);
  profiler.Enter(Frame(kF), "f", 0);
  profiler.Enter(Frame(kF), "f", 10);
  profiler.Enter(Frame(kF), "f", 20);
  profiler.Leave(30);
  profiler.Leave(45);
  profiler.Leave(60);
  std::vector<ProfileRow> rows = profiler.Table(60, "(main)", 0);
  // Not 60 + 35 + 10.
  ExpectRows(rows, {{"f", 3, 60, 60, 60}, {"(main)", 0, 60, 0, 0}});

  profiler.Restart(0);
  profiler.Enter(Frame(kF), "f", 0);
  profiler.Enter(Frame(kNmi, CallFrame::kNmi), "nmi", 10);
  profiler.Enter(Frame(kF), "f", 12);
  profiler.Leave(20);  // f inside the handler: 8
  profiler.Leave(25);  // the handler: 15 with f
  profiler.Leave(40);  // the outer f: 40 less the handler's 15
  rows = profiler.Table(40, "(main)", 0);
  ExpectRows(rows, {{"f", 2, 25 + 8, 33, 25}, {"nmi", 1, 15, 7, 15}, {"(main)", 0, 25, 0, 0}});
  ExpectEveryCycleOnce(rows, 40);
}

// Frames open before the profile began count from then on, as no call and never the largest.
TEST(Profiler, AdoptedFramesCountFromTheStartButNotAsCalls) {
  Profiler profiler;
  profiler.Restart(100);
  profiler.Adopt(Frame(kA), "a", 100);
  profiler.Adopt(Frame(kB), "b", 100);
  profiler.Leave(130);
  profiler.Enter(Frame(kC), "c", 140);
  profiler.Leave(150);
  profiler.Leave(170);
  const std::vector<ProfileRow> rows = profiler.Table(200, "(main)", 0);
  ExpectRows(
      rows,
      {{"a", 0, 70, 30, 0}, {"b", 0, 30, 30, 0}, {"c", 1, 10, 10, 10}, {"(main)", 0, 100, 30, 0}});
  ExpectEveryCycleOnce(rows, 100);
  EXPECT_EQ(Row(rows, "a").average, 0.0);  // no call seen
}

// A program that calls deeper than the call stack keeps: the oldest frames go, each counted with
// the cycles it had; nothing is counted twice or lost.
TEST(Profiler, AStackDeeperThanTheLimitDropsItsOldestFrames) {
  Profiler profiler;
  profiler.Restart(0);
  constexpr uint64_t kCalls = CallStack::kMaxDepth + 5;
  for (uint64_t t = 0; t < kCalls; ++t) profiler.Enter(Frame(kF), "r", t);
  EXPECT_EQ(profiler.OpenCalls(), CallStack::kMaxDepth);
  uint64_t t = kCalls;
  while (profiler.OpenCalls() > 0) profiler.Leave(t++);
  const uint64_t end = t - 1;  // the last return
  const std::vector<ProfileRow> rows = profiler.Table(end, "(main)", 0);
  // The 5 dropped calls ran 1 cycle each on top; the call entered at 5 became the outermost and
  // returned last, from the whole rest of the run.
  ExpectRows(rows, {{"r", kCalls, end, end, end - 5}, {"(main)", 0, end - 5, 0, 0}});
  ExpectEveryCycleOnce(rows, end);
  profiler.Leave(end + 1);  // a return with nothing open changes nothing
  EXPECT_EQ(profiler.Table(end, "(main)", 0)[1].inclusive, end);
}

// A cycle count older than the last one (a host that moved the machine unseen) charges nothing.
TEST(Profiler, RestartClearsAndStaleCyclesChargeNothing) {
  Profiler profiler;
  profiler.Restart(500);
  profiler.Enter(Frame(kA), "a", 510);
  profiler.Leave(400);
  std::vector<ProfileRow> rows = profiler.Table(520, "(main)", 0);
  ExpectRows(rows, {{"a", 1, 0, 0, 0}, {"(main)", 0, 20, 20, 0}});
  profiler.Restart(600);
  rows = profiler.Table(600, "(main)", 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].inclusive, 0u);
  EXPECT_EQ(rows[0].share, 0.0);
  EXPECT_FALSE(profiler.Known(Frame(kA)));
}

TEST(ProfileTable, SortsByEachColumnBiggestFirstAndReversesOnRequest) {
  auto row = [](const char* name, uint16_t address, uint64_t calls, uint64_t inclusive,
                uint64_t exclusive, uint64_t largest) {
    ProfileRow r;
    r.name = name;
    r.address = address;
    r.calls = calls;
    r.inclusive = inclusive;
    r.exclusive = exclusive;
    r.largest = largest;
    r.average = calls != 0 ? static_cast<double>(inclusive) / calls : 0;
    r.topLevel = r.name == "(main)";
    return r;
  };
  const std::vector<ProfileRow> table = {
      row("outer", 0x8006, 20, 40760, 240, 2038),    // average 2038
      row("inner", 0x8000, 40, 40520, 40520, 1013),  // average 1013
      row("(main)", 0x803E, 0, 90000, 50000, 0),
      row("nmi", 0x8013, 5, 2186, 134, 544),  // average 437.2
      row("beta", 0x9000, 5, 2186, 10, 500),  // ties nmi on inclusive and calls
  };
  struct Case {
    ProfileColumn column;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {ProfileColumn::kFunction, {"(main)", "beta", "inner", "nmi", "outer"}},
      {ProfileColumn::kCalls, {"inner", "outer", "nmi", "beta", "(main)"}},
      {ProfileColumn::kInclusive, {"(main)", "outer", "inner", "nmi", "beta"}},
      {ProfileColumn::kShare, {"(main)", "outer", "inner", "nmi", "beta"}},
      {ProfileColumn::kExclusive, {"(main)", "inner", "outer", "nmi", "beta"}},
      {ProfileColumn::kAverage, {"outer", "inner", "nmi", "beta", "(main)"}},
      {ProfileColumn::kLargest, {"outer", "inner", "nmi", "beta", "(main)"}},
  };
  for (const Case& c : cases) {
    for (const bool reverse : {false, true}) {
      SCOPED_TRACE(std::string(ProfileColumnName(c.column)) + (reverse ? " reversed" : ""));
      std::vector<ProfileRow> rows = table;
      SortProfile(rows, c.column, reverse);
      std::vector<std::string> names;
      for (const ProfileRow& r : rows) names.push_back(r.name);
      std::vector<std::string> expected = c.order;
      if (reverse) expected.assign(c.order.rbegin(), c.order.rend());
      EXPECT_EQ(names, expected);
    }
  }
}

TEST(ProfileTable, CsvHasAHeaderAndOneLinePerRowWithOddNamesQuoted) {
  ProfileRow plain;
  plain.name = "inner";
  plain.address = 0x8000;
  plain.calls = 3;
  plain.inclusive = 58;
  plain.exclusive = 40;
  plain.largest = 20;
  plain.share = 12.5;
  plain.average = 58.0 / 3;
  ProfileRow odd = plain;
  odd.name = "say \"hi\", then";
  odd.address = 0x00F0;
  EXPECT_EQ(ProfileCsv({plain, odd}),
            "function,address,calls,inclusive,exclusive,share,average,largest\n"
            "inner,8000,3,58,40,12.50,19.3,20\n"
            "\"say \"\"hi\"\", then\",00F0,3,58,40,12.50,19.3,20\n");
  EXPECT_EQ(ProfileCsv({}), "function,address,calls,inclusive,exclusive,share,average,largest\n");
}
