#pragma once

#include <memory>
#include <string>

#include "toolbox/SurfaceToolbox.h"

class CPU_interpreter;

// Debugging view of the two pattern tables: all 512 tiles as a 16 x 32 grid separated by 1-pixel
// black lines, each coloured with the palette the current nametable's attribute table gives the
// screen tile at the same column and row. Stretched over the resizable window. The title names
// the tile under the pointer.
class DlgPatterntable : public SurfaceToolbox {
 public:
  static constexpr int kImageWidth = 144;   // 16 cells of 9 pixels
  static constexpr int kImageHeight = 288;  // 32 cells of 9 pixels

  explicit DlgPatterntable(std::shared_ptr<CPU_interpreter> console);

  void Refresh();
  std::string HoverText(int x, int y) const;
};

// The tile at window point (x, y) of a window `width` x `height` over which the grid is stretched:
// "table $1000, tile $1F, address $11F0"; "" over a separator line or outside the window.
std::string PatterntableHoverText(int x, int y, int width, int height);
