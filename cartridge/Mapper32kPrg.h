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
  // The 4 KB CHR banks last copied to $0000 and $1000 (CHR ROM only), kept for the register view.
  uint8_t chr_shown[2] = {0, 1};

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
  // MapperDescribe.cpp: the board's name, its bank, the PRG, the CHR in `chrUnitKb` (8 or 4) KB
  // banks and the mirroring: all there is to these boards.
  void DescribeBanks(ChipRows& rows, const char* board, uint32_t chrUnitKb) const;

 private:
  const char* noPrgMessage_;
};
