#include <algorithm>

#include "ppu/PPU.h"

// The catch-up renderer: the same work as as many Steps, in larger pieces where nothing inside
// the piece can differ from the dot-by-dot order. A whole tile of background is fetched once and
// drawn as eight pixels; lines with nothing to do (rendering off, vertical blank, most of
// horizontal blank) are passed in one step. Everything else (the edge dots, tiles that some
// sprite of the line covers, a run that stops mid-tile) goes through Step, the reference.
//
// Nothing outside the PPU changes during a run (the scheduler brings the PPU up to date before
// any register, DMA or cartridge access), so the registers and pattern memory are constant here.

namespace {

constexpr uint32_t kLastDot = 340;

}  // namespace

// Moves the counters on by n dots, at most to the start of the next line, as StepSlow does.
inline void PPU::PassDots(uint32_t n) {
  const uint32_t d = dot + n;
  if (d <= kLastDot) {
    dot = d;
    return;
  }
  dot = 0;
  if (++scanline > 260) {
    scanline = -1;
    if (++frame_count == 1) ignore_writes = false;
  }
}

// Dots d .. d + 7 of visible line s with rendering on, d = 1 mod 8, no sprite in the columns,
// the whole tile before dot 256: what eight fast-path Steps do, in their order of effects.
inline void PPU::DrawTile(uint32_t d, int s) {
  // Phase 1: the shift registers take the previous tile's latches, then the name byte.
  backgroundShift = (backgroundShift & 0xFFFFFFFF00000000ull) |
                    ppu_detail::kSpread[patternLowLatch] |
                    (ppu_detail::kSpread[patternHighLatch] << 1);
  attributeLatch = static_cast<uint64_t>(attributeBits & 3) << 34;
  const uint16_t f = Fold(loopy_v);
  tileLatch = vram[0x2000 | (f & 0x0FFF)];

  // The eight pixels only read the shift word, which the later fetches of the tile do not touch.
  const uint32_t x = d - 1;
  uint8_t* out = frame_buffer + s * 256 + x;
  const uint8_t* palette = vram + 0x3F00;
  uint64_t shift = backgroundShift;
  if (show_background && (x >= 8 || show_background_left)) {
    const uint32_t fine = 4 * (loopy_x & 7);
    for (int k = 0; k < 8; ++k) {
      const uint32_t nibble = static_cast<uint32_t>((shift << fine) >> 60);
      out[k] = palette[(nibble & 3) != 0 ? nibble : 0];
      shift = ((shift << 4) & ~ppu_detail::kAttributeNibble7) | attributeLatch;
    }
  } else {
    for (int k = 0; k < 8; ++k) {
      out[k] = palette[0];
      shift = ((shift << 4) & ~ppu_detail::kAttributeNibble7) | attributeLatch;
    }
  }
  backgroundShift = shift;

  // Phases 3, 5, 7 and 0: attribute byte, pattern bytes, the tile's palette; then coarse X.
  attributeByteLatch = vram[0x23C0 | (f & 0x0C00) | ((f >> 4) & 0x38) | ((f >> 2) & 0x07)];
  const uint32_t row = background_table + 16u * tileLatch + ((loopy_v >> 12) & 7);
  patternLowLatch = vram[row];
  patternHighLatch = vram[row + 8];
  attributeBits = attributeByteLatch >> (4 * ((loopy_v >> 6) & 1) + 2 * ((loopy_v >> 1) & 1));
  if ((loopy_v & 0x1F) == 0x1F) {
    loopy_v = (loopy_v & 0xFFE0) ^ 0x0400;
  } else {
    loopy_v += 1;
  }
  dot = d + 8;
}

void PPU::Run(uint32_t dots) {
  while (dots != 0) {
    const uint32_t d = dot;
    const int s = scanline;
    const bool rendering = show_background | show_sprites;
    const uint32_t toLineEnd = kLastDot + 1 - d;

    if (s == 241 && d <= 1) {  // the start of vertical blank, should a run ever hold it
      Step();
      --dots;
      continue;
    }
    if (s >= 240 || !rendering) {
      // Nothing but the counters, and on the pre-render line's dot 1 the cleared flags.
      const uint32_t n = std::min(dots, toLineEnd);
      if (s < 0 && d <= 1 && d + n > 1) {
        vblank = false;
        sprite0_hit = false;
        sprite_overflow = false;
      }
      PassDots(n);
      dots -= n;
      continue;
    }
    if (s >= 0 && d - 1 < 248 && (d & 7) == 1 && dots >= 8) {
      const uint32_t x = d - 1;
      if (((lineSpriteCover[x >> 6] >> (x & 63)) & 0xFF) == 0) {
        DrawTile(d, s);
        dots -= 8;
        continue;
      }
    }
    if (d >= 258 && d <= 320) {
      // Horizontal blank after the horizontal copy: only the pre-render line's vertical copy,
      // the same on every dot from 280 to 304 since loopy_t cannot change during a run.
      const uint32_t n = std::min(dots, 321 - d);
      if (s < 0 && d <= 304 && d + n > 280) {
        loopy_v = (loopy_v & ~0x7BE0) | (loopy_t & 0x7BE0);
      }
      PassDots(n);
      dots -= n;
      continue;
    }
    if (d >= 337) {
      const uint32_t n = std::min(dots, toLineEnd);
      PassDots(n);
      dots -= n;
      continue;
    }
    Step();
    --dots;
  }
}
