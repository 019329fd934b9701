#pragma once

#include <cstdint>

#include "cartridge/Mapper.h"

// iNES mapper 2 (UxROM): a switchable 16 KB bank at $8000, the last 16 KB fixed at $C000. Board
// 71 has the same PRG layout and derives from this one.
class Mapper2 : public Mapper {
 public:
  explicit Mapper2(PPU* ppu);
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  void MapPrg() override;
  void DescribeRegisters(ChipRows& rows) const override;

  uint8_t bank = 0;  // 16 KB bank at $8000

 protected:
  const char* noPrgMessage = "Mapper2: No PRG rom loaded";
  void SelectBank(uint8_t value);  // the bank register write, modulo the PRG size
  // The rows after the board's name, which board 71 shares.
  void DescribeBank(ChipRows& rows) const;
};
