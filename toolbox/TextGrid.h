#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolbox/SurfaceToolbox.h"

// The colours the text toolboxes share (0xRRGGBB).
namespace textcolour {
constexpr uint32_t kBackground = 0x222222;
constexpr uint32_t kText = 0xC8C8C8;
constexpr uint32_t kDim = 0x808080;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kChosen = 0x2850C8;    // a chosen item: a space, a selected byte, a sort column
constexpr uint32_t kBarPaper = 0x3C3C3C;  // buttons and headers
}  // namespace textcolour

// One character place of a TextGrid: the character and its colours (0xRRGGBB).
struct TextCell {
  char character = ' ';
  uint32_t ink = 0;
  uint32_t paper = 0;
  bool operator==(const TextCell&) const = default;
};

// A window's text as a grid of character places drawn with the toolkit's font (the monospace
// font TextRenderer opened), each place with its own colours. The glyphs are rendered once; a
// draw paints only the places that changed since the last one, and says which rectangles those
// were, so only they need to go to the display. Without a font only the colours are drawn.
class TextGrid {
 public:
  TextGrid(int columns, int rows);

  // Every place blank on `paper`.
  void Clear(uint32_t paper);
  // `text` from place (column, row) on, cut at the grid's edge.
  void Put(int column, int row, const std::string& text, uint32_t ink, uint32_t paper);
  const TextCell& At(int column, int row) const { return cells[row * columns + column]; }
  // The characters of one row, as put.
  std::string RowText(int row) const;

  // Paints the changed places (all of them when `whole` or never drawn) into `image`, a 32-bit
  // image with red in bits 16..23 at least PixelWidth x PixelHeight, and appends one rectangle per
  // row that changed.
  void Draw(SDL_Surface* image, bool whole, std::vector<SDL_Rect>& changed);

  int PixelWidth() const { return columns * cellWidth; }
  int PixelHeight() const { return rows * cellHeight; }

  const int columns;
  const int rows;
  int cellWidth = 8;    // the font's advance
  int cellHeight = 16;  // the font's height

 private:
  void PaintCell(SDL_Surface* image, int column, int row, const TextCell& cell) const;

  std::vector<TextCell> cells;  // what the grid should show
  std::vector<TextCell> drawn;  // what was last painted; empty: nothing yet
  // Coverage (0-255) of each printable ASCII glyph over one place, row by row.
  std::vector<uint8_t> glyphs;
};

// Sends what changed in a composed grid to a toolbox's window, through `image` (the grid's
// off-screen picture, made here on first use): only the changed rows go to the display, unless
// `whole` (or the image is new), when every pixel does. False when there is nothing to draw on
// (no console, no window, no image), and nothing was sent.
bool PresentGrid(SurfaceToolbox& view, TextGrid& grid, ToolboxImage& image, bool whole);
