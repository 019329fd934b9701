/*
 * Keeps a grid of coloured characters and paints into an image the places that differ from the
 * last painting. The constructor renders each printable glyph once into a coverage mask; Clear and
 * Put then change the wanted cells without touching pixels, and Draw compares these with its
 * record of painted cells. A caller can therefore clear and rewrite the whole grid each time, and
 * text that ends up the same costs no painting.
 */
#include "toolbox/TextGrid.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "gui/TextRenderer.h"

namespace {

constexpr int kFirstGlyph = 32;  // printable ASCII: ' ' ... '~'
constexpr int kGlyphCount = 95;

// Mixes each 8-bit channel separately; coverage 0 gives the paper and 255 the ink. Paper 0x22 with
// ink 0xC8 at coverage 128 gives (34 * 127 + 200 * 128) / 255 = 117. The result never exceeds 255,
// so no channel spills into the next.
uint32_t Blend(uint32_t paper, uint32_t ink, uint32_t coverage) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t p = (paper >> shift) & 0xFF;
    const uint32_t i = (ink >> shift) & 0xFF;
    out |= ((p * (255 - coverage) + i * coverage) / 255) << shift;
  }
  return out;
}

}  // namespace

TextGrid::TextGrid(int columns, int rows)
    : columns(columns), rows(rows), cells(static_cast<size_t>(columns * rows)) {
  // The font has to be open before a grid is built, as it is read only here. Without it the
  // default 8x16 cell size stays and the masks stay empty. The advance of '0' serves for every
  // glyph, which suits a monospace font.
  TTF_Font* font = TextRenderer::Instance().font;
  int advance = 0;
  if (font == nullptr ||
      TTF_GlyphMetrics(font, '0', nullptr, nullptr, nullptr, nullptr, &advance) != 0 ||
      advance <= 0)
    return;
  cellWidth = advance;
  cellHeight = TTF_FontHeight(font);
  glyphs.assign(static_cast<size_t>(kGlyphCount * cellWidth * cellHeight), 0);
  for (int g = 0; g < kGlyphCount; ++g) {
    SDL_Surface* rendered = TTF_RenderGlyph_Blended(font, static_cast<Uint16>(kFirstGlyph + g),
                                                    SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) continue;  // a glyph the font lacks stays blank
    // Converted to a known layout so that the alpha, used as the coverage, is in the top byte of
    // each pixel.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (argb == nullptr) continue;
    SDL_LockSurface(argb);
    const int w = std::min(argb->w, cellWidth);
    // The font's underscore lies below its line height, where a cell would cut it off: its rows
    // go onto the cell's last one, as the text renderer draws it, so main_loop keeps its
    // underscore. Every other glyph is cut at the cell.
    const int h = kFirstGlyph + g == '_' ? argb->h : std::min(argb->h, cellHeight);
    // Masks lie one after another: with 8x16 cells, 'A' (code 65, glyph 33) starts at 33 * 128 =
    // 4224.
    uint8_t* mask = &glyphs[static_cast<size_t>(g * cellWidth * cellHeight)];
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
      // Rows past the bottom fold onto the last one, and taking the maximum keeps a later empty
      // row from erasing what an earlier one put there.
      uint8_t* out = mask + std::min(y, cellHeight - 1) * cellWidth;
      for (int x = 0; x < w; ++x)
        out[x] = std::max(out[x], static_cast<uint8_t>(row[x] >> 24));
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
  }
}

void TextGrid::Clear(uint32_t paper) {
  // The record of painted cells is left alone; resetting it here would make every place count as
  // changed.
  std::fill(cells.begin(), cells.end(), TextCell{' ', paper, paper});
}

void TextGrid::Put(int column, int row, const std::string& text, uint32_t ink, uint32_t paper) {
  if (row < 0 || row >= rows) return;
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    // Characters left of the grid are skipped rather than ending the text: "ABCD" put at column -2
    // shows "CD" from column 0.
    if (c < 0) continue;
    if (c >= columns) break;
    cells[row * columns + c] = TextCell{text[i], ink, paper};
  }
}

std::string TextGrid::RowText(int row) const {
  std::string text;
  if (row < 0 || row >= rows) return text;
  for (int c = 0; c < columns; ++c) text.push_back(cells[row * columns + c].character);
  return text;
}

void TextGrid::PaintCell(SDL_Surface* image, int column, int row, const TextCell& cell) const {
  // The cast keeps bytes above 127 from turning negative. Characters outside the printable range
  // get no mask and show as plain paper.
  const int code = static_cast<unsigned char>(cell.character) - kFirstGlyph;
  const uint8_t* mask = glyphs.empty() || code < 0 || code >= kGlyphCount
                            ? nullptr
                            : &glyphs[static_cast<size_t>(code * cellWidth * cellHeight)];
  for (int y = 0; y < cellHeight; ++y) {
    // The pitch is in bytes, so the row is found on a byte pointer before the column is added in
    // pixels.
    auto* pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(image->pixels) +
                                               (row * cellHeight + y) * image->pitch) +
                   column * cellWidth;
    for (int x = 0; x < cellWidth; ++x) {
      const uint32_t coverage = mask != nullptr ? mask[y * cellWidth + x] : 0;
      pixels[x] = coverage == 0 ? cell.paper : Blend(cell.paper, cell.ink, coverage);
    }
  }
}

void TextGrid::Draw(SDL_Surface* image, bool whole, std::vector<SDL_Rect>& changed) {
  // Returns before the record is updated, so the changes remain pending for a later draw into a
  // large enough image.
  if (image == nullptr || image->w < PixelWidth() || image->h < PixelHeight()) return;
  if (drawn.size() != cells.size()) {
    drawn = cells;
    whole = true;
  }
  for (int row = 0; row < rows; ++row) {
    int left = columns;
    int right = -1;
    for (int column = 0; column < columns; ++column) {
      const size_t i = static_cast<size_t>(row * columns + column);
      // The record describes a single image; drawing into another one needs `whole`, or its
      // unchanged places are never painted.
      if (!whole && cells[i] == drawn[i]) continue;
      PaintCell(image, column, row, cells[i]);
      drawn[i] = cells[i];
      left = std::min(left, column);
      right = std::max(right, column);
    }
    // One rectangle spans the row's first to last change, unchanged places between included:
    // changes at columns 3 and 10 with 8-pixel cells give x 24, width 64. A row without changes
    // leaves right at -1 and adds none.
    if (right >= 0)
      changed.push_back(
          {left * cellWidth, row * cellHeight, (right - left + 1) * cellWidth, cellHeight});
  }
}
