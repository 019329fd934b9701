#pragma once

#include <memory>

#include "toolbox/SurfaceToolbox.h"

class CPU_interpreter;

// Debugging view of the four logical nametables, two across and two down at native scale, drawn
// with the background pattern table and the current palette. Quadrant q shows the logical page
// $2000 + $400 q as the mirroring arrangement maps it, so every arrangement (single-screen and
// four-screen included) shows the pages the PPU really reads. No scroll position is marked.
class DlgNametable : public SurfaceToolbox {
 public:
  explicit DlgNametable(std::shared_ptr<CPU_interpreter> console);

  void Refresh();
};
