#pragma once

#include <cstdint>

#include "cartridge/Mapper.h"

// iNES mapper 232 (Camerica Quattro): $8000-$BFFF selects a 64 KB block (bits 3-4), $C000-$FFFF
// the 16 KB bank inside it shown at $8000 (bits 0-1); $C000 shows the block's last bank.
class Mapper232 : public Mapper {
 public:
  explicit Mapper232(PPU* ppu);
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  void DescribeRegisters(ChipRows& rows) const override;
  void MapPrg() override;

  uint8_t block = 0;  // $8000-$BFFF bits 3-4: 64 KB block
  uint8_t inner = 0;  // $C000-$FFFF bits 0-1: 16 KB bank in the block

 private:
  uint32_t UnitAt(bool upper) const;  // the 16 KB unit at $8000 (false) or $C000 (true)
};
