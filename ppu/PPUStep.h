#pragma once

// The per-dot hot path of the renderer, inline so that the scheduler's dot loop absorbs it: the
// pixels of a visible line with rendering on. The rest of the renderer is in PPURenderer.cpp.

#include <array>
#include <cstdint>

#include "ppu/PPU.h"

namespace ppu_detail {

// A pattern byte spread into the pattern bits of eight shift-register nibbles: bit 7 (the
// leftmost pixel) into bit 28, bit 0 into bit 0.
constexpr std::array<uint32_t, 256> MakeSpreadTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t b = 0; b < 256; ++b) {
    for (uint32_t i = 0; i < 8; ++i) table[b] |= ((b >> i) & 1) << (4 * i);
  }
  return table;
}
inline constexpr std::array<uint32_t, 256> kSpread = MakeSpreadTable();

// One attribute latch value in bits 2 and 3 of each nibble of the lower half.
inline constexpr uint64_t kAttributeLow = 0x44444444;
// Bits 2 and 3 of each nibble of the lower half: the attribute latch's bits there.
inline constexpr uint64_t kLatchBitsLow = 0xCCCCCCCC;

}  // namespace ppu_detail

// The background fetch of a dot in 1..256 or 321..336, by its phase in the eight-dot tile cycle
// (phase 1 is d mod 8 = 1).
[[gnu::always_inline]] inline void PPU::FetchBackground(uint32_t d) {
  if (d & 1) {
    switch (d & 7) {
      case 1:
        // The low bytes of the pattern registers take the latches; the attribute latch takes
        // the tile's palette, which every nibble of the lower half carries from now on.
        backgroundShift = (backgroundShift & 0xFFFFFFFF00000000ull) |
                          ppu_detail::kSpread[patternLowLatch] |
                          (ppu_detail::kSpread[patternHighLatch] << 1) |
                          (attributeBits & 3u) * ppu_detail::kAttributeLow;
        tileLatch = vram[0x2000 | (Fold(loopy_v) & 0x0FFF)];
        return;
      case 3: {
        const uint16_t f = Fold(loopy_v);
        attributeByteLatch = vram[0x23C0 | (f & 0x0C00) | ((f >> 4) & 0x38) | ((f >> 2) & 0x07)];
        return;
      }
      case 5:
        patternLowLatch = vram[background_table + 16 * tileLatch + ((loopy_v >> 12) & 7)];
        return;
      default:  // 7
        patternHighLatch = vram[background_table + 16 * tileLatch + ((loopy_v >> 12) & 7) + 8];
        return;
    }
  }
  if ((d & 7) == 0) {
    // Bits 1 and 6 of loopy_v: the fold leaves them alone.
    attributeBits = attributeByteLatch >> (4 * ((loopy_v >> 6) & 1) + 2 * ((loopy_v >> 1) & 1));
  }
}

// After the pixel the shift registers move on by one, the attribute latch's bits coming in at
// the bottom (the lowest nibble carries them); every eighth dot, coarse X as well.
[[gnu::always_inline]] inline void PPU::ShiftBackground(uint32_t d) {
  backgroundShift = (backgroundShift << 4) | (backgroundShift & 0xC);
  if ((d & 7) == 0) {  // into the horizontally next nametable after column 31
    if ((loopy_v & 0x1F) == 0x1F) {
      loopy_v = (loopy_v & 0xFFE0) ^ 0x0400;
    } else {
      loopy_v += 1;
    }
  }
}

// The background colour at column x and its pattern value p (0 where nothing is drawn).
[[gnu::always_inline]] inline uint8_t PPU::BackgroundPixel(uint32_t x, uint32_t& p) const {
  p = 0;
  if (!(show_background & (x >= 8 || show_background_left))) return vram[0x3F00];
  const uint32_t nibble = static_cast<uint32_t>((backgroundShift << (4 * (loopy_x & 7))) >> 60);
  p = nibble & 3;
  return vram[0x3F00 + (p != 0 ? nibble : 0)];
}

[[gnu::always_inline]] inline uint8_t PPU::Step() {
  const uint32_t d = dot;
  const int s = scanline;
  if (d - 1 < 255 && static_cast<uint32_t>(s) < 240) {  // dots 1..255 of a visible line
    if (show_background | show_sprites) {
      const uint32_t x = d - 1;
      if ((lineSpriteCover[x >> 6] >> (x & 63)) & 1) return SpriteDot(d, s);
      FetchBackground(d);
      uint32_t p;
      frame_buffer[s * 256 + x] = BackgroundPixel(x, p);
      ShiftBackground(d);
    }
    dot = d + 1;
    return 0;
  }
  return StepSlow(d, s);
}
