#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "cartridge/INesHeader.h"
#include "console/InstructionChecker.h"
#include "cpu/CPU.h"

struct CycleIrq;
class Mapper4;
class Mapper65;

// How RunFrame brings the PPU along. Reference: after every instruction, dot by dot, the
// definition. CatchUp: the CPU runs ahead and the PPU catches up only when something can observe
// or change it; the results are the same at every point a program or host can see.
enum class SchedulerMode : uint8_t { Reference, CatchUp };

// The running console and the header of the last cartridge file.
class NES {
 public:
  // Called by the observed RunFrame before each instruction, once the PPU has caught up with the
  // previous one (and any NMI has been entered): the CPU registers show the instruction about to
  // run. Returning false ends the frame there without running it.
  using InstructionHook = bool (*)(void* context, const NES& nes);

  // The reset sequence takes 7 cycles before the first instruction; cpuCycles starts there.
  static constexpr uint64_t kPowerOnCycles = 7;

  // cartridge/NESLoader.cpp
  bool LoadROM(const std::string& path);
  // The same load from a file's bytes already in memory; `name` stands for the file's base name
  // in the log lines.
  bool LoadROMFromMemory(std::span<const uint8_t> bytes, const std::string& name);

  // console/Scheduler.cpp
  bool RunFrame();        // false when the CPU jammed
  bool RunInstruction();  // false when the CPU jammed
  void Reset();           // soft reset
  // RunFrame with a hook before every instruction (the headless runner's trace and instruction
  // limit). Also true when the hook ended the frame early.
  bool RunFrame(InstructionHook hook, void* context);

  // Shared: toolboxes built for a replaced console keep it alive until they are re-created.
  std::shared_ptr<CPU_interpreter> console;
  INesHeader header;

  // The interrupt boards, found once when the console is built so the scheduler's hooks cost
  // nothing per dot or per instruction for the other boards; null otherwise.
  Mapper4* mapper4 = nullptr;
  Mapper65* mapper65 = nullptr;
  // The interrupt request flag of whichever interrupt board is plugged in (its irq_pending); null
  // for boards without an interrupt. The scheduler enters IRQ while it is set and I is clear.
  bool* irqPending = nullptr;

  // CPU cycles since power-on, counting the reset sequence and every NMI entry's 7 cycles (the
  // CYC column of a trace, and board 69's clock: kept current at each of its writes).
  uint64_t cpuCycles = 0;

  SchedulerMode scheduler = SchedulerMode::CatchUp;

  // Whoever looks at each instruction (the debugger), or null. While it is null or not Active,
  // RunFrame runs the frame loop without any check.
  InstructionChecker* checker = nullptr;
  // Where a frame that stopped in the middle (a breakpoint, a stepping command, a hook that
  // returned false) stands; RunFrame goes on from there. After a frame ends, all clear.
  struct FrameProgress {
    bool inProgress = false;
    bool vblankBegan = false;  // the frame ends after the next instruction
    int apuCycles = 0;         // CPU cycles towards the next APU sequencer step
  };
  FrameProgress frame;
  uint64_t framesRun = 0;  // frames completed since the console was built

  // The cycle counter of board 65 or 69, which the scheduler runs down after each instruction.
  CycleIrq* cycleIrq = nullptr;
  // Board 9 or 10, whose CHR banks follow the tiles the PPU fetches, or board 5, which follows
  // the rendering line by line and tile by tile: frames run dot by dot.
  bool latchBoard = false;
};
