#pragma once

// A detached copy of a console's whole state, to compare the live console against later with
// consolediff::FirstDifference: the check that a view which only looks (a toolbox refresh, the
// disassembler) changes nothing. The copy is never run.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

#include "cartridge/Mapper.h"
#include "cartridge/Mapper0.h"
#include "cartridge/Mapper1.h"
#include "cartridge/Mapper10.h"
#include "cartridge/Mapper11.h"
#include "cartridge/Mapper111.h"
#include "cartridge/Mapper2.h"
#include "cartridge/Mapper206.h"
#include "cartridge/Mapper232.h"
#include "cartridge/Mapper28.h"
#include "cartridge/Mapper3.h"
#include "cartridge/Mapper30.h"
#include "cartridge/Mapper34.h"
#include "cartridge/Mapper4.h"
#include "cartridge/Mapper5.h"
#include "cartridge/Mapper65.h"
#include "cartridge/Mapper66.h"
#include "cartridge/Mapper69.h"
#include "cartridge/Mapper7.h"
#include "cartridge/Mapper71.h"
#include "cartridge/Mapper79.h"
#include "cartridge/Mapper9.h"
#include "cartridge/MapperVrc24.h"
#include "console/NES.h"
#include "tests/support/ConsoleDiff.h"

namespace consolesnapshot {

template <class Board>
bool CloneAs(const Mapper& board, std::unique_ptr<Mapper>& out) {
  if (typeid(board) != typeid(Board)) return false;
  out = std::make_unique<Board>(static_cast<const Board&>(board));
  return true;
}

// The board with its registers and data. Its PRG page table still points into the original's
// data, which holds the same bytes for as long as the copy is compared.
inline std::unique_ptr<Mapper> CloneBoard(const Mapper* board) {
  std::unique_ptr<Mapper> out;
  if (board == nullptr) return out;
  if (CloneAs<Mapper0>(*board, out) || CloneAs<Mapper1>(*board, out) ||
      CloneAs<Mapper2>(*board, out) || CloneAs<Mapper3>(*board, out) ||
      CloneAs<Mapper4>(*board, out) || CloneAs<Mapper7>(*board, out) ||
      CloneAs<Mapper9>(*board, out) || CloneAs<Mapper10>(*board, out) ||
      CloneAs<Mapper11>(*board, out) || CloneAs<Mapper34>(*board, out) ||
      CloneAs<Mapper65>(*board, out) || CloneAs<Mapper66>(*board, out) ||
      CloneAs<Mapper69>(*board, out) || CloneAs<Mapper71>(*board, out) ||
      CloneAs<Mapper79>(*board, out) || CloneAs<Mapper206>(*board, out) ||
      CloneAs<Mapper232>(*board, out) || CloneAs<Mapper28>(*board, out) ||
      CloneAs<Mapper30>(*board, out) || CloneAs<Mapper111>(*board, out) ||
      CloneAs<MapperVrc24>(*board, out) || CloneAs<Mapper5>(*board, out))
    return out;
  // A board this copy does not know would pass unchecked: stop instead.
  std::fprintf(stderr, "console snapshot: unknown board type %s\n", typeid(*board).name());
  std::abort();
}

// The caller holds source.apu.channelLock whenever an audio device may be playing the console.
inline std::shared_ptr<CPU_interpreter> CopyConsole(const CPU_interpreter& source) {
  auto copy = std::make_shared<CPU_interpreter>();
  CPU_interpreter& c = *copy;
  c.A = source.A;
  c.X = source.X;
  c.Y = source.Y;
  c.P = source.P;
  c.PC = source.PC;
  c.SP = source.SP;
  c.jammed = source.jammed;
  c.pageCrossPenalty = source.pageCrossPenalty;
  c.jumped = source.jumped;
  c.operandAddress = source.operandAddress;

  const Memory& m = source.memory;
  c.memory.controller = m.controller;
  c.memory.controllerShift = m.controllerShift;
  c.memory.controller2 = m.controller2;
  c.memory.controller2Shift = m.controller2Shift;
  std::memcpy(c.memory.ram, m.ram, sizeof m.ram);
  std::memcpy(c.memory.ramLock, m.ramLock, sizeof m.ramLock);
  c.memory.sram = m.sram;
  c.memory.mapper = CloneBoard(m.mapper.get());
  c.memory.ppuDebt = m.ppuDebt;
  c.memory.dotsToEvent = m.dotsToEvent;

  c.ppu = source.ppu;
  c.apu.sequencerStep = source.apu.sequencerStep;
  for (int k = 0; k < 4; ++k) c.apu.channels[k] = source.apu.channels[k];
  c.apu.progress.store(source.apu.progress.load());
  return copy;
}

// A console as it was at construction, to compare with the same console later.
class Snapshot {
 public:
  explicit Snapshot(const CPU_interpreter& console, uint64_t cpuCycles = 0) {
    copy_.console = CopyConsole(console);
    copy_.cpuCycles = cpuCycles;
  }

  // The copy, for a check that must leave a field out: set it from the live console first.
  CPU_interpreter& Copy() { return *copy_.console; }

  // "" when `console` still equals the copy in every field FirstDifference and this compare;
  // otherwise the first that differs (the copy's value first).
  std::string Difference(const std::shared_ptr<CPU_interpreter>& console,
                         uint64_t cpuCycles = 0) const {
    NES now;
    now.console = console;
    now.cpuCycles = cpuCycles;
    std::string first = consolediff::FirstDifference(copy_, now);
    if (!first.empty()) return first;
    // What the scheduler and the interpreter keep besides the registers.
    consolediff::Diff d;
    const CPU_interpreter& a = *copy_.console;
    const CPU_interpreter& b = *console;
    d.Field("memory.dotsToEvent", a.memory.dotsToEvent, b.memory.dotsToEvent);
    d.Field("cpu.pageCrossPenalty", a.pageCrossPenalty, b.pageCrossPenalty);
    d.Field("cpu.jumped", a.jumped, b.jumped);
    d.Field("cpu.operandAddress", a.operandAddress, b.operandAddress);
    d.Field("ppu.chr_rom", a.ppu.chr_rom, b.ppu.chr_rom);
    d.Bytes("ppu.frame_buffer", a.ppu.frame_buffer, b.ppu.frame_buffer, sizeof a.ppu.frame_buffer);
    d.Bytes("ppu.lineSpriteCover", reinterpret_cast<const uint8_t*>(a.ppu.lineSpriteCover),
            reinterpret_cast<const uint8_t*>(b.ppu.lineSpriteCover), sizeof a.ppu.lineSpriteCover);
    d.Bytes("ppu.spriteLineFlags", a.ppu.spriteLineFlags, b.ppu.spriteLineFlags,
            sizeof a.ppu.spriteLineFlags);
    d.Bytes("ppu.spriteLineColour", a.ppu.spriteLineColour, b.ppu.spriteLineColour,
            sizeof a.ppu.spriteLineColour);
    return d.first;
  }

 private:
  NES copy_;
};

}  // namespace consolesnapshot
