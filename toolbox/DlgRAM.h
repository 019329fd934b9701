#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPU_interpreter;

// One byte of the RAM grid as last drawn.
struct RamCell {
  int value = 0;
  int intensity = 16;  // brightness, 16 to 208
  int fade = 0;        // refreshes left of the change highlight
};

// Debugging view of the 2 KB work RAM in a window of its own: a grid of bytes where changes light
// up and fade, zero bytes are dim and frozen bytes yellow. Left click adds 1, right click
// subtracts 1, middle click freezes or frees; two hex digits typed over a cell write and freeze it.
class DlgRAM {
 public:
  static constexpr int kColumns = 32;
  static constexpr int kRows = 64;
  static constexpr int kCellPitch = 17;  // a 16-pixel square and a 1-pixel gap
  static constexpr int kCells = kColumns * kRows;

  // The glyphs come from fontPath: the build's font.bin unless a test names another file.
  explicit DlgRAM(std::shared_ptr<CPU_interpreter> console);
  DlgRAM(std::shared_ptr<CPU_interpreter> console, const std::string& fontPath);
  ~DlgRAM();
  DlgRAM(const DlgRAM&) = delete;
  DlgRAM& operator=(const DlgRAM&) = delete;

  // The grid cell under window point (x, y); false when the point is outside the grid (left of
  // or above the window, or past its last column or row).
  static bool CellAt(int x, int y, int& column, int& row);

  void Refresh();
  void SetPointedCell(int column, int row);
  void Click(int button, int cell);
  void KeyDown(int key);

  std::shared_ptr<CPU_interpreter> console;  // may be empty before the first load
  std::array<uint8_t, 2048> glyphs{};        // 256 glyphs of 8 rows, bit 7 leftmost
  int pointedColumn = -1;                    // -1 until the pointer has been over the grid
  int pointedRow = -1;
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
};
