#pragma once

#include <cstdint>

#include "cartridge/Mapper.h"

// iNES mapper 71 (Camerica): a switchable 16 KB bank at $8000 selected through $C000-$FFFF, the
// last 16 KB fixed at $C000, and single-screen mirroring selected through $9000.
class Mapper71 : public Mapper {
 public:
  explicit Mapper71(PPU* ppu);
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;

  uint8_t bank = 0;  // 16 KB bank at $8000
};
