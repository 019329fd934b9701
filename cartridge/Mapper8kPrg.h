#pragma once

#include <cstdint>

#include "cartridge/Mapper.h"

// Boards whose $8000-$FFFF is four 8 KB pages, each showing its own bank (boards 4, 65, 69, 206):
// Read and the page table both follow the board's PrgBanks, so they cannot disagree.
class Mapper8kPrg : public Mapper {
 public:
  uint8_t Read(uint16_t offset) override;
  void MapPrg() override;

 protected:
  Mapper8kPrg(PPU* ppu, const char* noPrgMessage);
  // The 8 KB bank each CPU page shows, under the board's registers (only called with PRG loaded).
  virtual void PrgBanks(uint32_t (&banks)[4]) const = 0;
  // Eight 1 KB CHR banks (boards 65 and 69): copies each into its eighth of the pattern memory.
  void CopyChr1k(const uint8_t (&regs)[8]);

 private:
  const char* noPrgMessage_;
};
