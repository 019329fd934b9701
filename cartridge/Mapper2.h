#pragma once

#include <cstdint>

#include "cartridge/Mapper.h"

// iNES mapper 2 (UxROM): a switchable 16 KB bank at $8000, the last 16 KB fixed at $C000.
class Mapper2 : public Mapper {
 public:
  explicit Mapper2(PPU* ppu);
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;

  uint8_t bank = 0;  // 16 KB bank at $8000
};
