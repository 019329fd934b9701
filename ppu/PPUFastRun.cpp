#include <algorithm>
#include <cstring>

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

// `count` whole tiles from dot d (d = 1 mod 8) of a line with rendering on, in one piece each:
// the eight fetch and shift steps, and on a visible line before dot 257 the eight pixels, sprites
// included. A run of tiles ending at dot 256 also chooses the next line's sprites and moves to
// the next row, as dot 256 does after its pixel. The renderer's state stays in locals meanwhile.
void PPU::RunTiles(uint32_t d, int s, uint32_t count, const uint8_t (&colours)[16]) {
  static constexpr uint16_t kClear[8] = {0x0400, 0x0800, 0, 0x0C00, 0x0800, 0, 0, 0};
  static constexpr uint16_t kSet[8] = {0, 0, 0, 0, 0x0400, 0, 0, 0};
  const uint16_t clear = static_cast<uint16_t>(~kClear[mirroring & 7]);
  const uint16_t set = kSet[mirroring & 7];
  const bool draw = s >= 0 && d <= 249;
  const uint32_t fine = 4 * (loopy_x & 7);
  uint64_t shift = backgroundShift;
  uint8_t low = patternLowLatch;
  uint8_t high = patternHighLatch;
  uint8_t bits = attributeBits;
  uint8_t tile = tileLatch;
  uint8_t attributeByte = attributeByteLatch;
  uint64_t attribute = attributeLatch >> 34;
  uint16_t v = loopy_v;
  uint32_t x = d - 1;
  uint8_t* out = frame_buffer + (draw ? s * 256 + x : 0);

  for (uint32_t i = 0; i < count; ++i, x += 8, out += 8) {
    // Phase 1: the shift registers take the previous tile's latches, then the name byte.
    const uint64_t reloaded = (shift & 0xFFFFFFFF00000000ull) | ppu_detail::kSpread[low] |
                              (ppu_detail::kSpread[high] << 1);
    attribute = bits & 3;
    const uint16_t f = static_cast<uint16_t>((v & clear) | set);
    tile = vram[0x2000 | (f & 0x0FFF)];

    // Each shift moves a nibble up and gives the one entering nibble 8 the attribute latch:
    // after eight, the new tile's pattern bits sit in the upper half under that attribute. The
    // pixels are the nibbles passing position 15 - fine X on the way.
    if (draw) {
      const uint32_t cover = static_cast<uint32_t>(lineSpriteCover[x >> 6] >> (x & 63)) & 0xFF;
      const bool background = show_background && (x >= 8 || show_background_left);
      uint64_t window = background ? (reloaded | attribute * 0x44444444ull) << fine : 0;
      if (cover == 0) {
        uint64_t pixels = 0;
        for (uint32_t k = 0; k < 8; ++k, window <<= 4) {
          pixels |= static_cast<uint64_t>(colours[window >> 60]) << (8 * k);
        }
        std::memcpy(out, &pixels, 8);
      } else {
        for (uint32_t k = 0; k < 8; ++k, window <<= 4) {
          const uint32_t nibble = static_cast<uint32_t>(window >> 60);
          uint8_t colour = colours[nibble];
          if (((cover >> k) & 1) && show_sprites && (x + k >= 8 || show_sprites_left)) {
            colour = SpritePixel(x + k, s, colour, nibble & 3);
          }
          out[k] = colour;
        }
      }
    }
    shift = ((reloaded & 0xFFFFFFFFull) << 32) | attribute * 0x4444444400000000ull;

    // Phases 3, 5, 7 and 0: attribute byte, pattern bytes, the tile's palette; then coarse X.
    attributeByte = vram[0x23C0 | (f & 0x0C00) | ((f >> 4) & 0x38) | ((f >> 2) & 0x07)];
    const uint32_t row = background_table + 16u * tile + ((v >> 12) & 7);
    low = vram[row];
    high = vram[row + 8];
    bits = static_cast<uint8_t>(attributeByte >> (4 * ((v >> 6) & 1) + 2 * ((v >> 1) & 1)));
    v = (v & 0x1F) == 0x1F ? static_cast<uint16_t>((v & 0xFFE0) ^ 0x0400)
                           : static_cast<uint16_t>(v + 1);
  }

  backgroundShift = shift;
  attributeLatch = attribute << 34;
  patternLowLatch = low;
  patternHighLatch = high;
  attributeBits = bits;
  tileLatch = tile;
  attributeByteLatch = attributeByte;
  loopy_v = v;
  dot = d + 8 * count;
  if (dot == 257) {
    EvaluateSprites(s);
    IncrementY();
  }
}

void PPU::Run(uint32_t dots) {
  uint8_t colours[16];
  bool coloursReady = false;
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
    if ((d & 7) == 1 && dots >= 8 && (d <= 249 || d == 321 || d == 329)) {
      if (!coloursReady) {
        // The background colour of each shift-register nibble; the palette cannot change
        // during a run.
        for (uint32_t n = 0; n < 16; ++n) colours[n] = vram[0x3F00 + ((n & 3) != 0 ? n : 0)];
        coloursReady = true;
      }
      if (s < 0 && d == 1) {  // the pre-render line's dot 1, as in StepSlow
        vblank = false;
        sprite0_hit = false;
        sprite_overflow = false;
      }
      const uint32_t last = d <= 249 ? 249 : 329;
      const uint32_t count = std::min((last - d) / 8 + 1, dots / 8);
      RunTiles(d, s, count, colours);
      dots -= 8 * count;
      continue;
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
