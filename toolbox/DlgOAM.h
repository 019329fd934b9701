#pragma once

#include <memory>
#include <string>

#include "toolbox/SurfaceToolbox.h"

class CPU_interpreter;
class PPU;

// Debugging view of the 64 sprites of the PPU's sprite memory: a 16 x 4 grid of cells, each the
// sprite's 8 x 8 (or 8 x 16) image scaled by two, with its flips and sprite palette; transparent
// pixels show the backdrop colour. The window grows to 256 x 128 while the PPU uses 8 x 16 sprites.
//
// Every sprite is drawn whole, wherever its Y puts it. The view shows what sprite memory holds:
// position plays no part in it (X does not either), games park unused sprites below the screen
// (Y of 240 and more) and their tiles are still worth seeing, and 8 x 16 sprites are drawn whole
// anyway. Blanking the rows that would fall below line 240 would show parked sprites as black
// cells and shift the rows of sprites near the bottom edge.
//
// The title describes the sprite under the pointer.
class DlgOAM : public SurfaceToolbox {
 public:
  explicit DlgOAM(std::shared_ptr<CPU_interpreter> console);

  void Refresh();
  std::string HoverText(int x, int y) const;

  bool tallShown = false;  // the PPU's tall_sprites the window size was last set for
};

// The sprite whose cell is at window point (x, y) of the grid (cells 16 pixels wide, 16 high, or
// 32 when `tall`): "sprite 5: X $10, Y $20, tile $41, palette 1, behind, flip H+V" (the palette of
// the four sprite palettes; in front of or behind the background; "no flip", "flip H", "flip V" or
// "flip H+V"); "" outside the grid.
std::string OamHoverText(const PPU& ppu, int x, int y, bool tall);
