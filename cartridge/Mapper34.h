#pragma once

#include <cstdint>

#include "cartridge/Mapper32kPrg.h"

// iNES mapper 34, two boards under one number, told apart by their CHR as is usual:
// BNROM (CHR RAM): any write to $8000-$FFFF selects the 32 KB PRG bank.
// NINA-001 (CHR ROM): $7FFD selects the 32 KB PRG bank (bit 0), $7FFE and $7FFF the 4 KB CHR
// banks at $0000 and $1000 (bits 0-3); the writes also land in the cartridge RAM beneath.
class Mapper34 : public Mapper32kPrg {
 public:
  explicit Mapper34(PPU* ppu);
  void Write(uint16_t offset, uint8_t value) override;
  void DescribeRegisters(ChipRows& rows) const override;
  bool WriteLow(uint16_t address, uint8_t value) override;
  // BNROM (no CHR ROM) at $8000-$FFFF, NINA-001 at $7FFD-$7FFF.
  bool DecodesWrite(uint16_t address) const override {
    return chr_banks <= 0 ? address >= 0x8000 : address >= 0x7FFD && address <= 0x7FFF;
  }
};
