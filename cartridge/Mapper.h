#pragma once

#include <cstdint>
#include <vector>

#include "ppu/Mirroring.h"

class PPU;

// The cartridge board: answers CPU reads of $8000-$FFFF from PRG data, takes writes there as
// register writes, and changes the PPU's pattern memory and mirroring.
class Mapper {
 public:
  explicit Mapper(PPU* ppu) : ppu(ppu) {}
  // offset = CPU address - $8000 (0x0000..0x7FFF)
  virtual uint8_t Read(uint16_t offset) = 0;
  virtual void Write(uint16_t offset, uint8_t value) = 0;
  // The console owns its board through a base pointer, so the board's data must be released
  // through the derived destructor.
  virtual ~Mapper() = default;

  std::vector<uint8_t> prg;
  std::vector<uint8_t> chr;
  int32_t prg_banks = 0;  // 16 KB units in prg
  int32_t chr_banks = 0;  // 8 KB units in chr
  PPU* ppu;               // not owned
  int32_t prg_bank_size = 16384;

 protected:
  // Mapper.cpp
  // Copies `length` bytes of chr starting at `source` into the PPU's pattern memory at `dest`.
  // Bank arithmetic keeps the range inside chr; should the counts ever disagree with the data,
  // the part past the end of chr or of the pattern memory is left alone rather than overrun.
  void CopyChr(uint32_t source, uint16_t dest, uint32_t length);
  void SetMirroring(Mirroring mirroring);

  // A byte of prg; an index past the data (only possible if prg_banks disagrees with prg) reads 0.
  uint8_t PrgAt(uint32_t index) const { return index < prg.size() ? prg[index] : 0; }
  // The whole PRG image over the 32 KB window, a single 16 KB unit seen at both $8000 and $C000.
  // The remainder is only needed for that size: this runs on every PRG read of boards 0 and 3,
  // and a comparison is much cheaper than a division.
  uint8_t PrgWindow(uint16_t offset) const {
    const uint32_t size = PrgUnits() * 16384u;
    return PrgAt(offset < size ? offset : offset % size);
  }
  // PRG counts the boards divide by; 0 when no data is loaded.
  uint32_t PrgUnits() const { return prg_banks > 0 ? static_cast<uint32_t>(prg_banks) : 0; }
  uint32_t ChrUnits() const { return chr_banks > 0 ? static_cast<uint32_t>(chr_banks) : 0; }
  // Logs the board's "no PRG" line; the common guard of every Read.
  static uint8_t NoPrg(const char* message);
};
