#pragma once

#include <memory>
#include <string>

#include "cartridge/INesHeader.h"
#include "cpu/CPU.h"

class Mapper4;
class Mapper65;

// The running console and the header of the last cartridge file.
class NES {
 public:
  // cartridge/NESLoader.cpp
  bool LoadROM(const std::string& path);

  // console/Scheduler.cpp
  bool RunFrame();        // false when the CPU jammed
  bool RunInstruction();  // false when the CPU jammed
  void Reset();           // soft reset

  // Shared: toolboxes built for a replaced console keep it alive until they are re-created.
  std::shared_ptr<CPU_interpreter> console;
  INesHeader header;

  // The interrupt boards, found once when the console is built so the scheduler's hooks cost
  // nothing per dot or per instruction for the other boards; null otherwise.
  Mapper4* mapper4 = nullptr;
  Mapper65* mapper65 = nullptr;
};
