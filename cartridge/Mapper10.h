#pragma once

#include <cstdint>

#include "cartridge/Mapper9.h"

// iNES mapper 10 (MMC4, FxROM): board 9 with a 16 KB PRG bank at $8000 ($A000-$AFFF) and the
// last 16 KB fixed; its 8 KB PRG RAM is the console's cartridge RAM at $6000.
class Mapper10 : public Mapper9 {
 public:
  explicit Mapper10(PPU* ppu);
  void DescribeRegisters(ChipRows& rows) const override;

 private:
  void PrgBanks(uint32_t (&banks)[4]) const override;
};
