#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolbox/ToolboxHost.h"

class CPU_interpreter;
class Canvas;
class TextEntry;
class NES;
class Debugger;

// Debugging view of the CPU in a window of its own: registers, stack and thirty disassembled
// instructions (filled while paused), and Run / Pause / Single step acting on the host. As a
// debugger it adds the PPU's position and the counts under the registers, Step over, Step out,
// Next frame and a trace switch under the buttons, labels in the disassembly, and a fifth window,
// "Breakpoints", to enter, switch and remove breakpoints.
class DlgCPU {
 public:
  explicit DlgCPU(ToolboxHost& app);
  ~DlgCPU();
  DlgCPU(const DlgCPU&) = delete;
  DlgCPU& operator=(const DlgCPU&) = delete;

  // DlgCPU.cpp
  // New labels from the console while paused, then drawn.
  void Refresh();
  // Draws the panels again with the labels they have (the display lost the window's pixels).
  void Repaint();
  // Events of either of its windows; windowId 0 (or the main window's id) is the main window.
  void MouseButton(int x, int y, int button, bool released, uint32_t windowId = 0);
  void MouseMotion(int x, int y, uint32_t windowId = 0);
  void KeyDown(int key, uint32_t windowId = 0);
  // Wheel notches over the window (positive: away from the user); the code view scrolls.
  void MouseWheel(int notches, uint32_t windowId = 0);
  // Whether an SDL window of this toolbox has that id (the main one or the side one).
  bool OwnsWindow(uint32_t id) const {
    return id != 0 && (id == sdlWindowId || id == sideWindowId);
  }
  void OnRun();
  void OnPause();
  void OnSingleStep();
  // DlgCPUDebug.cpp: the debugger's commands and the "Breakpoints" window.
  void OnStepOver();
  void OnStepOut();
  void OnNextFrame();
  void OnStepInto();
  void OnNextLine();
  void RunToHere(uint16_t address);
  void OnTrace();
  // Parses an entry ("x:C000", "w:2000-2007", "reset"), adds it and says so in the status line;
  // a mistake only goes to the status line. Returns whether it was added.
  bool AddBreakpoint(const std::string& text);
  void RefreshBreakpoints();

  // Disassembler.cpp: thirty lines into the "Disassembly" window, from PC or, once scrolled or
  // sent elsewhere, from codeTop until the CPU moves on.
  void RefreshDisassembly();
  // Moves the code view by whole instructions (negative: back towards $0000).
  void ScrollCode(int lines);
  // Shows the code from address on (G, a click on a call stack frame).
  void ShowCode(uint16_t address);
  // G in the code view: a field for an address or a label; Return goes there.
  void OpenGoTo();
  bool GoTo(const std::string& text);
  // A click in the left margin of a code line: an execute breakpoint there comes or goes.
  void ToggleBreakpointAt(uint16_t address);

  // DlgCPUWatch.cpp: the side window "Velmora - Watch and calls" with the "Watch" and
  // "Call stack" panels.
  void RefreshWatches();
  void RefreshCallStack();
  bool AddWatch(const std::string& text);
  void RepaintSide();

  ToolboxHost& app;                          // the host, whose run state the buttons drive
  std::shared_ptr<CPU_interpreter> console;  // may be empty before the first load
  SDL_Window* window = nullptr;              // owned; empty when creation failed
  SDL_Renderer* renderer = nullptr;          // owned; also the text renderer's target
  uint32_t sdlWindowId = 0;                  // 0: no window, never matches an event
  std::shared_ptr<Canvas> canvas;            // empty unless window and renderer exist
  int registersId = 0;
  int stackId = 0;
  int disassemblyId = 0;
  int controlId = 0;
  int breakpointsId = 0;
  std::string status;           // the "Breakpoints" window's status line: the last stop or mistake
  uint32_t traceEndsShown = 0;  // the debugger's TraceEnds() last put in the status line
  uint64_t stopsShown = 0;      // the debugger's StopCount() last put in the status line

  // The code view: where it starts when it does not follow PC, and the CPU cycle count it was
  // moved at (once the CPU has run on, it follows PC again).
  bool codeFollowsPc = true;
  uint16_t codeTop = 0;
  uint64_t codeMovedAt = 0;
  std::vector<uint16_t> codeLines;       // the instructions shown, top to bottom
  std::shared_ptr<TextEntry> goToField;  // while G's field is open

  // The side window: watches and the call stack.
  SDL_Window* sideWindow = nullptr;
  SDL_Renderer* sideRenderer = nullptr;
  uint32_t sideWindowId = 0;
  std::shared_ptr<Canvas> sideCanvas;
  int watchId = 0;
  int callStackId = 0;
  std::string watchStatus;              // the Watch panel's last mistake
  uint64_t watchCycles = ~uint64_t{0};  // cpuCycles when the watches were last evaluated

 private:
  // The host's machine when it still runs this toolbox's console; null otherwise.
  NES* Machine() const;
  // The host's debugger while the host runs this toolbox's console; null otherwise.
  Debugger* Debug() const;
  void BuildBreakpointsWindow();
  void RunToGoal();
  void StepBriefly(void (*command)(Debugger&, NES&));
  void RefreshRegisters();
  void RefreshStack();
  void BuildSideWindow();
  void DestroySideWindow();
  // The code view's window is the focused one and no field in it takes keys.
  bool CodeViewHasKeys() const;
  // Buttons act only while a game is loaded.
  bool GameLoaded() const;
};
