#include <algorithm>
#include <climits>

#include "ppu/PPU.h"

// $2002 without bringing the PPU up to date. A game waiting for the sprite 0 hit or for vertical
// blank reads the status thousands of times a frame; the catch-up scheduler answers such a read
// at once while the dots it owes cannot reach a dot that changes a status bit, and catches up
// only when they can. The bound is conservative: sprite 0 counts as a possible hit over its
// whole span, whatever its pixels and the background's.

namespace {

constexpr int32_t kDotsPerLine = 341;
constexpr int32_t kDotsPerFrame = 262 * kDotsPerLine;
constexpr int32_t kNever = INT32_MAX;

// A list's sprite 0 entry (always its first, marked in attribute bit 2), or null.
const uint8_t* SpriteZero(const uint8_t (*list)[4], int count) {
  return count > 0 && (list[0][2] & 0x04) ? list[0] : nullptr;
}

}  // namespace

uint8_t PPU::ReadStatus() {
  const uint8_t status = (vblank << 7) | (sprite0_hit << 6) | (sprite_overflow << 5);
  vblank = false;
  loopy_w = false;
  return status;
}

int32_t PPU::DotsUntil(int32_t s, int32_t d) const {
  const int32_t now = (scanline + 1) * kDotsPerLine + static_cast<int32_t>(dot);
  const int32_t then = (s + 1) * kDotsPerLine + d;
  return (then - now + kDotsPerFrame) % kDotsPerFrame + 1;
}

// The sprite list line `line` will be drawn with is decided in three ways by where the PPU stands:
// the current line's list is copied at its dot 0, the next line's is chosen at dot 256 of this
// one, and every later line's will be chosen from OAM as it is now. Registers, OAM and pattern
// memory cannot change in the dots owed (any access that could change them catches up first).
int32_t PPU::StatusQuietDots() const {
  int32_t quiet = DotsUntil(241, 1);  // vertical blank begins
  if (vblank || sprite0_hit || sprite_overflow) {
    quiet = std::min(quiet, DotsUntil(-1, 1));  // the pre-render line clears all three
  }
  const bool hitPossible = show_background && show_sprites && !sprite0_hit;
  const bool overflowPossible = show_sprites && !sprite_overflow;
  if (!hitPossible && !overflowPossible) return quiet;

  // In vertical blank the next lines drawn are the next frame's: scanned as from the start of
  // the pre-render line, whose dot 256 chooses no sprites for line 0.
  const bool blank = scanline >= 240;
  const int s = blank ? -1 : scanline;
  const int32_t d = blank ? 0 : static_cast<int32_t>(dot);
  const int height = tall_sprites ? 16 : 8;
  // Sprites in range of each line's evaluation, as differences: +1 where a sprite's span starts,
  // -1 where it ends; summed line by line below.
  int8_t spanEdges[256 + 16] = {};
  if (overflowPossible) {
    for (int i = 0; i < 64; ++i) {
      const int y = oam[4 * i];
      ++spanEdges[y];
      --spanEdges[y + height];
    }
  }
  // Whether OAM's sprite 0 is chosen for line `line` (evaluated on the line before).
  const auto oamZeroOn = [&](int line) {
    return line >= 1 && static_cast<unsigned>(line - 1 - oam[0]) < static_cast<unsigned>(height);
  };

  int inRange = 0;
  for (int line = 0; line < 240; ++line) {
    inRange += spanEdges[line];
    if (line < s) continue;
    int32_t first = kNever;  // the line's first dot that may change a bit
    if (overflowPossible && inRange > 8 && (line > s || d <= 256)) first = 256;
    if (hitPossible) {
      const uint8_t* zero = nullptr;
      int32_t x = -1;
      if (line == s) {
        zero = d >= 1 ? SpriteZero(lineSprites, lineSpriteCount)
                      : SpriteZero(nextSprites, nextSpriteCount);
      } else if (line == s + 1 && d > 256) {
        zero = SpriteZero(nextSprites, nextSpriteCount);
      } else if ((line > s + 1 || s >= 0) && oamZeroOn(line)) {
        x = oam[3];
      }
      if (zero != nullptr) x = zero[3];
      if (x >= 0) {
        // Column x is drawn on dot x + 1; on the current line only the columns still to come.
        int32_t from = x + 1;
        if (line == s) from = d <= x + 8 ? std::max(from, d) : kNever;
        first = std::min(first, from);
      }
    }
    if (first != kNever) return std::min(quiet, DotsUntil(line, first));
  }
  return quiet;
}
