#pragma once

#include <cstdint>

#include "cartridge/Mapper.h"

// iNES mapper 3 (CNROM): fixed PRG as mapper 0; any write copies an 8 KB CHR bank into the
// pattern memory.
class Mapper3 : public Mapper {
 public:
  explicit Mapper3(PPU* ppu);
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  void MapPrg() override { MapPrgWindow(); }
  void DescribeRegisters(ChipRows& rows) const override;

  int32_t chr_bank_size = 8192;
  uint8_t chr_bank = 0;  // the 8 KB CHR bank last selected (CHR ROM only)
};
