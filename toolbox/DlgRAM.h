#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolbox/SurfaceToolbox.h"

class CPU_interpreter;

// One byte of the RAM grid as last refreshed.
struct RamCell {
  int value = 0;
  int intensity = 16;  // brightness, 16 to 208
  int fade = 0;        // refreshes left of the change highlight
};

// What one place of the window shows, so that a draw can skip the places that did not change.
struct RamSlot {
  int value = -1;  // -1: below the last row, no cell
  int shade = -1;  // the cell's brightness, 255 when frozen; -1: never drawn
  bool locked = false;
  bool framed = false;  // the pointer frame is around it
  bool operator==(const RamSlot&) const = default;
};

// Debugging view of the 2 KB work RAM in a window of its own: a grid of bytes where changes light
// up and fade, zero bytes are dim and frozen bytes yellow. Left click adds 1, right click
// subtracts 1, middle click freezes or frees; two hex digits typed over a cell write and freeze it.
// The window shows 33 of the 64 rows whole (and one cut); the wheel and Page Up / Page Down scroll
// by whole rows, and the title names the address and value under the pointer.
class DlgRAM {
 public:
  static constexpr int kColumns = 32;
  static constexpr int kRows = 64;
  static constexpr int kCellPitch = 17;  // a 16-pixel square and a 1-pixel gap
  static constexpr int kCells = kColumns * kRows;
  static constexpr int kShownRows = 34;    // rows with pixels in the window, the last cut by one
  static constexpr int kMaxFirstRow = 31;  // rows 31-63 fill the window: the last row is whole
  static constexpr int kWheelRows = 2;     // rows per wheel notch
  static constexpr int kPageRows = 32;     // rows per Page Up / Page Down

  // The glyphs come from fontPath: the build's font.bin unless a test names another file.
  explicit DlgRAM(std::shared_ptr<CPU_interpreter> console);
  DlgRAM(std::shared_ptr<CPU_interpreter> console, const std::string& fontPath);
  ~DlgRAM();
  DlgRAM(const DlgRAM&) = delete;
  DlgRAM& operator=(const DlgRAM&) = delete;

  // The grid place under window point (x, y); false when the point is outside the grid (left of
  // or above the window, or past its last column or row).
  static bool CellAt(int x, int y, int& column, int& row);
  // The RAM address shown at window column and row (row 0 is the first shown row); kCells or more
  // when that place shows no byte.
  int AddressOf(int column, int row) const { return kColumns * (firstRow + row) + column; }

  // Takes the bytes from the console (changes light up, highlights fade), then draws.
  void Refresh();
  // Draws the places whose byte, brightness, freeze or pointer frame changed since they were last
  // drawn, and sends only those to the display.
  void Draw();
  // Draws and sends the whole window again as last refreshed (the display lost its pixels).
  void Repaint();
  // Moves the first shown row by `rows`, within 0 .. kMaxFirstRow, and draws.
  void Scroll(int rows);
  // Window column and row under the pointer.
  void SetPointedCell(int column, int row);
  // The pointer left the grid (or the window): the title drops the cell's address and value.
  void PointerLeftGrid();
  void Click(int button, int cell);
  void KeyDown(int key);

  std::shared_ptr<CPU_interpreter> console;  // may be empty before the first load
  std::array<uint8_t, 2048> glyphs{};        // 256 glyphs of 8 rows, bit 7 leftmost
  int pointedColumn = -1;                    // -1 until the pointer has been over the grid
  // The pointer is over the grid now: the title names the cell only then (the pointed cell stays
  // for typing when it leaves).
  bool pointerOverGrid = false;
  int pointedRow = -1;         // a window row: firstRow + pointedRow is the grid's
  int firstRow = 0;            // the grid row at the top of the window
  bool nibblePending = false;  // the first digit of an entry has been typed
  int enteredValue = 0;
  SDL_Window* window = nullptr;  // owned; empty when the font or the window failed
  std::vector<RamCell> cells;
  std::vector<RamCell> previousCells;
  uint32_t sdlWindowId = 0;  // 0: no window, never matches an event

 private:
  // Reads byte r of the work RAM through the bus.
  uint8_t ReadRam(int r) const;
  void WriteRam(int r, int value) const;
  void LogChange(int r, int before) const;
  // The 16x8 image of a byte's two digits, lit pixels (m, m, m) on black.
  void DrawDigits(SDL_Surface* image, int value, int m) const;
  // What the window place (column, row) should show now.
  RamSlot SlotState(int column, int row) const;
  // The gap colours (bands, background) over a rectangle of the window.
  void FillGaps(SDL_Surface* surface, const SDL_Rect& rect) const;
  // One place: its frame (or, when it just lost the frame, the gaps around it), then its square
  // and digits.
  void DrawSlot(SDL_Surface* surface, SDL_Surface* image, int column, int row, const RamSlot& slot,
                bool unframed) const;
  // The title after its fixed text: the address and value under the pointer.
  void UpdateTitle();

  ToolboxImage digitImage;     // the two digits of one cell, drawn cell after cell
  bool refreshed = false;      // the cells hold the console's bytes (a refresh has run)
  std::vector<RamSlot> drawn;  // what each window place shows; empty: nothing drawn yet
  std::string title;           // the window's title as last set
};
