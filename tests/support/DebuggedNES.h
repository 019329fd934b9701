#pragma once

#include <string>

#include "console/NES.h"
#include "debug/Debugger.h"

// A console with a debugger attached, loaded as the hosts load one (the labels beside the ROM,
// the breakpoints' lifetime): what the desktop program and the runner build.
struct DebuggedNES : NES {
  DebuggedNES() { debugger.Attach(*this); }
  DebuggedNES(const DebuggedNES&) = delete;
  DebuggedNES& operator=(const DebuggedNES&) = delete;

  bool LoadROM(const std::string& path) {
    if (!NES::LoadROM(path)) return false;
    debugger.RomLoaded(path);
    return true;
  }

  Debugger debugger;
  Labels& labels = debugger.labels;
};
