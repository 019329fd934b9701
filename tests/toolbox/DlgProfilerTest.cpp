// The Profiler toolbox over profile_target (tests/roms): the table as drawn, sorting by a
// header, the Reset button, scrolling, the state without a game, and its log lines.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/StringUtils.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"
#include "tests/toolbox/ToolboxTestSupport.h"
#include "toolbox/DlgProfiler.h"

namespace {

using toolboxtest::Colour;

// The header tests compare exact pixels with these two: the first is the paper behind the header
// of the column sorted by, the second the paper behind the others.
constexpr Colour kSorted{0x28, 0x50, 0xC8};
constexpr Colour kHeaderPaper{0x3C, 0x3C, 0x3C};

// A table row as drawn: the name, then six figures.
struct DrawnRow {
  // May hold several words, as in "nmi [NMI]".
  std::string name;
  // In drawn order: calls, inclusive, exclusive, share, average, largest. Kept as text so that the
  // rounding and the percent sign are tested too.
  std::vector<std::string> figures;
};

// Splits a drawn row from its right end, because only the name can contain spaces. "nmi [NMI]" and
// six figures make eight words: the last six become the figures, and the first two are joined
// again with one space.
DrawnRow Parse(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  DrawnRow row;
  // Fewer than seven words cannot be a name and six figures, so a blank row gives an empty name
  // and no figures.
  if (words.size() < 7) return row;
  for (size_t i = 0; i + 6 < words.size(); ++i) row.name += (i > 0 ? " " : "") + words[i];
  row.figures.assign(words.end() - 6, words.end());
  return row;
}

// Runs the view against a real machine with the profiled ROM loaded. Tests advance the machine
// with RunFrames and then call Refresh, so that the view picks up the new counts before they read
// its text or pixels.
class ProfilerToolbox : public toolboxtest::VideoFixture {
 protected:
  void SetUp() override {
    VideoFixture::SetUp();
    host.exposeMachine = true;
    ASSERT_TRUE(host.nes.LoadROM((testpaths::TestRomDir() / "profile_target.nes").string()));
    host.nes.debugger.Profile(true);  // as the desktop host does while the window is open
    dlg = std::make_unique<DlgProfiler>(host);
    ASSERT_NE(dlg->view.window, nullptr);
  }
  void TearDown() override {
    // The view goes while the video set up by the base fixture still exists; left to the member's
    // own destructor, it would outlive TearDown.
    dlg.reset();
    VideoFixture::TearDown();
  }
  void RunFrames(int frames) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(host.nes.RunFrame());
  }
  // k counts from the top of the visible part, so after scrolling Shown(0) is rows[firstRow], not
  // rows[0].
  DrawnRow Shown(int k) const { return Parse(dlg->TextRow(DlgProfiler::kFirstTableRow + k)); }
  std::vector<std::string> ShownNames() const {
    std::vector<std::string> names;
    for (int k = 0; k < DlgProfiler::kShownRows; ++k) {
      const DrawnRow row = Shown(k);
      // Blank rows are skipped, so a short table gives fewer than kShownRows names.
      if (!row.name.empty()) names.push_back(row.name);
    }
    return names;
  }
  Colour PaperOf(ProfileColumn column) {
    // The header's top left pixel stands for its paper, which needs that corner to be free of
    // lettering.
    const SDL_Rect rect = dlg->HeaderRect(column);
    return toolboxtest::PixelOf(SDL_GetWindowSurface(dlg->view.window), rect.x, rect.y);
  }

  // Declared before the view, which is built on it, so that it is destroyed after it.
  toolboxtest::FakeHost host;
  std::unique_ptr<DlgProfiler> dlg;
};

}  // namespace

