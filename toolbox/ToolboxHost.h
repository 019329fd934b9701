#pragma once

#include <memory>

#include "app/RunState.h"

class CPU_interpreter;
class Debugger;
class NES;

// What the CPU and RAM toolboxes need of the program that hosts them: the run state, the sound
// switch and the console currently loaded. The host (Application) implements it; tests may too.
class ToolboxHost {
 public:
  virtual RunState GetRunState() const = 0;
  // Changes only the state: the menu's Pause mark stays as it is.
  virtual void SetRunState(RunState state) = 0;
  virtual void PauseSound() = 0;
  // Sound plays again unless the user switched it off.
  virtual void ResumeSound() = 0;
  // The console the host runs now; empty before the first load.
  virtual std::shared_ptr<CPU_interpreter> CurrentConsole() const = 0;
  // One instruction of the current console outside a frame; false when the CPU jammed.
  virtual bool RunInstruction() = 0;
  // The machine behind the current console, for the CPU toolbox's debugger (breakpoints,
  // stepping, labels, trace); null where the host has none.
  virtual NES* Machine() { return nullptr; }
  // The debugger attached to that machine; null where the host has none.
  virtual Debugger* GetDebugger() { return nullptr; }
  // Runs frames of the current console until the debugger stops it (a stepping goal, a
  // breakpoint) or maxFrames frames have ended; false when the CPU jammed.
  virtual bool RunUntilStopped(int maxFrames) {
    (void)maxFrames;
    return false;
  }

 protected:
  ~ToolboxHost() = default;
};
