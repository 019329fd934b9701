#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "toolbox/SurfaceToolbox.h"

class CPU_interpreter;
class PPU;

// Debugging view of the four logical nametables, two across and two down at native scale, drawn
// with the background pattern table and the current palette. Quadrant q shows the logical page
// $2000 + $400 q as the mirroring arrangement maps it, so every arrangement (single-screen and
// four-screen included) shows the pages the PPU really reads.
//
// Over the picture, a one-pixel outline marks the 256 x 240 pixels the last frame began with (its
// scroll at the start of line 0), wrapping around the edges of the four pages as the PPU's scroll
// does; its colour is none of the system palette's, so it cannot be mistaken for a tile. The title
// names the tile under the pointer.
class DlgNametable : public SurfaceToolbox {
 public:
  static constexpr int kWidth = 512;
  static constexpr int kHeight = 480;
  static constexpr uint32_t kOutlineColour = 0xFF00C0;  // 0xRRGGBB; C0 is no palette level

  explicit DlgNametable(std::shared_ptr<CPU_interpreter> console);

  void Refresh();
  std::string HoverText(int x, int y) const;
};

// The top left pixel of the last frame's picture in the 512 x 480 picture of the four pages, from
// the scroll the PPU recorded as line 0 began. A scroll into tile rows 30 and 31 (attribute bytes,
// which the PPU shows as tiles before wrapping to row 0 of the same page) has no place in the
// picture; the point then lies that many rows further down, wrapped at 480.
SDL_Point FrameOrigin(const PPU& ppu);

// The tile at window point (x, y): "$2C45 tile $1F, attribute $2FC1 palette 2" (logical nametable
// address, the tile index stored there through the mirroring fold, the attribute byte's logical
// address and the palette it gives the tile); "" outside the picture.
std::string NametableHoverText(const PPU& ppu, int x, int y);
