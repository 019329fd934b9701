#pragma once

#include <cstdint>

#include "cartridge/Mapper.h"

// Boards that show one 32 KB PRG bank over the whole of $8000-$FFFF (7, 11, 34, 66, 79) and,
// most of them, one 8 KB CHR bank: the window and the bank arithmetic they share.
class Mapper32kPrg : public Mapper {
 public:
  uint8_t Read(uint16_t offset) override;
  void MapPrg() override;

  uint8_t bank = 0;  // 32 KB bank at $8000

 protected:
  Mapper32kPrg(PPU* ppu, const char* noPrgMessage);
  // Selects the 32 KB bank `value`, modulo the banks the image holds. An image of a single 16 KB
  // unit has no whole 32 KB bank: it is mirrored into both halves, as board 0 does.
  void SelectPrg(uint32_t value);
  // Copies the 8 KB CHR bank `value` (modulo the CHR size) into the pattern memory; nothing for
  // CHR RAM.
  void SelectChr8k(uint32_t value);
  // The same for a 4 KB bank into the half at `dest` ($0000 or $1000).
  void SelectChr4k(uint16_t dest, uint32_t value);

 private:
  const char* noPrgMessage_;
};
