#pragma once

#include <cstdint>

#include "cartridge/Mapper32kPrg.h"

// iNES mapper 79 (NINA-03 / NINA-06): one register in $4100-$5FFF, answering where address bit 8
// is set: bit 3 the 32 KB PRG bank, bits 0-2 the 8 KB CHR bank. $8000-$FFFF is ROM only.
class Mapper79 : public Mapper32kPrg {
 public:
  explicit Mapper79(PPU* ppu);
  void Write(uint16_t offset, uint8_t value) override;
  void DescribeRegisters(ChipRows& rows) const override;
  bool WriteLow(uint16_t address, uint8_t value) override;
  // $4100-$5FFF with A8 set; nothing at $8000-$FFFF.
  bool DecodesWrite(uint16_t address) const override {
    return address >= 0x4100 && address < 0x6000 && (address & 0x0100) != 0;
  }
};
