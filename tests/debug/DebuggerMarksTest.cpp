#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/NES.h"
#include "support/ConsoleDiff.h"
#include "support/DebuggedNES.h"
#include "support/TestPaths.h"

// Breakpoints alone let the catch-up scheduler run the fast interpreter between the instructions
// the debugger must see: those at execute breakpoints and those that may read or write an
// address of a read or write breakpoint. They must stop at exactly the instructions the full
// checking loop stops at, which looks at every one: here a second console tracks the call stack,
// which makes its debugger want every instruction, and the two are compared stop by stop.

namespace {

struct MarksCase {
  const char* rom;
  std::vector<const char*> breakpoints;
};

const MarksCase kCases[] = {
    // Pushes and pulls (the stack page), zero-page pointers, PPU and pad registers.
    {"debug_target", {"w:01F0-01FF", "r:2002", "w:2006", "r:4016"}},
    {"debug_target", {"r:0000-00FF", "x:8000-8003"}},
    // Code and its variables in work RAM, raster writes.
    {"raster_ram", {"w:0300-03FF", "r:2002", "x:0300"}},
    // Board 4's interrupt (its vectors), bank registers.
    {"mapper4", {"r:FFFE-FFFF", "w:8000-8001", "r:0010"}},
    {"render_scene", {"w:2005", "r:0200-02FF"}},
};

bool AddAll(DebuggedNES& nes, const std::vector<const char*>& texts) {
  for (const char* text : texts) {
    std::string message;
    if (!nes.debugger.Add(text, message)) {
      ADD_FAILURE() << text << ": " << message;
      return false;
    }
  }
  nes.debugger.Changed();
  return true;
}

TEST(DebuggerMarks, BreakpointsStopWhereTheFullCheckingLoopStops) {
  for (const MarksCase& c : kCases) {
    SCOPED_TRACE(c.rom);
    const std::string path = (testpaths::TestRomDir() / (std::string(c.rom) + ".nes")).string();
    DebuggedNES marked;
    DebuggedNES full;
    ASSERT_TRUE(marked.LoadROM(path));
    ASSERT_TRUE(full.LoadROM(path));
    full.debugger.TrackCalls(true);
    ASSERT_TRUE(AddAll(marked, c.breakpoints));
    ASSERT_TRUE(AddAll(full, c.breakpoints));
    // The first takes the marked runs, the second looks at every instruction.
    ASSERT_NE(marked.debugger.ExecuteMarks(), nullptr);
    ASSERT_EQ(full.debugger.ExecuteMarks(), nullptr);

    int stops = 0;
    for (int frame = 0; frame < 12 && stops < 20000; ++frame) {
      marked.console->memory.controller = full.console->memory.controller =
          static_cast<uint8_t>(0x80 >> (frame % 8));
      do {
        ASSERT_TRUE(marked.RunFrame());
        ASSERT_TRUE(full.RunFrame());
        ASSERT_EQ(marked.frame.inProgress, full.frame.inProgress) << "stop " << stops;
        if (marked.frame.inProgress) {
          ++stops;
          ASSERT_EQ(marked.debugger.stop.Describe(), full.debugger.stop.Describe())
              << "stop " << stops;
          ASSERT_EQ(marked.console->PC, full.console->PC) << "stop " << stops;
          ASSERT_EQ(marked.cpuCycles, full.cpuCycles) << "stop " << stops;
        }
      } while (marked.frame.inProgress && stops < 20000);
      ASSERT_EQ(consolediff::FirstDifference(marked, full), "") << "frame " << frame;
    }
    EXPECT_GT(stops, 10) << "the breakpoints should be reached often";
  }
}

}  // namespace
