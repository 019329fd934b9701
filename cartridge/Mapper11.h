#pragma once

#include <cstdint>

#include "cartridge/Mapper32kPrg.h"

// iNES mapper 11 (Color Dreams): one register at $8000-$FFFF, bits 0-1 the 32 KB PRG bank and
// bits 4-7 the 8 KB CHR bank.
class Mapper11 : public Mapper32kPrg {
 public:
  explicit Mapper11(PPU* ppu);
  void Write(uint16_t offset, uint8_t value) override;
  void DescribeRegisters(ChipRows& rows) const override;
};
