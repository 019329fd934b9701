#pragma once

#include <cstdint>

#include "cartridge/Mapper.h"

// iNES mapper 1 (MMC1): registers loaded through a serial port, one bit per write; 16 or 32 KB
// PRG banking, 4 or 8 KB CHR banking by copying, and mirroring control.
class Mapper1 : public Mapper {
 public:
  explicit Mapper1(PPU* ppu);
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  void MapPrg() override;
  void DescribeRegisters(ChipRows& rows) const override;

  uint8_t write_count = 0;  // bits received since the last register load
  uint8_t shift = 0;        // serial shift register, 5 bits
  uint8_t fix_last = 1;     // control bit 2: 1 = fixed bank at $C000, 0 = first bank at $8000
  uint8_t prg_16k = 1;      // control bit 3: 1 = 16 KB PRG mode, 0 = 32 KB
  uint8_t chr_4k = 0;       // control bit 4: 1 = two 4 KB CHR banks, 0 = one 8 KB bank
  uint8_t chr_bank0 = 0;    // $A000, 4 KB units
  uint8_t chr_bank1 = 0;    // $C000, 4 KB units
  uint8_t prg_bank = 0;     // $E000, 16 KB units

 private:
  void LoadRegister(uint16_t offset, uint8_t s);
  uint32_t UnitAt(bool upper) const;  // the 16 KB unit shown at $8000 (false) or $C000 (true)
};
