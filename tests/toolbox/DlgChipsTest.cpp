// The Chips toolbox over our board ROMs: the sections as text lines, refreshing after the machine
// moved, the change highlight, scrolling to the last line and back, the window drawn again after
// it lost its pixels, and its log lines.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/NES.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"
#include "tests/toolbox/ToolboxTestSupport.h"
#include "toolbox/DlgChips.h"

namespace {

using toolboxtest::Colour;

constexpr Colour kBackground{0x22, 0x22, 0x22};
constexpr Colour kHeading{0x28, 0x50, 0xC8};

class ChipsToolbox : public toolboxtest::VideoFixture {
 protected:
  void TearDown() override {
    dlg.reset();
    VideoFixture::TearDown();
  }

  void Open(const char* rom) {
    nes = std::make_unique<NES>();
    ASSERT_TRUE(nes->LoadROM((testpaths::TestRomDir() / rom).string())) << rom;
    dlg = std::make_unique<DlgChips>(nes->console);
    ASSERT_NE(dlg->view.window, nullptr);
    dlg->Refresh();
  }
  // The window row that starts with `text` after the margin, or -1.
  int RowOf(const std::string& text) const {
    for (int row = 0; row < DlgChips::kShownLines; ++row)
      if (dlg->TextRow(row).compare(1, text.size(), text) == 0) return row;
    return -1;
  }
  // What the row of `name` shows in the value column.
  std::string ValueShown(const std::string& name) const {
    const int row = RowOf(name + " ");
    if (row < 0) return "(not shown)";
    std::string value = dlg->TextRow(row).substr(DlgChips::kNameColumns);
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
  }
  Colour PixelAt(int x, int y) const {
    return toolboxtest::PixelOf(SDL_GetWindowSurface(dlg->view.window), x, y);
  }
  // The paper of the value column on window row `row` (a corner no glyph reaches).
  Colour ValuePaper(int row) const {
    return PixelAt(DlgChips::kNameColumns * dlg->grid.cellWidth, row * dlg->grid.cellHeight);
  }

  std::unique_ptr<NES> nes;
  std::unique_ptr<DlgChips> dlg;
};

}  // namespace

TEST_F(ChipsToolbox, ShowsEachChipUnderItsHeadingAndFollowsTheMachine) {
  Open("mapper4.nes");
  EXPECT_EQ(dlg->TextRow(0).substr(0, 4), " PPU");
  EXPECT_EQ(PixelAt(0, 0), kHeading);
  EXPECT_EQ(ValueShown("PPUCTRL"), "$00");
  EXPECT_EQ(ValueShown("frame"), "0");
  ASSERT_GE(dlg->lines.size(), static_cast<size_t>(DlgChips::kShownLines))
      << "the sections fill more than the window: it has to scroll";

  // Frames run: the frame count moves and its value lights up; a value that stayed does not.
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(nes->RunFrame());
  dlg->Refresh();
  EXPECT_EQ(ValueShown("frame"), std::to_string(nes->console->ppu.frame_count));
  EXPECT_NE(ValueShown("frame"), "0");
  const Colour lit = ValuePaper(RowOf("frame "));
  EXPECT_EQ(lit.r, 0);
  EXPECT_GT(lit.g, 0x60) << "a changed value lights up green";
  EXPECT_EQ(ValuePaper(RowOf("  greyscale ")), kBackground);
  // With nothing changing, the highlight fades away.
  for (int i = 0; i < DlgChips::kFadeRefreshes; ++i) dlg->Refresh();
  EXPECT_EQ(ValuePaper(RowOf("frame ")), kBackground);

  // A register written through the bus shows at the next refresh.
  nes->console->memory.Write(0x2003, 0x42);
  dlg->Refresh();
  EXPECT_EQ(ValueShown("OAMADDR"), "$42");
}

TEST_F(ChipsToolbox, ScrollsToTheBoardAtTheEndAndBack) {
  Open("mapper69.nes");
  const int last = dlg->MaxFirstLine();
  ASSERT_GT(last, 0);
  // The wheel moves by a few lines, never past either end.
  dlg->Scroll(DlgChips::kWheelLines);
  EXPECT_EQ(dlg->firstLine, DlgChips::kWheelLines);
  EXPECT_EQ(RowOf("PPU "), -1) << "the heading scrolled out";
  dlg->Scroll(-100);
  EXPECT_EQ(dlg->firstLine, 0);
  dlg->KeyDown(SDLK_END);
  EXPECT_EQ(dlg->firstLine, last);
  // The last line of the last section is at the bottom: the board's interrupt.
  const DlgChips::Line& bottom = dlg->lines.back();
  EXPECT_EQ(dlg->TextRow(DlgChips::kShownLines - 1).substr(1, bottom.name.size()), bottom.name);
  EXPECT_EQ(ValueShown("board"), "69 FME-7");
  EXPECT_NE(RowOf("IRQ counter "), -1);
  dlg->Scroll(5);
  EXPECT_EQ(dlg->firstLine, last);
  dlg->KeyDown(SDLK_PAGEUP);
  EXPECT_EQ(dlg->firstLine, std::max(0, last - DlgChips::kPageLines));
  dlg->KeyDown(SDLK_HOME);
  EXPECT_EQ(dlg->firstLine, 0);
  dlg->KeyDown(SDLK_DOWN);
  EXPECT_EQ(dlg->firstLine, 1);
}

TEST_F(ChipsToolbox, RepaintsWhatItShowedAfterTheDisplayLostIt) {
  Open("mapper1.nes");
  SDL_Surface* surface = SDL_GetWindowSurface(dlg->view.window);
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  dlg->Repaint();
  EXPECT_EQ(PixelAt(0, 0), kHeading);
  EXPECT_EQ(dlg->TextRow(0).substr(0, 4), " PPU");
}

TEST_F(ChipsToolbox, WithoutAConsoleItStaysBlackAndLogsItsLife) {
  {
    testlog::LogCapture log;
    auto view = std::make_unique<DlgChips>(nullptr);
    EXPECT_NE(view->sdlWindowId, 0u);
    view->Refresh();  // nothing to read, no crash
    view->Scroll(3);
    view->KeyDown(SDLK_END);
    view->Repaint();
    EXPECT_TRUE(view->lines.empty());
    EXPECT_EQ(view->firstLine, 0);
    EXPECT_EQ(toolboxtest::PixelOf(SDL_GetWindowSurface(view->view.window), 0, 0),
              (Colour{0, 0, 0}));
    view.reset();
    EXPECT_EQ(log.Count("SUCCESS", "Toolbox Chips created"), 1);
    EXPECT_EQ(log.Count("SUCCESS", "Toolbox Chips destroyed."), 1);
  }
  testlog::LogCapture log;
  {
    toolboxtest::NoVideo noVideo;
    DlgChips view(nullptr);
    EXPECT_EQ(view.sdlWindowId, 0u);
    view.Refresh();
    view.Repaint();
  }
  EXPECT_EQ(log.Count("FATAL", "Cannot create Toolbox Chips"), 1);
}
