#pragma once

#include <SDL.h>

#include <cstdint>

#include "ppu/PPU.h"
#include "toolbox/SurfaceToolbox.h"

// Drawing 8-pixel pattern rows into a toolbox image: shared by the pattern table, nametable and
// OAM views.
namespace tiles {

// Row y of a 32-bit image.
inline uint32_t* ImageRow(SDL_Surface* image, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(image->pixels) + y * image->pitch);
}

// The four colours of the palette whose entries start at palette address `first` (0x3F00 + 4 p
// for the background, 0x3F10 + 4 p for sprites), as image pixels. Value 0 is transparent and shows
// the backdrop, vram[0x3F00].
struct Colours {
  uint32_t of[4];
};
inline Colours PaletteColours(const PPU& ppu, uint16_t first) {
  return {{SurfaceToolbox::ImageColour(ppu.vram[0x3F00]),
           SurfaceToolbox::ImageColour(ppu.vram[first + 1]),
           SurfaceToolbox::ImageColour(ppu.vram[first + 2]),
           SurfaceToolbox::ImageColour(ppu.vram[first + 3])}};
}

// The palette number (0..3) that an attribute byte gives the tile at column c, row r: two bits per
// 2 x 2 tile corner of its 4 x 4 block.
inline int AttributePalette(uint8_t attribute, int c, int r) {
  const int shift = ((r & 3) >= 2 ? 4 : 0) + ((c & 3) >= 2 ? 2 : 0);
  return (attribute >> shift) & 3;
}

// Eight pixels of one pattern row: pixel x takes bit 7 - x of both planes (bit x when flipped
// horizontally), the high plane giving bit 1 of the colour value.
inline void DrawPatternRow(uint32_t* out, uint8_t low, uint8_t high, const Colours& colours,
                           bool flipX = false) {
  for (int x = 0; x < 8; ++x) {
    const int bit = flipX ? x : 7 - x;
    out[x] = colours.of[((high >> bit) & 1) << 1 | ((low >> bit) & 1)];
  }
}

}  // namespace tiles
