#pragma once

#include <cstdint>
#include <memory>
#include <utility>

class CPU_interpreter;

// Debugging view of the four nametables.
//
// Placeholder: the window comes later. Until then the toolbox keeps the console it was built with,
// has no window (window ID 0, which never matches an event) and its refresh draws nothing, so the
// host can already create, toggle, re-create and close it exactly as it will the real one.
class DlgNametable {
 public:
  explicit DlgNametable(std::shared_ptr<CPU_interpreter> console) : console(std::move(console)) {}

  void Refresh() {}

  std::shared_ptr<CPU_interpreter> console;  // may be empty before the first load
  uint32_t sdlWindowId = 0;                  // SDL window ID of its window; 0: no window
};
