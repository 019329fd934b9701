#pragma once

#include <cstdint>

#include "cartridge/Mapper8kPrg.h"

// iNES mapper 206 (DxROM, Namco 108): board 4's bank registers at $8000 (select, even addresses)
// and $8001 (data, odd), answering through $8000-$9FFF, in board 4's first modes only: R6 at
// $8000, R7 at $A000, the last two 8 KB banks fixed, 2 KB CHR banks at $0000. No mirroring
// control (the header's holds), no interrupt, no PRG RAM.
class Mapper206 : public Mapper8kPrg {
 public:
  explicit Mapper206(PPU* ppu);
  void Write(uint16_t offset, uint8_t value) override;
  void DescribeRegisters(ChipRows& rows) const override;

  uint8_t regs[8] = {};     // R0..R5 CHR (1 KB units), R6..R7 PRG (8 KB units)
  uint8_t bank_select = 0;  // $8000 bits 0..2

 private:
  void PrgBanks(uint32_t (&banks)[4]) const override;
};
