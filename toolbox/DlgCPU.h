#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "toolbox/ToolboxHost.h"

class CPU_interpreter;
class Canvas;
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
  void MouseButton(int x, int y, int button, bool released);
  void MouseMotion(int x, int y);
  void KeyDown(int key);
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

  // Disassembler.cpp: thirty lines from PC into the "Disassembly" window.
  void RefreshDisassembly();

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
  // Buttons act only while a game is loaded.
  bool GameLoaded() const;
};
