#pragma once

#include "cartridge/Mapper.h"

// iNES mapper 0 (NROM): 16 or 32 KB of fixed PRG; a 16 KB image appears at both $8000 and $C000.
class Mapper0 : public Mapper {
 public:
  explicit Mapper0(PPU* ppu);
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  void MapPrg() override { MapPrgWindow(); }
  bool DecodesWrite(uint16_t) const override { return false; }  // no registers at all
  void DescribeRegisters(ChipRows& rows) const override;
};
