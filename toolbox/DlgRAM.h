#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <utility>

class CPU_interpreter;

// Debugging view of the 2 KB work RAM, editable with mouse and keys.
//
// Placeholder: the window comes later. Until then the toolbox keeps the console it was built with,
// has no window (window ID 0, which never matches an event), remembers the pointed cell and
// ignores clicks and keys, so the host's routing and toggling already work as they will.
class DlgRAM {
 public:
  explicit DlgRAM(std::shared_ptr<CPU_interpreter> console) : console(std::move(console)) {}

  void Refresh() {}
  void KeyDown(SDL_Keycode) {}
  void SetPointedCell(int column, int row) {
    pointedColumn = column;
    pointedRow = row;
  }
  void Click(int /*button*/, int /*cell*/) {}

  std::shared_ptr<CPU_interpreter> console;  // may be empty before the first load
  uint32_t sdlWindowId = 0;                  // SDL window ID of its window; 0: no window
  int pointedColumn = 0;                     // cell under the pointer, x / 17
  int pointedRow = 0;                        // cell under the pointer, y / 17
};
