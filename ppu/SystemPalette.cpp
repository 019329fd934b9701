#include "ppu/SystemPalette.h"

#include <array>

// Each channel is one of eight levels, 255 * n / 7 rounded: 00 24 49 6D 92 B6 DB FF.
const uint32_t SystemPalette[64] = {
    0x6D6D6D, 0x002492, 0x0000DB, 0x6D49DB, 0x92006D, 0xB6006D, 0xB62400, 0x924900,
    0x6D4900, 0x244900, 0x006D24, 0x009200, 0x004949, 0x000000, 0x000000, 0x000000,
    0xB6B6B6, 0x006DDB, 0x0049FF, 0x9200FF, 0xB600FF, 0xFF0092, 0xFF0000, 0xDB6D00,
    0x926D00, 0x249200, 0x009200, 0x00B66D, 0x009292, 0x242424, 0x000000, 0x000000,
    0xFFFFFF, 0x6DB6FF, 0x9292FF, 0xDB6DFF, 0xFF00FF, 0xFF6DFF, 0xFF9200, 0xFFB600,
    0xDBDB00, 0x6DDB00, 0x00FF00, 0x49FFDB, 0x00FFFF, 0x494949, 0x000000, 0x000000,
    0xFFFFFF, 0xB6DBFF, 0xDBB6FF, 0xFFB6FF, 0xFF92FF, 0xFFB6B6, 0xFFDB92, 0xFFFF49,
    0xFFFF6D, 0xB6FF49, 0x92FF6D, 0x49FFDB, 0x92DBFF, 0x929292, 0x000000, 0x000000,
};

void ConvertFrame(const uint8_t* indices, uint32_t* pixels, size_t count) {
  // Every byte value's colour, looked up once: the per-pixel work is then one load and a store.
  static const std::array<uint32_t, 256> colors = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) table[i] = SystemColor(static_cast<uint8_t>(i));
    return table;
  }();
  for (size_t i = 0; i < count; ++i) pixels[i] = colors[indices[i]];
}
