#pragma once

#include <cstdint>

#include "cartridge/Mapper8kPrg.h"
#include "ppu/PPU.h"

// iNES mapper 9 (MMC2, PxROM): an 8 KB PRG bank at $8000 ($A000-$AFFF) and the last three fixed;
// each 4 KB half of the pattern memory shows one of two CHR banks ($B000/$C000 for $0000,
// $D000/$E000 for $1000), chosen by a latch that the PPU's fetch of tile $FD or $FE from that
// half sets; $F000 bit 0 selects horizontal mirroring. Board 10 derives from this one.
class Mapper9 : public Mapper8kPrg, public PatternLatch {
 public:
  explicit Mapper9(PPU* ppu);
  void Write(uint16_t offset, uint8_t value) override;
  void TileFetched(uint16_t table, uint8_t tile) override;
  void DescribeRegisters(ChipRows& rows) const override;

  uint8_t prg_reg = 0;        // $A000: bits 0-3
  uint8_t chr_regs[4] = {};   // $B000, $C000 ($0000 for $FD, $FE), $D000, $E000 ($1000)
  uint8_t latch[2] = {1, 1};  // per half: 0 after tile $FD, 1 after $FE

 protected:
  Mapper9(PPU* ppu, const char* noPrgMessage);
  void PrgBanks(uint32_t (&banks)[4]) const override;
  // The rows after the board's name, which board 10 shares.
  void DescribeLatches(ChipRows& rows) const;

 private:
  void CopyHalf(uint32_t half);
  uint32_t ChrBankOf(uint32_t half) const;  // the 4 KB bank that half shows
};
