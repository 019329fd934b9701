#pragma once

#include <cstdint>

#include "cartridge/Mapper.h"

// iNES mapper 7 (AxROM): one switchable 32 KB bank and single-screen mirroring.
class Mapper7 : public Mapper {
 public:
  explicit Mapper7(PPU* ppu);
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  void MapPrg() override;

  uint8_t bank = 0;  // 32 KB bank at $8000
};
