#pragma once

#include <memory>

#include "toolbox/SurfaceToolbox.h"

class CPU_interpreter;

// Debugging view of the 32 bytes of palette memory as stored (no aliases): two rows of 16 swatches
// of 16 x 16 pixels, the background palettes on top, the sprite palettes below.
class DlgPalette : public SurfaceToolbox {
 public:
  explicit DlgPalette(std::shared_ptr<CPU_interpreter> console);

  void Refresh();
};
