#pragma once

#include <memory>

#include "toolbox/SurfaceToolbox.h"

class CPU_interpreter;

// Debugging view of the 64 sprites of the PPU's sprite memory: a 16 x 4 grid of cells, each the
// sprite's 8 x 8 (or 8 x 16) image scaled by two, with its flips and sprite palette; transparent
// pixels show the backdrop colour. The window grows to 256 x 128 while the PPU uses 8 x 16 sprites.
//
// Every sprite is drawn whole, wherever its Y puts it. The view shows what sprite memory holds:
// position plays no part in it (X does not either), games park unused sprites below the screen
// (Y of 240 and more) and their tiles are still worth seeing, and 8 x 16 sprites are drawn whole
// anyway. Blanking the rows that would fall below line 240 would show parked sprites as black
// cells and shift the rows of sprites near the bottom edge.
class DlgOAM : public SurfaceToolbox {
 public:
  explicit DlgOAM(std::shared_ptr<CPU_interpreter> console);

  void Refresh();

  bool tallShown = false;  // the PPU's tall_sprites the window size was last set for
};
