#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "app/Application.h"

// Debugging view of the CPU: registers, stack, disassembly, Run / Pause / Single step.
//
// Placeholder: the window comes later. Until then the toolbox keeps the host and the console it
// was built with, has no window (window ID 0, which never matches an event), and its refresh and
// input operations do nothing, so the host's routing and toggling already work as they will.
class DlgCPU {
 public:
  explicit DlgCPU(Application& app) : app(app), console(app.nes.console) {}

  void Refresh() {}
  void KeyDown(SDL_Keycode) {}
  void MouseMotion(int /*x*/, int /*y*/) {}
  void MouseButton(int /*x*/, int /*y*/, int /*button*/, bool /*released*/) {}

  Application& app;                          // the host, whose run state the buttons will drive
  std::shared_ptr<CPU_interpreter> console;  // may be empty before the first load
  uint32_t sdlWindowId = 0;                  // SDL window ID of its window; 0: no window
};
