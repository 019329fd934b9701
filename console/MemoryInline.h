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
      return address == 0x4016 ? memory.ReadController() : 0;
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

// The three bytes from `address` on (an instruction's opcode and operands), straight from the
// board's page table when they lie in one mapped page of $8000-$FFFF: reads there have no side
// effects, so this is the same as three BusReads. Otherwise null.
[[gnu::always_inline]] inline const uint8_t* CodeBytes(const Memory& memory, uint16_t address) {
  if (address < 0x8000 || (address & 0x1FFF) > 0x1FFD) return nullptr;
  const Mapper* board = memory.mapper.get();
  if (board == nullptr) return nullptr;
  const uint8_t* page = board->prgPages[(address >> 13) & 3];
  return page != nullptr ? page + (address & 0x1FFF) : nullptr;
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
      if (memory.mapper != nullptr) memory.mapper->Write(address & 0x7FFF, value);
      return;
  }
}
