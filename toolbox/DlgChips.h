#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolbox/SurfaceToolbox.h"
#include "toolbox/TextGrid.h"

class CPU_interpreter;

// Debugging view of the chips' registers in a window of its own: the PPU's, the APU's, the pad's
// and the cartridge board's (debug/ChipRegisters.h), a heading per chip and a line per register
// or bit, read without side effects at every refresh. A value that changed since the refresh
// before lights up and fades as in the Memory toolbox. The wheel, Page Up / Page Down, Home and
// End scroll the lines when there are more than the window shows.
class DlgChips {
 public:
  static constexpr int kTextColumns = 60;
  static constexpr int kShownLines = 36;
  static constexpr int kNameColumns = 16;  // the register names, then their values
  static constexpr int kWheelLines = 3;    // lines per wheel notch
  static constexpr int kPageLines = kShownLines - 1;
  static constexpr int kFadeRefreshes = 10;

  // One line of the view: a chip's heading (value empty) or one of its rows.
  struct Line {
    bool heading = false;
    std::string name;
    std::string value;
    int fade = 0;  // refreshes left of the change highlight
  };

  explicit DlgChips(std::shared_ptr<CPU_interpreter> console);
  DlgChips(const DlgChips&) = delete;
  DlgChips& operator=(const DlgChips&) = delete;

  // Reads the chips again (changed values light up, highlights fade), then draws.
  void Refresh();
  // Draws what changed since the last draw and sends only that to the display.
  void Draw();
  // Draws and sends the whole window again as last read (the display lost its pixels).
  void Repaint();
  // Moves the first shown line by `count`, within the lines, and draws.
  void Scroll(int count);
  void KeyDown(int key);

  int MaxFirstLine() const;
  // The text of window row `row` as last composed.
  std::string TextRow(int row) const { return grid.RowText(row); }

  TextGrid grid;             // before the window: its font decides the window's size
  SurfaceToolbox view;       // the window, its log lines and its console
  uint32_t sdlWindowId = 0;  // the host routes events by it; 0: no window
  std::vector<Line> lines;   // every line, as last read
  int firstLine = 0;         // the line at the top of the window

 private:
  void Compose();

  ToolboxImage image;        // the whole window as composed
  bool refreshed = false;    // the lines hold the console's chips
  bool wholePending = true;  // the next draw sends every pixel
};