TEST_F(ProfilerToolbox, DrawsTheDebuggersTableCostliestFirst) {
  RunFrames(5);
  dlg->Refresh();
  // Read with no frame run since the refresh, so both tables describe the same counts.
  const std::vector<ProfileRow> table = host.nes.debugger.ProfileTable();
  ASSERT_EQ(dlg->rows.size(), table.size());
  EXPECT_EQ(dlg->TextRow(DlgProfiler::kBarRow).find(" Reset "), 1u);
  EXPECT_NE(dlg->TextRow(DlgProfiler::kBarRow)
                .find(std::to_string(host.nes.debugger.ProfiledCycles()) + " CPU cycles"),
            std::string::npos);
  const std::string header = dlg->TextRow(DlgProfiler::kHeaderRow);
  for (const char* name :
       {"Function", "Calls", "Inclusive v", "Exclusive", "Share", "Average", "Largest"})
    EXPECT_NE(header.find(name), std::string::npos) << name;

  // Each shown row is the row of the table in that place, figure for figure.
  for (int k = 0; k < DlgProfiler::kShownRows; ++k) {
    const ProfileRow& row = dlg->rows[k];
    const DrawnRow drawn = Shown(k);
    SCOPED_TRACE(row.name);
    EXPECT_EQ(drawn.name, row.name);
    ASSERT_EQ(drawn.figures.size(), 6u);
    EXPECT_EQ(drawn.figures[0], std::to_string(row.calls));
    EXPECT_EQ(drawn.figures[1], std::to_string(row.inclusive));
    EXPECT_EQ(drawn.figures[2], std::to_string(row.exclusive));
    EXPECT_EQ(drawn.figures[3], FormatString("%.2f%%", row.share));
    EXPECT_EQ(drawn.figures[4], FormatString("%.1f", row.average));
    EXPECT_EQ(drawn.figures[5], std::to_string(row.largest));
    if (k > 0) {
      // Equal costs may stand next to each other, hence not a strict comparison.
      EXPECT_GE(dlg->rows[k - 1].inclusive, row.inclusive);
    }
  }
  // By construction: 20 calls of 2038 cycles, 12 of each its own.
  const DrawnRow outer = Shown(1);
  // 20 x 2038 = 40760 inclusive and 20 x 12 = 240 exclusive; the average is 40760 / 20 = 2038.0.
  EXPECT_EQ(outer.name, "outer");
  EXPECT_EQ(outer.figures[0], "20");
  EXPECT_EQ(outer.figures[1], "40760");
  EXPECT_EQ(outer.figures[2], "240");
  EXPECT_EQ(outer.figures[4], "2038.0");
  EXPECT_EQ(Shown(0).name, "(main)");
  EXPECT_NE(dlg->TextRow(DlgProfiler::kStatusRow).find("Rows 1-20 of 31"), std::string::npos);
}

TEST_F(ProfilerToolbox, AHeaderClickSortsByItsColumnAndASecondReverses) {
  RunFrames(5);
  dlg->Refresh();
  EXPECT_EQ(PaperOf(ProfileColumn::kInclusive), kSorted);
  const SDL_Rect calls = dlg->HeaderRect(ProfileColumn::kCalls);
  dlg->MouseButton(calls.x + 2, calls.y + 2, SDL_BUTTON_LEFT);
  EXPECT_EQ(dlg->sortColumn, ProfileColumn::kCalls);
  EXPECT_FALSE(dlg->sortReversed);
  EXPECT_EQ(PaperOf(ProfileColumn::kCalls), kSorted);
  EXPECT_EQ(PaperOf(ProfileColumn::kInclusive), kHeaderPaper);
  std::vector<std::string> names = ShownNames();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], "inner");  // 40 calls
  EXPECT_EQ(names[1], "outer");  // 20
  EXPECT_EQ(names[2], "nmi [NMI]");
  EXPECT_NE(dlg->TextRow(DlgProfiler::kHeaderRow).find("Calls v"), std::string::npos);

  dlg->MouseButton(calls.x + 2, calls.y + 2, SDL_BUTTON_LEFT);
  EXPECT_TRUE(dlg->sortReversed);
  EXPECT_EQ(ShownNames()[0], "(main)");  // no calls
  EXPECT_NE(dlg->TextRow(DlgProfiler::kHeaderRow).find("Calls ^"), std::string::npos);
  // A refresh keeps the order chosen.
  RunFrames(1);
  dlg->Refresh();
  EXPECT_EQ(ShownNames()[0], "(main)");

  // Names go A to Z; a right click or a press beside the headers changes nothing.
  const SDL_Rect function = dlg->HeaderRect(ProfileColumn::kFunction);
  // A new column starts in its own natural order and drops the reversal left from Calls. For names
  // that order is ascending, so sortReversed is false here although the counts start with the
  // largest.
  dlg->MouseButton(function.x + 2, function.y + 2, SDL_BUTTON_LEFT);
  names = ShownNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << names[0];
  dlg->MouseButton(function.x + 2, function.y + 2, SDL_BUTTON_RIGHT);
  // Two pixels below the header's lower edge.
  dlg->MouseButton(function.x + 2, function.y + function.h + 2, SDL_BUTTON_LEFT);
  EXPECT_EQ(dlg->sortColumn, ProfileColumn::kFunction);
  EXPECT_FALSE(dlg->sortReversed);
}

