#pragma once

#include <array>
#include <cstdint>

// The 8x8 bitmap font written to font.bin: 256 glyphs of 8 bytes, one byte per row from the top,
// bit 7 the leftmost pixel. Printable ASCII sits at its own codes; the hexadecimal letters A-F are
// repeated at codes 1-6 because the RAM viewer draws digit d >= 10 with glyph d - 9.
std::array<uint8_t, 2048> BuildFontBin();
