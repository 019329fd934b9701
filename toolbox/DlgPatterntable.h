#pragma once

#include <memory>

#include "toolbox/SurfaceToolbox.h"

class CPU_interpreter;

// Debugging view of the two pattern tables: all 512 tiles as a 16 x 32 grid separated by 1-pixel
// black lines, each coloured with the palette the current nametable's attribute table gives the
// screen tile at the same column and row. Stretched over the resizable window.
class DlgPatterntable : public SurfaceToolbox {
 public:
  static constexpr int kImageWidth = 144;   // 16 cells of 9 pixels
  static constexpr int kImageHeight = 288;  // 32 cells of 9 pixels

  explicit DlgPatterntable(std::shared_ptr<CPU_interpreter> console);

  void Refresh();
};
