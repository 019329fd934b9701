#pragma once

#include <cstdint>

#include "cartridge/Mapper32kPrg.h"

// iNES mapper 7 (AxROM): one switchable 32 KB bank and single-screen mirroring.
class Mapper7 : public Mapper32kPrg {
 public:
  explicit Mapper7(PPU* ppu);
  void Write(uint16_t offset, uint8_t value) override;
  void DescribeRegisters(ChipRows& rows) const override;
};
