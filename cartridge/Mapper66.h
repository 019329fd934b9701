#pragma once

#include <cstdint>

#include "cartridge/Mapper32kPrg.h"

// iNES mapper 66 (GxROM): one register at $8000-$FFFF, bits 4-5 the 32 KB PRG bank and bits 0-1
// the 8 KB CHR bank.
class Mapper66 : public Mapper32kPrg {
 public:
  explicit Mapper66(PPU* ppu);
  void Write(uint16_t offset, uint8_t value) override;
  void DescribeRegisters(ChipRows& rows) const override;
};
