#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ResourcePaths.h"
#include "support/LogCapture.h"
#include "tests/toolbox/ToolboxTestSupport.h"
#include "toolbox/DlgRAM.h"

namespace {

using toolboxtest::Colour;

constexpr Colour kBlack{0, 0, 0};
constexpr Colour kBackground{34, 34, 34};
constexpr Colour kZeroPageBand{0, 80, 80};
constexpr Colour kStackPageBand{80, 0, 80};
constexpr Colour kPointerFrame{255, 0, 0};
constexpr Colour kYellow{255, 255, 0};

std::array<uint8_t, 2048> ReadGlyphFile(const std::string& path) {
  std::array<uint8_t, 2048> glyphs{};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(glyphs.data()), glyphs.size());
  return glyphs;
}

class RamToolbox : public toolboxtest::VideoFixture {
 protected:
  void SetUp() override {
    VideoFixture::SetUp();
    console = toolboxtest::MakeConsole();
    glyphs = ReadGlyphFile(kFontBinPath);
  }
  void TearDown() override {
    dlg.reset();
    VideoFixture::TearDown();
  }

  void Open() {
    dlg = std::make_unique<DlgRAM>(console);
    ASSERT_NE(dlg->window, nullptr);
  }

  SDL_Surface* Surface() { return SDL_GetWindowSurface(dlg->window); }
  Colour Pixel(int x, int y) { return toolboxtest::PixelOf(Surface(), x, y); }
  // The cell's colour where no digit pixel lies: its top row.
  Colour CellColour(int r) { return Pixel(17 * (r % 32) + 8, 17 * (r / 32) + 1); }

  // Every pixel of the two digits' 16 x 8 image: lit where the glyph bit is set.
  void ExpectDigits(int r, int value, Colour cell, Colour lit) {
    const int x0 = 17 * (r % 32);
    const int y0 = 17 * (r / 32) + 4;
    const int digits[2] = {value >> 4, value & 15};
    int litCount = 0;
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 16; ++column) {
        const int digit = digits[column / 8];
        const int glyph = digit < 10 ? digit + 48 : digit - 9;
        const bool on = (glyphs[glyph * 8 + row] & (0x80 >> (column % 8))) != 0;
        litCount += on;
        ASSERT_EQ(Pixel(x0 + column, y0 + row), on ? lit : cell)
            << "cell " << r << " image pixel " << column << "," << row;
      }
    EXPECT_GT(litCount, 8) << "the glyphs draw something";
  }

  std::shared_ptr<CPU_interpreter> console;
  std::array<uint8_t, 2048> glyphs{};
  std::unique_ptr<DlgRAM> dlg;
};

}  // namespace

TEST_F(RamToolbox, WindowLogLinesAndStartValues) {
  testlog::LogCapture log;
  Open();
  EXPECT_STREQ(SDL_GetWindowTitle(dlg->window), "Velmora - RAM");
  int w = 0, h = 0;
  SDL_GetWindowSize(dlg->window, &w, &h);
  EXPECT_EQ(w, 544);
  EXPECT_EQ(h, 576);
  EXPECT_EQ(dlg->sdlWindowId, SDL_GetWindowID(dlg->window));
  EXPECT_EQ(dlg->pointedColumn, -1);
  EXPECT_EQ(dlg->pointedRow, -1);
  EXPECT_EQ(Pixel(100, 100), kBlack);
  EXPECT_EQ(dlg->cells.size(), 2048u);
  EXPECT_EQ(dlg->glyphs, glyphs);
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox ram created"), 1);
  dlg.reset();
  EXPECT_EQ(log.Count("SUCCESS", "Toolbox ram destroyed."), 1);
}

