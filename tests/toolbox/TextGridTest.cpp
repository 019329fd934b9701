#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

#include "toolbox/SurfaceToolbox.h"
#include "toolbox/TextGrid.h"
#include "toolbox/TileDrawing.h"

namespace {

// The pixels of the image inked (not on the paper) in the cell at column c.
int InkedPixels(SDL_Surface* image, const TextGrid& grid, int column) {
  int inked = 0;
  for (int y = 0; y < grid.cellHeight; ++y) {
    const uint32_t* row = tiles::ImageRow(image, y) + column * grid.cellWidth;
    for (int x = 0; x < grid.cellWidth; ++x) inked += (row[x] & 0xFFFFFF) != 0;
  }
  return inked;
}

}  // namespace

// Every printable character that has ink in the font shows some in its cell, the underscore too,
// though the font draws it below the line height the cells are cut to.
TEST(TextGrid, EveryGlyphWithInkShowsInItsCellTheUnderscoreToo) {
  // The toolkit's font opens on first use, once SDL_ttf runs (in its own process this test may
  // be the first).
  if (TTF_WasInit() == 0) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  }
  const std::string text = "A_g|.~0";
  TextGrid grid(static_cast<int>(text.size()), 1);
  ASSERT_GT(grid.cellWidth, 0);
  grid.Clear(0x000000);
  grid.Put(0, 0, text, 0xFFFFFF, 0x000000);
  ToolboxImage image(SurfaceToolbox::NewImage(grid.PixelWidth(), grid.PixelHeight()));
  ASSERT_TRUE(image);
  std::vector<SDL_Rect> changed;
  grid.Draw(image.get(), true, changed);
  for (size_t i = 0; i < text.size(); ++i) {
    SCOPED_TRACE(std::string(1, text[i]));
    EXPECT_GT(InkedPixels(image.get(), grid, static_cast<int>(i)), 0);
  }
  // The underscore lies on the cell's last row.
  const uint32_t* last = tiles::ImageRow(image.get(), grid.cellHeight - 1) + grid.cellWidth;
  int underscore = 0;
  for (int x = 0; x < grid.cellWidth; ++x) underscore += (last[x] & 0xFFFFFF) != 0;
  EXPECT_GE(underscore, grid.cellWidth / 2);
}
