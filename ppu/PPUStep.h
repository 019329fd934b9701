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

// The pieces of a tile's fetches and of its end, shared by the dot-by-dot fetch and the
// partial tiles. f is loopy_v through the mirroring fold; v is loopy_v.
// The reload: the pattern latches into the lower half of the shift registers, the tile's palette
// into the attribute bits of every nibble there (the attribute latch).
[[gnu::always_inline]] inline uint64_t PPU::Reloaded(uint64_t shift) const {
  return (shift & 0xFFFFFFFF00000000ull) | ppu_detail::kSpread[patternLowLatch] |
         (uint64_t{ppu_detail::kSpread[patternHighLatch]} << 1) |
         (attributeBits & 3u) * ppu_detail::kAttributeLow;
}
[[gnu::always_inline]] inline uint32_t PPU::NameIndex(uint32_t f) { return 0x2000u | (f & 0x0FFFu); }
[[gnu::always_inline]] inline uint32_t PPU::AttributeIndex(uint32_t f) {
  return 0x23C0u | (f & 0x0C00u) | ((f >> 4) & 0x38u) | ((f >> 2) & 0x07u);
}
// The low plane's byte of the tile's row; the high plane's is 8 on.
[[gnu::always_inline]] inline uint32_t PPU::PatternIndex(uint32_t tile, uint32_t v) const {
  return background_table + 16u * tile + ((v >> 12) & 7u);
}
// The tile's palette from its attribute byte: bits 1 and 6 of loopy_v (the fold leaves them alone)
// pick the quadrant.
[[gnu::always_inline]] inline uint8_t PPU::TilePalette(uint32_t attributeByte, uint32_t v) {
  return static_cast<uint8_t>(attributeByte >> (((v >> 4) & 4) | (v & 2)));
}
// Coarse X moved on by one, into the horizontally next nametable after column 31 (the carry out
// of coarse X undone).
[[gnu::always_inline]] inline uint16_t PPU::NextColumn(uint32_t v) {
  uint32_t next = v + 1;
  if ((next & 0x1F) == 0) next = (next - 0x20) ^ 0x0400;
  return static_cast<uint16_t>(next);
}

// The background fetch of a dot in 1..256 or 321..336, by its phase in the eight-dot tile cycle
// (phase 1 is d mod 8 = 1).
[[gnu::always_inline]] inline void PPU::FetchBackground(uint32_t d) {
  if (d & 1) {
    switch (d & 7) {
      case 1:
        // The low bytes of the pattern registers take the latches; the attribute latch takes
        // the tile's palette, which every nibble of the lower half carries from now on.
        backgroundShift = Reloaded(backgroundShift);
        tileLatch = vram[NameIndex(Fold(loopy_v))];
        return;
      case 3:
        attributeByteLatch = vram[AttributeIndex(Fold(loopy_v))];
        return;
      case 5:
        patternLowLatch = vram[PatternIndex(tileLatch, loopy_v)];
        return;
      default:  // 7
        patternHighLatch = vram[PatternIndex(tileLatch, loopy_v) + 8];
        return;
    }
  }
  if ((d & 7) == 0) attributeBits = TilePalette(attributeByteLatch, loopy_v);
}

// After the pixel the shift registers move on by one, the attribute latch's bits coming in at
// the bottom (the lowest nibble carries them); every eighth dot, coarse X as well.
[[gnu::always_inline]] inline void PPU::ShiftBackground(uint32_t d) {
  backgroundShift = (backgroundShift << 4) | (backgroundShift & 0xC);
  if ((d & 7) == 0) loopy_v = NextColumn(loopy_v);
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
