#pragma once

#include <cstdint>

#include "apu/APU.h"
#include "cartridge/Mapper.h"
#include "console/Memory.h"
#include "ppu/PPU.h"

// The bus's per-access decoding, inline so that the interpreter's reads and writes cost a switch
// on the region and nothing more. Memory::Read and Memory::Write are these same functions for
// callers outside the CPU.
//
// Offsets are masked to their region rather than subtracted, so a caller that passes a region
// not matching the address still lands inside the device it named instead of outside its memory.

// Brings the PPU up to date before an access that can observe or change it.
[[gnu::always_inline]] inline void PayPPUDebt(Memory& memory) {
  if (memory.ppuDebt != 0) [[unlikely]]
    memory.SyncPPU();
}

// Whether a $2002 read may be answered with the debt unpaid: the dots owed cannot reach a dot
// that changes a status bit, so the PPU would give the same bits after catching up.
[[gnu::always_inline]] inline bool StatusSettled(Memory& memory) {
  if (memory.ppuDebt == 0) return false;
  if (memory.statusQuiet <= 0) memory.statusQuiet = memory.ppuLink->StatusQuietDots();
  return static_cast<int32_t>(memory.ppuDebt * 3) < memory.statusQuiet;
}

inline uint8_t BusRead(Memory& memory, uint16_t address, uint8_t region) {
  switch (region & 7) {
    case 0:
      return memory.ram[address & 0x07FF];
    case 1:
      if (memory.events != nullptr) [[unlikely]]
        return memory.ReadNoted(address, region);
      if ((address & 7) == 2 && memory.ppuLink != nullptr && StatusSettled(memory)) {
        return memory.ppuLink->ReadStatus();
      }
      PayPPUDebt(memory);
      return memory.ppuLink != nullptr ? memory.ppuLink->ReadRegister(address & 7) : 0;
    case 2:
      if (memory.events != nullptr) [[unlikely]]
        return memory.ReadNoted(address, region);
      if (address == 0x4016) return memory.ReadController();
      // The second pad, or $5000-$5FFF (a board's); nothing else in this region reads other than 0.
      return address >= 0x4017 ? memory.ReadPad2OrBoard(address) : 0;
    case 3:
      return memory.sram[address & 0x1FFF];
    default: {
      Mapper* board = memory.mapper.get();
      if (board == nullptr) return 0;
      // Through the board's page table; a page without one asks the board.
      const uint8_t* page = board->prgPages[(address >> 13) & 3];
      return page != nullptr ? page[address & 0x1FFF] : board->Read(address & 0x7FFF);
    }
  }
}

// A stretch of memory that holds code and can be read without side effects: work RAM (2 KB,
// mirrored), cartridge RAM at $6000-$7FFF, or a mapped PRG page of $8000-$FFFF. An instruction at
// `first + k` for k < span lies inside it with both operand bytes, at base[k]. Pointing at the
// memory itself, a program that writes its own code sees the change at once.
struct CodePage {
  const uint8_t* base = nullptr;
  uint16_t first = 0;
  uint16_t span = 0;  // 0: no address lies in it
};

// The code page holding `address`, or an empty one (the registers, an unmapped page).
[[gnu::always_inline]] inline CodePage CodePageAt(const Memory& memory, uint16_t address) {
  if (address >= 0x8000) [[likely]] {
    const Mapper* board = memory.mapper.get();
    if (board == nullptr) return {};
    const uint8_t* page = board->prgPages[(address >> 13) & 3];
    if (page == nullptr) return {};
    return {page, static_cast<uint16_t>(address & 0xE000), 0x1FFE};
  }
  if (address < 0x2000) return {memory.ram, static_cast<uint16_t>(address & 0xF800), 0x07FE};
  if (address >= 0x6000 && memory.sram.size() == 0x2000)
    return {memory.sram.data(), 0x6000, 0x1FFE};
  return {};
}

// The three bytes from `address` on (an instruction's opcode and operands), straight from its
// code page: the same as three BusReads. Null when the three do not lie in one code page.
[[gnu::always_inline]] inline const uint8_t* CodeBytes(const Memory& memory, uint16_t address) {
  const CodePage page = CodePageAt(memory, address);
  const uint16_t offset = static_cast<uint16_t>(address - page.first);
  return offset < page.span ? page.base + offset : nullptr;
}

inline void BusWrite(Memory& memory, uint16_t address, uint8_t value) {
  switch (address >> 13) {
    case 0: {
      const uint16_t index = address & 0x07FF;
      if (memory.ramLock[index] == 0) memory.ram[index] = value;
      return;
    }
    case 1:
      if (memory.events != nullptr) [[unlikely]]
        return memory.WriteNoted(address, value);
      PayPPUDebt(memory);
      if (memory.ppuLink != nullptr) memory.ppuLink->WriteRegister(address & 7, value);
      memory.statusQuiet = 0;
      return;
    case 2:
      if (memory.events != nullptr) [[unlikely]]
        return memory.WriteNoted(address, value);
      memory.WriteIO(address, value);
      return;
    case 3:
      if (memory.lowWrites) [[unlikely]] {
        if (memory.events != nullptr) return memory.WriteNoted(address, value);
        if (memory.WriteBoardLow(address, value)) return;
      }
      memory.sram[address & 0x1FFF] = value;
      return;
    default:
      // Boards switch pattern memory and mirroring: the PPU catches up first. Board 4's
      // interrupt registers move its interrupt line: the scheduler then looks for its next event
      // afresh. Other bank writes leave the event where it was, so the dots after them still
      // run in tiles.
      if (memory.events != nullptr) [[unlikely]]
        return memory.WriteNoted(address, value);
      PayPPUDebt(memory);
      if (address >= memory.eventWritesFrom) memory.dotsToEvent = 0;
      // The board may map other pages: the fast interpreter's run ends after this instruction,
      // and the next one looks its code up afresh.
      memory.runBudget = 0;
      if (memory.mapper != nullptr) memory.mapper->Write(address & 0x7FFF, value);
      return;
  }
}