TEST_F(RamToolbox, CellsDigitsBandsAndFrame) {
  console->memory.ram[0x000] = 0x00;
  console->memory.ram[0x001] = 0x3A;
  console->memory.ram[0x105] = 0xB7;
  console->memory.ram[0x205] = 0xC4;
  console->memory.ram[0x006] = 0x5D;
  console->memory.ramLock[0x006] = 1;
  Open();
  dlg->SetPointedCell(3, 2);
  dlg->Refresh();

  // Nothing lights up on the first refresh: bytes are at their base brightness.
  EXPECT_EQ(CellColour(0x000), (Colour{0, 16, 0}));
  ExpectDigits(0x000, 0x00, Colour{0, 16, 0}, Colour{16, 32, 16});
  ExpectDigits(0x001, 0x3A, Colour{0, 64, 0}, Colour{64, 128, 64});
  ExpectDigits(0x105, 0xB7, Colour{0, 64, 0}, Colour{64, 128, 64});
  ExpectDigits(0x205, 0xC4, Colour{0, 64, 0}, Colour{64, 128, 64});
  // Frozen: yellow, white digits.
  ExpectDigits(0x006, 0x5D, kYellow, Colour{255, 255, 255});

  // Gaps: the zero-page band, the stack-page band, then the background.
  EXPECT_EQ(Pixel(16, 5), kZeroPageBand);
  EXPECT_EQ(Pixel(16, 17 * 7 + 16), kZeroPageBand);
  EXPECT_EQ(Pixel(16, 17 * 8 + 5), kStackPageBand);
  EXPECT_EQ(Pixel(16, 17 * 15 + 16), kStackPageBand);
  EXPECT_EQ(Pixel(16, 17 * 16 + 5), kBackground);
  EXPECT_EQ(Pixel(543, 575), kBackground);

  // The pointed cell (3, 2) has a 1-pixel red frame.
  for (const auto& [x, y] : {std::pair{50, 33}, {67, 33}, {50, 50}, {67, 50}, {60, 33}, {50, 40}})
    EXPECT_EQ(Pixel(x, y), kPointerFrame) << x << "," << y;
  EXPECT_EQ(Pixel(33, 40), kZeroPageBand);  // the neighbour's gap is not framed
}

TEST_F(RamToolbox, ChangesLightUpAndFadeOverTenRefreshes) {
  Open();
  dlg->Refresh();
  console->memory.ram[10] = 0x99;  // written once
  int steady = 0;
  for (int refresh = 0; refresh < 12; ++refresh) {
    console->memory.ram[11] = static_cast<uint8_t>(++steady);  // written before every refresh
    dlg->Refresh();
    const int fade = refresh < 9 ? 9 - refresh : 0;
    EXPECT_EQ(CellColour(10), (Colour{0, 16 * fade + 64, 0})) << "refresh " << refresh;
    EXPECT_EQ(CellColour(11), (Colour{0, 208, 0})) << "refresh " << refresh;
  }
  // A byte changing to zero lights up from the zero base.
  console->memory.ram[10] = 0;
  dlg->Refresh();
  EXPECT_EQ(CellColour(10), (Colour{0, 16 * 9 + 16, 0}));
  ExpectDigits(10, 0x00, Colour{0, 160, 0}, Colour{160, 255, 160});
}

TEST_F(RamToolbox, MouseClicksAndTheirLogLines) {
  testlog::LogCapture log;
  Open();
  console->memory.ram[5] = 0xFF;
  dlg->Click(1, 5);
  EXPECT_EQ(console->memory.ram[5], 0x00);
  dlg->Click(3, 5);
  EXPECT_EQ(console->memory.ram[5], 0xFF);
  dlg->Click(2, 5);  // frozen: +1 and -1 do nothing
  EXPECT_NE(console->memory.ramLock[5], 0);
  dlg->Click(1, 5);
  EXPECT_EQ(console->memory.ram[5], 0xFF);
  dlg->Click(2, 5);  // freed: the next left click adds 1
  EXPECT_EQ(console->memory.ramLock[5], 0);
  dlg->Click(1, 5);
  EXPECT_EQ(console->memory.ram[5], 0x00);
  EXPECT_EQ(log.Count("INFO", "DlgRAM [0x5] 0xff -> 0x0"), 2);
  EXPECT_EQ(log.Count("INFO", "DlgRAM [0x5] 0x0 -> 0xff"), 1);
  EXPECT_EQ(log.Count("INFO", "DlgRAM [0x5] 0xff -> 0xff"), 3);

  // Cells outside the RAM are no cells at all.
  dlg->Click(1, -1);
  dlg->Click(1, 2048);
  EXPECT_EQ(log.Text().find("[0x800]"), std::string::npos);
  EXPECT_EQ(log.Text().find("[0xffffffff]"), std::string::npos);
}

