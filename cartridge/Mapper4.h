#pragma once

#include <cstdint>

#include "cartridge/Mapper8kPrg.h"

// iNES mapper 4 (MMC3): eight bank registers (8 KB PRG, 1 and 2 KB CHR by copying), mirroring
// control and a scanline interrupt: the frame scheduler raises a request from irq_latch, and the
// CPU takes it once I is clear.
class Mapper4 : public Mapper8kPrg {
 public:
  explicit Mapper4(PPU* ppu);
  void Write(uint16_t offset, uint8_t value) override;
  void DescribeRegisters(ChipRows& rows) const override;

  uint8_t prg_mode = 0;      // $8000 bit 6: 1 swaps R6 ($8000) with the fixed second-to-last bank
  uint8_t chr_invert = 0;    // $8000 bit 7: 1 swaps the 2 KB and the 1 KB halves
  uint8_t regs[8] = {};      // $8001: R0..R5 CHR (1 KB units), R6..R7 PRG (8 KB units)
  uint8_t irq_latch = 0;     // $C000: the interrupt comes at dot 260 of line irq_latch - 1
  bool irq_enabled = false;  // $E000 clears, $E001 sets
  uint8_t bank_select = 0;   // $8000 bits 0..2
  // A request not yet taken: one flag, not a queue. Cleared when the CPU enters IRQ and by the
  // acknowledge, a write to $E000.
  bool irq_pending = false;

 private:
  void CopyChrBanks();
  void PrgBanks(uint32_t (&banks)[4]) const override;
};
