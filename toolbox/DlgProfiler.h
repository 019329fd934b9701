#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "debug/Profiler.h"
#include "toolbox/SurfaceToolbox.h"
#include "toolbox/TextGrid.h"
#include "toolbox/ToolboxHost.h"

class Debugger;
class NES;

// The profiler's table in a window of its own: CPU cycles per function since the counts were
// last reset, one row per function (and the top level), with its calls, inclusive and exclusive
// cycles, share of all the cycles run, and average and largest inclusive cycles per call. A click
// on a column's header sorts by it (biggest first, names A to Z); a second click reverses. The
// "Reset" button clears the counts. The wheel scrolls a table longer than the window. While the
// window is open the host has the debugger count (Debugger::Profile).
class DlgProfiler {
 public:
  static constexpr int kShownRows = 20;
  static constexpr int kWheelRows = 3;  // rows per wheel notch
  // Text rows of the window.
  static constexpr int kBarRow = 0;  // the Reset button and the cycles counted
  static constexpr int kHeaderRow = 2;
  static constexpr int kFirstTableRow = 3;
  static constexpr int kStatusRow = kFirstTableRow + kShownRows;
  static constexpr int kTextRows = kStatusRow + 1;
  static constexpr int kTextColumns = 92;

  explicit DlgProfiler(ToolboxHost& app);
  ~DlgProfiler() = default;
  DlgProfiler(const DlgProfiler&) = delete;
  DlgProfiler& operator=(const DlgProfiler&) = delete;

  // Takes the table anew from the debugger, sorts it and draws.
  void Refresh();
  // Draws what changed since the last draw and sends only that to the display.
  void Draw();
  // Draws and sends the whole window again as last taken (the display lost its pixels).
  void Repaint();
  // Moves the first shown row by `rows`, within the table, and draws.
  void Scroll(int rows);
  // Sorts by `column`: by another column biggest first, by the same one again reversed.
  void SortBy(ProfileColumn column);
  // Clears the debugger's counts and shows the empty table.
  void Reset();
  // Window points: a press on a header or on the Reset button.
  void MouseButton(int x, int y, int button);
  // Wheel notches over the window (positive: away from the user, towards the top).
  void MouseWheel(int notches);

  // Where a column's header is drawn; where the Reset button is.
  SDL_Rect HeaderRect(ProfileColumn column) const;
  SDL_Rect ResetRect() const;
  // The text of window text row `row` as last composed (table rows from kFirstTableRow).
  std::string TextRow(int row) const { return grid.RowText(row); }

  ToolboxHost& app;
  TextGrid grid;             // before the window: its font decides the window's size
  SurfaceToolbox view;       // the window, its log lines and its console
  uint32_t sdlWindowId = 0;  // the host routes events by it; 0: no window
  ProfileColumn sortColumn = ProfileColumn::kInclusive;
  bool sortReversed = false;
  size_t firstRow = 0;           // the table's row at the top of the shown rows
  std::vector<ProfileRow> rows;  // the table as last taken, sorted
  uint64_t totalCycles = 0;      // cycles the table covers

 private:
  // The host's debugger while the host runs this window's console; null otherwise.
  Debugger* Debug() const;
  void Take();
  size_t MaxFirstRow() const;
  void Compose();

  ToolboxImage image;        // the whole window as composed
  bool taken = false;        // rows hold a table of the debugger
  bool wholePending = true;  // the next draw sends every pixel
};