TEST_F(RamToolbox, TwoDigitsWriteAndFreezeTheCellUnderThePointer) {
  testlog::LogCapture log;
  Open();
  // Before the pointer has been over the grid, digits are ignored.
  dlg->KeyDown('4');
  EXPECT_FALSE(dlg->nibblePending);

  dlg->SetPointedCell(1, 0);
  dlg->KeyDown('4');
  EXPECT_TRUE(dlg->nibblePending);
  dlg->SetPointedCell(5, 1);
  dlg->KeyDown('g');  // not a digit: the entry waits on
  dlg->KeyDown(SDLK_ESCAPE);
  EXPECT_TRUE(dlg->nibblePending);
  dlg->KeyDown('2');
  EXPECT_FALSE(dlg->nibblePending);
  EXPECT_EQ(console->memory.ram[37], 0x42);
  EXPECT_NE(console->memory.ramLock[37], 0);
  EXPECT_EQ(console->memory.ram[1], 0x00);
  EXPECT_EQ(log.Count("INFO", "DlgRAM [0x25] 0x0 -> 0x42"), 1);

  // A frozen byte keeps its value; the line still comes, with equal values.
  dlg->KeyDown('a');
  dlg->KeyDown('f');
  EXPECT_EQ(console->memory.ram[37], 0x42);
  EXPECT_EQ(log.Count("INFO", "DlgRAM [0x25] 0x42 -> 0x42"), 1);

  // The CPU cannot write it either.
  console->memory.Write(37, 0x00);
  EXPECT_EQ(console->memory.ram[37], 0x42);

  // Letters a-f are digits 10-15; the pointed cell outside the grid ignores keys.
  dlg->SetPointedCell(0, 2);
  dlg->KeyDown('c');
  dlg->KeyDown('9');
  EXPECT_EQ(console->memory.ram[64], 0xC9);
  dlg->SetPointedCell(32, 0);
  dlg->KeyDown('1');
  EXPECT_FALSE(dlg->nibblePending);
  dlg->SetPointedCell(0, 64);
  dlg->KeyDown('1');
  EXPECT_FALSE(dlg->nibblePending);
}

TEST_F(RamToolbox, CellAtDividesWithFloorAndRejectsPointsOutsideTheGrid) {
  const struct {
    int x, y;
    bool inside;
    int column, row;
  } cases[] = {
      {0, 0, true, 0, 0},     {16, 16, true, 0, 0},     {17, 17, true, 1, 1},
      {40, 60, true, 2, 3},   {543, 575, true, 31, 33}, {543, 1087, true, 31, 63},
      {-1, 10, false, 0, 0},  {10, -1, false, 0, 0},    {-16, -16, false, 0, 0},
      {544, 10, false, 0, 0}, {10, 1088, false, 0, 0},  {5000, 5000, false, 0, 0},
  };
  for (const auto& c : cases) {
    int column = -7;
    int row = -7;
    EXPECT_EQ(DlgRAM::CellAt(c.x, c.y, column, row), c.inside) << c.x << "," << c.y;
    if (c.inside) {
      EXPECT_EQ(column, c.column);
      EXPECT_EQ(row, c.row);
    } else {
      EXPECT_EQ(column, -7);  // untouched
      EXPECT_EQ(row, -7);
    }
  }
}

TEST_F(RamToolbox, WithoutAConsoleNothingIsDrawnOrChanged) {
  console.reset();
  Open();
  dlg->SetPointedCell(1, 1);
  dlg->Refresh();
  EXPECT_EQ(Pixel(17 + 8, 17 + 1), kBlack);
  EXPECT_EQ(Pixel(300, 300), kBlack);
  dlg->KeyDown('1');
  EXPECT_FALSE(dlg->nibblePending);
  dlg->Click(1, 0);  // the host never passes one; harmless all the same
}

