#include <bit>
#include <cstring>

#include "ppu/PPU.h"

// The dots are sorted by how often they come. Dots 1..255 of a visible line take the short path
// in Step (with rendering on: fetch, pixel, shift); a column some sprite of the line spans goes
// on to SpriteDot. Everything else (dot 0, dot 256, horizontal blank, the pre-render line,
// vertical blank) goes through StepSlow, which follows the frame's order of events in full.

uint8_t PPU::SpriteDot(uint32_t d, int s) {
  const uint32_t x = d - 1;
  FetchBackground(d);
  uint32_t p;
  uint8_t colour = BackgroundPixel(x, p);
  if (show_sprites && (x >= 8 || show_sprites_left)) colour = SpritePixel(x, s, colour, p);
  frame_buffer[s * 256 + x] = colour;
  ShiftBackground(d);
  dot = d + 1;
  return 0;
}

uint8_t PPU::StepSlow(uint32_t d, int s) {
  // The counters move on first: the work of the dot is decided by d and s alone, and the end of
  // a frame (line 260, dot 340) has no other work.
  if (d < 340) {
    dot = d + 1;
  } else {
    dot = 0;
    if (++scanline > 260) {
      scanline = -1;
      if (++frame_count == 1) ignore_writes = false;
    }
    if (scanline == 0) RecordFrameStart();
  }

  if (s >= 240) {
    if (s == 241 && d == 1) {
      vblank = true;
      const uint8_t result = nmi_enabled ? 2 : 1;
      if (flagListener != nullptr) [[unlikely]]
        return TellFlag(PPUFlag::kVblankSet, 241, 1, result);
      return result;
    }
    return 0;
  }
  // Once a frame, out of line: the common dots here then need no registers kept across a call.
  if (s < 0 && d == 1) [[unlikely]]
    return PreRenderFirstDot();
  if (show_background | show_sprites) RenderEdgeDot(d, s);
  return 0;
}

uint8_t PPU::PreRenderFirstDot() {
  ClearStatusFlags();
  if (show_background | show_sprites) RenderEdgeDot(1, -1);
  return 0;
}

uint8_t PPU::StepLatched() {
  const uint32_t d = dot;
  const int s = scanline;
  const uint8_t result = Step();
  if (patternLatch == nullptr) {
    if (renderWatcher != nullptr && s <= 240 && ((d & 7) == 7 || d == 1))
      renderWatcher->DotRendered(d, s);
    return result;
  }
  if (s >= 240 || !(show_background | show_sprites)) return result;
  // The latch flips after the fetch of the tile's upper plane (phase 7 of its eight dots).
  if ((d & 7) == 7 && (d <= 256 || (d >= 321 && d <= 336))) {
    if (tileLatch == 0xFD || tileLatch == 0xFE)
      patternLatch->TileFetched(background_table, tileLatch);
  } else if (d == 256 && s >= 0) {
    // The next line's sprites, just chosen, in the order the PPU fetches them.
    for (int i = 0; i < nextSpriteCount; ++i) {
      const uint32_t address = SpriteRowAddress(nextSprites[i], s + 1);
      const uint8_t tile = static_cast<uint8_t>(address >> 4);
      if (tile == 0xFD || tile == 0xFE)
        patternLatch->TileFetched(static_cast<uint16_t>(address & 0x1000), tile);
    }
  }
  return result;
}

// A rendered line's dots outside the fast path: horizontal blank, dot 0, dot 256, and the whole
// pre-render line, which fetches and scrolls like the others but draws nothing.
void PPU::RenderEdgeDot(uint32_t d, int s) {
  if (d >= 321) {
    if (d <= 336) {  // the first two tiles of the next line
      FetchBackground(d);
      ShiftBackground(d);
    }
    return;
  }
  if (d >= 257) {
    if (d == 257) {
      loopy_v = (loopy_v & ~0x041F) | (loopy_t & 0x041F);
    } else if (s < 0 && d >= 280 && d <= 304) {
      loopy_v = (loopy_v & ~0x7BE0) | (loopy_t & 0x7BE0);
    }
    return;
  }
  if (d == 0) {
    if (show_sprites) CopySpriteList();
    return;
  }
  FetchBackground(d);
  if (d == 256) EvaluateSprites(s);
  if (s >= 0) {
    const uint32_t x = d - 1;
    uint32_t p;
    uint8_t colour = BackgroundPixel(x, p);
    if (lineSpriteCount != 0 && show_sprites && (x >= 8 || show_sprites_left)) {
      colour = SpritePixel(x, s, colour, p);
    }
    frame_buffer[s * 256 + x] = colour;
  }
  ShiftBackground(d);
  if (d == 256) IncrementY();
}

void PPU::IncrementY() {
  if ((loopy_v & 0x7000) != 0x7000) {
    loopy_v += 0x1000;
    return;
  }
  loopy_v &= ~0x7000;
  uint16_t coarseY = (loopy_v >> 5) & 0x1F;
  if (coarseY == 29) {  // the last tile row: on to the vertically next nametable
    coarseY = 0;
    loopy_v ^= 0x0800;
  } else if (coarseY == 31) {  // rows 30 and 31 are attribute bytes: wrap in the same nametable
    coarseY = 0;
  } else {
    coarseY += 1;
  }
  loopy_v = (loopy_v & ~0x03E0) | (coarseY << 5);
}

