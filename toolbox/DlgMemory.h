#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/TextEntry.h"
#include "toolbox/MemorySpaces.h"
#include "toolbox/SurfaceToolbox.h"
#include "toolbox/TextGrid.h"

class CPU_interpreter;

// One byte place of the Memory toolbox as last read.
struct MemoryCell {
  int64_t offset = -1;  // in the space; -1: no byte here (past the end)
  uint8_t value = 0;
  int fade = 0;  // refreshes left of the change highlight
};

// Debugging view of any of the machine's address spaces in a window of its own, as a hex dump:
// 16 bytes a row, the row's address on the left, the bytes as characters on the right. The space
// is chosen by clicking its name in the bar at the top (or Tab / Shift+Tab). The wheel and
// Page Up / Page Down scroll by whole rows; G (or a click on the "Go to" field) takes an address
// in the space's own terms, Return goes there. A click selects a byte (the arrow keys move the
// selection); two hex digits typed over it write it where the space is writable and say why not
// in the status line otherwise. Bytes that changed since the last refresh light up and fade as in
// the RAM toolbox; the title names the address and value under the pointer. Reading never
// disturbs the machine and writing never goes through a register (MemorySpaces).
class DlgMemory {
 public:
  static constexpr int kRowBytes = 16;
  static constexpr int kShownRows = 24;
  static constexpr int kShownBytes = kRowBytes * kShownRows;
  static constexpr int kWheelRows = 2;          // rows per wheel notch
  static constexpr int kPageRows = kShownRows;  // rows per Page Up / Page Down
  static constexpr int kFadeRefreshes = 10;     // as the RAM toolbox
  // Text rows of the window.
  static constexpr int kBarRow = 0;
  static constexpr int kGoToRow = 1;
  static constexpr int kHeaderRow = 2;
  static constexpr int kFirstByteRow = 3;
  static constexpr int kStatusRow = kFirstByteRow + kShownRows;
  static constexpr int kTextColumns = 75;
  static constexpr int kTextRows = kStatusRow + 1;

  explicit DlgMemory(std::shared_ptr<CPU_interpreter> console);
  ~DlgMemory() = default;
  DlgMemory(const DlgMemory&) = delete;
  DlgMemory& operator=(const DlgMemory&) = delete;

  // Reads the shown bytes (changes light up, highlights fade), then draws.
  void Refresh();
  // Draws what changed since the last draw and sends only that to the display.
  void Draw();
  // Draws and sends the whole window again as last read (the display lost its pixels).
  void Repaint();
  // Moves the first shown row by `rows`, within the space, and draws.
  void Scroll(int rows);
  // Shows another space from its start; the selection and a pending digit go.
  void SelectSpace(MemorySpace chosen);
  // Shows and selects the byte at a hex address of the current space ("3F10", "$6000"); a text
  // that is no address of the space only goes to the status line. Returns whether it went.
  bool GoTo(const std::string& text);
  // Window points: a press on a space name, the "Go to" field or a byte; the pointer's byte.
  void MouseButton(int x, int y, int button);
  void MouseMotion(int x, int y);
  void KeyDown(int key);

  // The offset of the byte drawn at window point (x, y) (its hex digits or its character), or -1.
  int64_t OffsetAt(int x, int y) const;
  // Where the hex digits of shown byte `index` (0 .. kShownBytes - 1) are drawn.
  SDL_Rect ByteRect(int index) const;
  // Where the character of shown byte `index` is drawn.
  SDL_Rect CharRect(int index) const;
  // Where a space's name is drawn in the bar.
  SDL_Rect SpaceRect(MemorySpace which) const;
  // The text of window text row `row` as last composed (byte rows from kFirstByteRow).
  std::string TextRow(int row) const { return grid.RowText(row); }
  std::string Title() const { return title; }

  TextGrid grid;             // before the window: its font decides the window's size
  SurfaceToolbox view;       // the window, its log lines and its console
  uint32_t sdlWindowId = 0;  // the host routes events by it; 0: no window
  MemorySpace space = MemorySpace::kCpuBus;
  uint32_t firstRow = 0;       // the space's row at the top of the byte rows
  int64_t selected = -1;       // the selected byte's offset; -1: none
  int pointedIndex = -1;       // the shown byte place under the pointer; -1: none
  bool nibblePending = false;  // the first digit of an entry has been typed
  int enteredValue = 0;
  bool goToFocused = false;  // keys go to the "Go to" field
  TextEntry goTo;            // the field's text and key handling (drawn in the grid)
  std::string status;        // the status line: the last refusal, write or go to
  bool statusRefusal = false;
  std::vector<MemoryCell> cells;  // the shown byte places, row by row

 private:
  uint32_t Size() const;
  uint32_t MaxFirstRow() const;
  int AddressDigits() const;
  std::string AddressText(int64_t offset) const;
  // Reads the shown places; with `light`, a byte whose value changed at the same offset lights
  // up.
  void Load(bool light);
  void Compose();
  void ComposeByteRow(int row);
  void MoveSelection(int64_t delta);
  void ShowSelection();
  void TypeDigit(int digit);
  void SetStatus(std::string text, bool refusal);
  void UpdateTitle();

  ToolboxImage image;        // the whole window as composed
  bool refreshed = false;    // the cells hold the console's bytes
  bool wholePending = true;  // the next draw sends every pixel
  std::string title;         // the window's title as last set
};
