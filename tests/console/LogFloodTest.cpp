// A program can make the emulation log at will; whatever it does, the log grows by a few lines a
// frame at most. log_flood writes PPUDATA in a loop with rendering on: thousands of lines a frame
// before the logger limited repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "console/NES.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

namespace {

constexpr const char* kFloodLine = "Update of loopy_v during rendering";

class LogFloodTest : public ::testing::TestWithParam<SchedulerMode> {};

TEST_P(LogFloodTest, TheFloodROMLogsTwoLinesAFrameAndCountsTheRest) {
  NES nes;
  nes.scheduler = GetParam();
  ASSERT_TRUE(nes.LoadROM((testpaths::TestRomDir() / "log_flood.nes").string()));
  testlog::LogCapture log;        // verbose: INFO lines are written, as in the desktop program
  Logger::Instance().EndFrame();  // whatever earlier tests left counted is not this ROM's

  const std::regex repeated(R"(\[INFO\]\t\.\.\. repeated (\d+) times in this frame\n)");
  size_t seen = 0;
  int floodingFrames = 0;
  for (int frame = 0; frame < 20; ++frame) {
    ASSERT_TRUE(nes.RunFrame());
    const std::string text = log.Text();
    const std::string added = text.substr(seen);
    seen = text.size();
    const size_t lines = static_cast<size_t>(std::count(added.begin(), added.end(), '\n'));
    EXPECT_LE(lines, 2u) << "frame " << frame << ":\n" << added;
    if (added.find(kFloodLine) == std::string::npos) continue;
    // Once the loop runs with rendering on, every frame has the line once and its count.
    ++floodingFrames;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(added, m, repeated)) << added;
    EXPECT_GT(std::stoi(m[1]), 1000) << "frame " << frame;
    EXPECT_LT(added.find(kFloodLine), static_cast<size_t>(m.position(0)));
  }
  EXPECT_GE(floodingFrames, 18);
}

INSTANTIATE_TEST_SUITE_P(BothSchedulers, LogFloodTest,
                         ::testing::Values(SchedulerMode::Reference, SchedulerMode::CatchUp),
                         [](const auto& info) {
                           return info.param == SchedulerMode::Reference ? "Reference" : "CatchUp";
                         });

}  // namespace