// Chooses the sprites of line s + 1. Entry 0 carries a marker in attribute bit 2 so that the
// pixel stage knows sprite 0; copies of the other entries have that bit cleared, since a game may
// leave junk in the unused attribute bits and must not get a false sprite 0 hit from it.
void PPU::EvaluateSprites(int s) {
  nextSpriteCount = 0;
  if (s < 0 || s >= 240 || !show_sprites) return;
  if (!lineMasksChecked) {
    if (!lineMasksBuilt || maskedTall != tall_sprites ||
        std::memcmp(maskedOam, oam, sizeof oam) != 0) [[unlikely]] {
      BuildLineMasks();
    }
    lineMasksChecked = inRun;
  }
  for (uint64_t inRange = lineMasks[s]; inRange != 0; inRange &= inRange - 1) {
    if (nextSpriteCount == 8) {
      // Evaluation happens at the end of dot 256; the flag is told once, when it goes up.
      if (!sprite_overflow && flagListener != nullptr) [[unlikely]]
        TellFlag(PPUFlag::kSpriteOverflow, s, 256);
      sprite_overflow = true;
      return;
    }
    const int i = std::countr_zero(inRange);
    uint8_t* slot = nextSprites[nextSpriteCount++];
    std::memcpy(slot, &oam[4 * i], 4);
    slot[2] = i == 0 ? (slot[2] | 0x04) : (slot[2] & ~0x04);
  }
}

// An entry with Y = y is in range of the evaluations on lines y to y + height - 1.
void PPU::BuildLineMasks() {
  std::memset(lineMasks, 0, sizeof lineMasks);
  const int height = tall_sprites ? 16 : 8;
  for (int i = 0; i < 64; ++i) {
    const int y = oam[4 * i];
    for (int line = y; line < y + height && line < 240; ++line) {
      lineMasks[line] |= uint64_t{1} << i;
    }
  }
  std::memcpy(maskedOam, oam, sizeof oam);
  maskedTall = tall_sprites;
  lineMasksBuilt = true;
}

// The current-line list, and the columns it spans, so that most pixels skip the sprite walk.
void PPU::CopySpriteList() {
  std::memcpy(lineSprites, nextSprites, sizeof lineSprites);
  lineSpriteCount = nextSpriteCount;
  std::memset(lineSpriteCover, 0, sizeof lineSpriteCover);
  for (int i = 0; i < lineSpriteCount; ++i) {
    for (uint32_t x = lineSprites[i][3], end = x + 8; x < end && x < 256; ++x) {
      lineSpriteCover[x >> 6] |= uint64_t{1} << (x & 63);
    }
  }
}

// The pattern address of the low plane of a list entry's row on line y. 8-bit arithmetic, so that
// a row outside the sprite (possible only with a list kept from an earlier line) still yields an
// address inside the pattern tables.
uint32_t PPU::SpriteRowAddress(const uint8_t* sprite, int y) const {
  const uint8_t tile = sprite[1];
  uint8_t row = static_cast<uint8_t>(y - sprite[0] - 1);
  if (sprite[2] & 0x80) row = static_cast<uint8_t>((tall_sprites ? 15 : 7) - row);
  uint32_t address = row > 7 ? row + 8u : row;
  address += tall_sprites ? 0x1000u * (tile & 1) + 16u * (tile & 0xFE) : sprite_table + 16u * tile;
  return address & 0x3FFF;
}

// Walks the current-line list at column x over the background colour and pattern value p.
uint8_t PPU::SpritePixel(uint32_t x, int y, uint8_t colour, uint32_t p) {
  const bool backgroundHere = show_background && (x >= 8 || show_background_left);
  bool found = false;
  bool inFront = false;
  uint8_t spriteColour = 0;
  for (int i = 0; i < lineSpriteCount; ++i) {
    const uint8_t* sprite = lineSprites[i];
    const uint32_t column = x - sprite[3];
    if (column >= 8) continue;  // also catches x < X through the unsigned wrap
    const uint8_t attributes = sprite[2];
    const uint32_t address = SpriteRowAddress(sprite, y);
    const uint8_t low = vram[address];
    const uint8_t high = vram[(address + 8) & 0x3FFF];
    const uint32_t bit = (attributes & 0x40) ? column : 7 - column;
    const uint32_t v = (((high >> bit) & 1) << 1) | ((low >> bit) & 1);
    if (v == 0) continue;
    found = true;
    spriteColour = vram[0x3F10 + 4 * (attributes & 3) + v];
    inFront = (attributes & 0x20) == 0;
    if ((attributes & 0x04) && x != 255 && backgroundHere && p != 0) HitSprite0(x, y);
    if (inFront) break;
  }
  if (found && (inFront || !show_background || colour == vram[0x3F00])) return spriteColour;
  return colour;
}