TEST_F(ProfilerToolbox, ResetClearsTheCountsAndTheNextRefreshShowsNewOnes) {
  RunFrames(5);
  dlg->Refresh();
  ASSERT_EQ(dlg->rows.size(), 31u);
  const SDL_Rect reset = dlg->ResetRect();
  dlg->MouseButton(reset.x + 2, reset.y + 2, SDL_BUTTON_LEFT);
  // The handler open at the frame's end stays, with nothing counted yet.
  EXPECT_EQ(host.nes.debugger.ProfiledCycles(), 0u);
  // The click itself updates the view; no Refresh has been called since.
  EXPECT_EQ(dlg->totalCycles, 0u);
  ASSERT_EQ(dlg->rows.size(), 2u);
  for (const ProfileRow& row : dlg->rows) {
    EXPECT_EQ(row.inclusive, 0u) << row.name;
    EXPECT_EQ(row.calls, 0u) << row.name;
  }
  // The leading space keeps a total that merely ends in 0, such as 10, from matching.
  EXPECT_NE(dlg->TextRow(DlgProfiler::kBarRow).find(" 0 CPU cycles"), std::string::npos);
  EXPECT_EQ(Shown(2).name, "");

  RunFrames(2);
  dlg->Refresh();
  const std::vector<std::string> names = ShownNames();
  // Only functions that ran since the reset are listed, so outer and inner are gone.
  EXPECT_EQ(names, (std::vector<std::string>{"(main)", "nmi [NMI]", "nmi_work"}));
  EXPECT_EQ(Shown(1).figures[0], "2");  // the two handlers entered since
}

TEST_F(ProfilerToolbox, TheWheelScrollsWithinTheTable) {
  RunFrames(5);
  dlg->Refresh();
  // The largest first row that still fills the view: 31 - 20 = 11. The subtraction is unsigned, so
  // it needs a table of at least kShownRows rows.
  const size_t last = dlg->rows.size() - DlgProfiler::kShownRows;  // 11
  dlg->MouseWheel(-2);
  EXPECT_EQ(dlg->firstRow, 2u * DlgProfiler::kWheelRows);
  EXPECT_EQ(Shown(0).name, dlg->rows[dlg->firstRow].name);
  // Negative steps move down the table; this one asks for more than is left and stops at the last
  // full page.
  dlg->MouseWheel(-10);
  EXPECT_EQ(dlg->firstRow, last);
  EXPECT_EQ(Shown(DlgProfiler::kShownRows - 1).name, dlg->rows.back().name);
  EXPECT_NE(dlg->TextRow(DlgProfiler::kStatusRow).find("Rows 12-31 of 31"), std::string::npos);
  dlg->MouseWheel(100);
  EXPECT_EQ(dlg->firstRow, 0u);
  EXPECT_EQ(Shown(0).name, "(main)");
}

TEST_F(ProfilerToolbox, WithoutTheHostsGameItShowsNothingAndSaysSo) {
  host.exposeMachine = false;
  RunFrames(1);
  dlg->Refresh();
  EXPECT_TRUE(dlg->rows.empty());
  EXPECT_NE(dlg->TextRow(DlgProfiler::kStatusRow).find("No game runs"), std::string::npos);
  const SDL_Rect reset = dlg->ResetRect();
  dlg->MouseButton(reset.x + 2, reset.y + 2, SDL_BUTTON_LEFT);  // nothing to reset: no crash
  // The machine kept profiling unseen by the view, and the click did not clear its count.
  EXPECT_GT(host.nes.debugger.ProfiledCycles(), 0u);
}

TEST_F(ProfilerToolbox, RepaintsWhatItLastShowed) {
  RunFrames(2);
  dlg->Refresh();
  SDL_Surface* surface = SDL_GetWindowSurface(dlg->view.window);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(PaperOf(ProfileColumn::kInclusive), kSorted);
  // Blackens the whole surface, so the header colour can only come back if Repaint draws it.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  dlg->Repaint();
  EXPECT_EQ(PaperOf(ProfileColumn::kInclusive), kSorted);
}

TEST_F(ProfilerToolbox, LogsItsCreationAndDestructionOrTheFailure) {
  // The fixture's own view goes before the capture starts, so its destruction is not counted
  // below.
  dlg.reset();
  {
    testlog::LogCapture log;
    auto view = std::make_unique<DlgProfiler>(host);
    EXPECT_NE(view->sdlWindowId, 0u);
    // Destroyed explicitly, so that its last log line is there to count.
    view.reset();
    EXPECT_EQ(log.Count("SUCCESS", "Toolbox Profiler created"), 1);
    EXPECT_EQ(log.Count("SUCCESS", "Toolbox Profiler destroyed."), 1);
  }
  // A fresh capture, holding only the failed creation.
  testlog::LogCapture log;
  {
    // Declared before the view, so video stays unavailable for the view's whole life, destructor
    // included.
    toolboxtest::NoVideo noVideo;
    DlgProfiler view(host);
    EXPECT_EQ(view.sdlWindowId, 0u);
    view.Refresh();  // no window: nothing drawn, no crash
    view.MouseWheel(-1);
  }
  EXPECT_EQ(log.Count("FATAL", "Cannot create Toolbox Profiler"), 1);
}