TEST_F(RamToolbox, FontFileMissingOrShort) {
  testlog::LogCapture log;
  const auto dir = std::filesystem::temp_directory_path() / "velmora-ramtoolbox";
  std::filesystem::create_directories(dir);

  DlgRAM missing(console, (dir / "absent.bin").string());
  EXPECT_EQ(log.Count("FATAL", "Cannot read font file."), 1);
  EXPECT_EQ(missing.window, nullptr);
  EXPECT_EQ(missing.sdlWindowId, 0u);
  missing.SetPointedCell(1, 1);
  missing.Refresh();
  missing.KeyDown('1');
  missing.KeyDown('2');
  missing.Click(1, 33);
  EXPECT_EQ(console->memory.ram[33], 0);
  EXPECT_EQ(log.Text().find("DlgRAM ["), std::string::npos);

  // A short file: the glyph rows past its end are fully lit.
  const auto shortFont = dir / "short.bin";
  {
    std::ofstream out(shortFont, std::ios::binary | std::ios::trunc);
    std::vector<char> bytes(48 * 8 + 3, 0);  // glyph 48 ("0") keeps three blank rows
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  dlg = std::make_unique<DlgRAM>(console, shortFont.string());
  ASSERT_NE(dlg->window, nullptr);
  EXPECT_EQ(dlg->glyphs[48 * 8 + 2], 0x00);
  EXPECT_EQ(dlg->glyphs[48 * 8 + 3], 0xFF);
  dlg->Refresh();
  // Byte 0 is "00": rows 0-2 dark, rows 3-7 lit across all 16 pixels.
  for (int column = 0; column < 16; ++column) {
    EXPECT_EQ(Pixel(column, 4 + 2), (Colour{0, 16, 0}));
    EXPECT_EQ(Pixel(column, 4 + 3), (Colour{16, 32, 16}));
    EXPECT_EQ(Pixel(column, 4 + 7), (Colour{16, 32, 16}));
  }
  std::filesystem::remove_all(dir);
}

TEST_F(RamToolbox, AFailedWindowNeitherDrawsNorActs) {
  testlog::LogCapture log;
  {
    toolboxtest::NoVideo noVideo;
    dlg = std::make_unique<DlgRAM>(console);
  }
  EXPECT_EQ(log.Count("FATAL", "Cannot create toolbox ram"), 1);
  EXPECT_EQ(dlg->window, nullptr);
  EXPECT_EQ(dlg->sdlWindowId, 0u);
  dlg->Refresh();
  dlg->SetPointedCell(0, 0);
  dlg->KeyDown('1');
  dlg->KeyDown('2');
  dlg->Click(1, 0);
  dlg->Click(2, 1);
  EXPECT_EQ(console->memory.ram[0], 0);
  EXPECT_EQ(console->memory.ramLock[1], 0);
  EXPECT_EQ(log.Text().find("DlgRAM ["), std::string::npos);
}

TEST_F(RamToolbox, ScrollingReachesEveryRowAndMovesCellsBandsAndFrame) {
  console->memory.ram[0x7FF] = 0x5A;
  console->memory.ram[0x3E0] = 0x21;
  Open();
  dlg->Refresh();
  // Rows 0-33 are in the window; $07FF is nowhere.
  EXPECT_EQ(dlg->AddressOf(31, 33), 0x43F);

  const struct {
    const char* how;
    int rows;   // Scroll's argument, or 0 for a key
    int key;    // Page Up / Page Down when rows is 0
    int first;  // the first shown row afterwards
  } steps[] = {
      {"one row down", 1, 0, 1},           {"past the end", 100, 0, 31},
      {"Page Up", 0, SDLK_PAGEUP, 0},      {"past the start", -5, 0, 0},
      {"Page Down", 0, SDLK_PAGEDOWN, 31},
  };
  for (const auto& step : steps) {
    if (step.rows != 0) {
      dlg->Scroll(step.rows);
    } else {
      dlg->KeyDown(step.key);
    }
    EXPECT_EQ(dlg->firstRow, step.first) << step.how;
  }

  // Scrolled to the end: row 63 is the last whole row of the window, byte $07FF its last cell,
  // drawn as any other cell (same geometry, same colours).
  ASSERT_EQ(dlg->firstRow, 31);
  EXPECT_EQ(dlg->AddressOf(31, 32), 0x7FF);
  EXPECT_GE(dlg->AddressOf(0, 33), 2048) << "below the last row there is no cell";
  const int x0 = 17 * 31;
  const int y0 = 17 * 32;
  EXPECT_EQ(Pixel(x0 + 8, y0 + 1), (Colour{0, 64, 0}));
  // Byte $03E0 (row 31) is the top left cell now.
  const int digitsOfTop[2] = {0x2, 0x1};
  int lit = 0;
  for (int column = 0; column < 16; ++column) {
    const int digit = digitsOfTop[column / 8];
    const bool on = (glyphs[(digit + 48) * 8 + 2] & (0x80 >> (column % 8))) != 0;
    lit += on;
    EXPECT_EQ(Pixel(column, 4 + 2), on ? (Colour{64, 128, 64}) : (Colour{0, 64, 0})) << column;
  }
  EXPECT_GT(lit, 0);
  // No band so far down; the empty strip below row 63 is background.
  EXPECT_EQ(Pixel(16, 5), kBackground);
  EXPECT_EQ(Pixel(100, 17 * 33 + 5), kBackground);

  // One row down from the top: the bands moved up by one row.
  dlg->KeyDown(SDLK_PAGEUP);
  dlg->Scroll(1);
  EXPECT_EQ(Pixel(16, 17 * 6 + 16), kZeroPageBand);
  EXPECT_EQ(Pixel(16, 17 * 7 + 5), kStackPageBand);
  EXPECT_EQ(Pixel(16, 17 * 15 + 5), kBackground);

  // The frame marks the place under the pointer; digits land on the byte shown there.
  dlg->Scroll(100);
  dlg->SetPointedCell(31, 32);
  dlg->Draw();
  EXPECT_EQ(Pixel(x0 - 1, y0 - 1), kPointerFrame);
  EXPECT_EQ(Pixel(x0 + 16, y0 + 16), kPointerFrame);
  EXPECT_STREQ(SDL_GetWindowTitle(dlg->window), "Velmora - RAM - $07FF: $5A");
  dlg->KeyDown('4');
  dlg->KeyDown('2');
  EXPECT_EQ(console->memory.ram[0x7FF], 0x42);
  EXPECT_NE(console->memory.ramLock[0x7FF], 0);
  dlg->Refresh();
  EXPECT_STREQ(SDL_GetWindowTitle(dlg->window), "Velmora - RAM - $07FF: $42");
  EXPECT_EQ(Pixel(x0 + 8, y0 + 1), kYellow);
  // Once the pointer has left the grid the title names nothing, through refreshes too; back
  // over a cell, it names that one again.
  dlg->PointerLeftGrid();
  EXPECT_STREQ(SDL_GetWindowTitle(dlg->window), "Velmora - RAM");
  dlg->Refresh();
  EXPECT_STREQ(SDL_GetWindowTitle(dlg->window), "Velmora - RAM");
  dlg->SetPointedCell(31, 32);
  dlg->Draw();
  EXPECT_STREQ(SDL_GetWindowTitle(dlg->window), "Velmora - RAM - $07FF: $42");

  // The empty place below the last row takes no frame and no digits.
  dlg->SetPointedCell(31, 33);
  dlg->Draw();
  EXPECT_EQ(Pixel(x0 - 1, y0 + 16), kBackground);
  dlg->KeyDown('1');
  EXPECT_FALSE(dlg->nibblePending);
}

TEST_F(RamToolbox, OnlyChangedPlacesAreDrawnAgainAndARepaintDrawsAll) {
  Open();
  dlg->SetPointedCell(2, 0);
  dlg->Refresh();
  // A mark the toolbox did not draw, on a cell that does not change: a partial draw keeps it.
  SDL_Surface* surface = Surface();
  const SDL_Rect mark{17 * 5 + 2, 17 * 5 + 1, 2, 2};
  SDL_FillRect(surface, &mark, SDL_MapRGB(surface->format, 1, 2, 3));
  console->memory.ram[7] = 0x80;
  dlg->Refresh();
  EXPECT_EQ(Pixel(17 * 5 + 2, 17 * 5 + 1), (Colour{1, 2, 3}));
  EXPECT_EQ(CellColour(7), (Colour{0, 16 * 9 + 64, 0})) << "the changed byte is drawn";

  // The frame moves left onto the neighbour: the shared gap column stays red, the old right edge
  // goes back to the band.
  dlg->SetPointedCell(1, 0);
  dlg->Draw();
  EXPECT_EQ(Pixel(33, 5), kPointerFrame);
  EXPECT_EQ(Pixel(16, 5), kPointerFrame);
  EXPECT_EQ(Pixel(50, 5), kZeroPageBand);
  EXPECT_EQ(Pixel(17 * 5 + 2, 17 * 5 + 1), (Colour{1, 2, 3}));

  // A repaint (the display lost the pixels) draws everything as last refreshed, fades unmoved.
  dlg->Repaint();
  EXPECT_EQ(Pixel(17 * 5 + 2, 17 * 5 + 1), (Colour{0, 16, 0}));
  EXPECT_EQ(CellColour(7), (Colour{0, 16 * 9 + 64, 0}));
}
