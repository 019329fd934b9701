#pragma once

#include <cstdint>

#include "cartridge/Mapper2.h"

// iNES mapper 71 (Camerica): board 2's PRG layout, with the 16 KB bank at $8000 selected through
// $C000-$FFFF, and single-screen mirroring selected through $9000.
class Mapper71 : public Mapper2 {
 public:
  explicit Mapper71(PPU* ppu);
  void Write(uint16_t offset, uint8_t value) override;
  void DescribeRegisters(ChipRows& rows) const override;
};
