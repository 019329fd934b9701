#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class PPU;
class APU;
class Mapper;
class FrameEvents;

// The CPU's 64 KB address space in eight 8 KB regions (address bits 15-13).
class Memory {
 public:
  Memory();   // power-on state
  ~Memory();  // out of line: Mapper is incomplete here

  uint8_t Read(uint16_t address, uint8_t region);  // region = address >> 13
  void Write(uint16_t address, uint8_t value);
  // What a read would give, without any of a read's effects, for debuggers and views: work RAM,
  // cartridge RAM and PRG as mapped. The PPU, APU and pad registers, whose reads change state
  // (vblank, the PPU address, the pad's shift), and unmapped addresses give kPeekPlaceholder.
  uint8_t Peek(uint16_t address) const;
  static constexpr uint8_t kPeekPlaceholder = 0x00;

  // The slower paths of region 2 (console/Memory.cpp); the fast paths are in MemoryInline.h.
  uint8_t ReadController();                        // a read of $4016
  uint8_t ReadController2();                       // a read of $4017
  void WriteIO(uint16_t address, uint8_t value);   // any write to $4000-$5FFF
  [[gnu::noinline]] void SpriteDMA(uint8_t page);  // a write of page to $4014 (once a frame)
  // A write below $8000 that the board watches (lowWrites); true when RAM must not take it.
  [[gnu::noinline]] bool WriteBoardLow(uint16_t address, uint8_t value);
  // A read of $4017-$5FFF: the second pad ($4017), or $5000-$5FFF, which only the board can
  // answer (Mapper::ReadLow); 0 otherwise. One out-of-line call where the pad's was, so the
  // interpreter's inline read path keeps its shape.
  [[gnu::noinline]] uint8_t ReadPad2OrBoard(uint16_t address);
  // The same accesses as Read and Write, told to `events` too (the register regions only).
  [[gnu::noinline]] uint8_t ReadNoted(uint16_t address, uint8_t region);
  [[gnu::noinline]] void WriteNoted(uint16_t address, uint8_t value);

  uint8_t controller = 0;       // game pad, bit 7..0 = A B Select Start Up Down Left Right
  uint8_t controllerShift = 0;  // $4016 serial read position
  // The second pad, the same way through $4017; a $4016 write latches both. With no second pad
  // (0), $4017 reads 0 as it always did.
  uint8_t controller2 = 0;         // game pad 2, bits as for `controller`
  uint8_t controller2Shift = 0;    // $4017 serial read position
  uint8_t ram[2048];               // work RAM
  uint8_t ramLock[2048];           // per-byte write lock, set by the RAM toolbox
  std::vector<uint8_t> sram;       // $6000-$7FFF, 8192 bytes
  std::unique_ptr<Mapper> mapper;  // created by the loader; may be empty
  PPU* ppuLink = nullptr;
  APU* apuLink = nullptr;

  // The catch-up scheduler's debt: CPU cycles whose PPU dots have not been run yet. Anything that
  // can observe or change the PPU (its registers, $4014, a cartridge write) first pays it off
  // through SyncPPU, so it sees the PPU exactly as the dot-by-dot scheduler would have left it.
  // Always 0 outside RunFrame and under the reference scheduler.
  uint32_t ppuDebt = 0;     // in CPU cycles
  int32_t dotsToEvent = 0;  // dots from the PPU's position to the next interrupt or frame end
  // The fast interpreter's CPU cycles left in its run of instructions (cpu/FastInterpreter.h):
  // a write to the board (which may map other pages, or move the next event) sets it to 0,
  // ending the run after that instruction.
  int32_t runBudget = 0;
  // Dots from the PPU's position during which no $2002 bit can change (PPU::StatusQuietDots), or
  // 0 when not known: a $2002 read whose debt stays short of it is answered without catching up.
  // Every PPU register write and $4014 forget it, since they can change what it was worked out
  // from (the mask, sprite size, OAM); catching up counts it down.
  int32_t statusQuiet = 0;
  void SyncPPU();  // console/Memory.cpp

  // Told of every access to the chips' registers while set (the event viewer); the register
  // paths test it and take the noted ones then.
  FrameEvents* events = nullptr;

  bool lowWrites = false;  // the board takes writes to $4020-$7FFF (Mapper::WriteLow)
  // Cartridge writes from this address up can move the scheduler's next event (board 4's
  // interrupt registers), so the next event is looked for afresh after them. The loader narrows
  // it to the board's own registers; until then every cartridge write counts.
  uint32_t eventWritesFrom = 0x8000;
};
