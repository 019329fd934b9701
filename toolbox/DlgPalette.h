#pragma once

#include <memory>
#include <string>

#include "toolbox/SurfaceToolbox.h"

class CPU_interpreter;
class PPU;

// Debugging view of the 32 bytes of palette memory as stored (no aliases): two rows of 16 swatches
// of 16 x 16 pixels, the background palettes on top, the sprite palettes below. The title gives the
// address and value of the swatch under the pointer.
class DlgPalette : public SurfaceToolbox {
 public:
  explicit DlgPalette(std::shared_ptr<CPU_interpreter> console);

  void Refresh();
  std::string HoverText(int x, int y) const;
};

// The swatch at window point (x, y): "$3F01: $0F" (its palette address and the byte stored there;
// for $3F10, $3F14, $3F18 and $3F1C also where a program's writes to it go); "" outside the
// swatches.
std::string PaletteHoverText(const PPU& ppu, int x, int y);
