#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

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

