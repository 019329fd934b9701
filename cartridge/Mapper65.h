#pragma once

#include <cstdint>

#include "cartridge/CycleIrq.h"
#include "cartridge/Mapper8kPrg.h"

// iNES mapper 65 (Irem H3001): three switchable 8 KB PRG banks and a fixed last one, eight 1 KB
// CHR banks by copying, mirroring control, and a CPU-cycle interrupt counter that the frame
// scheduler runs down; reaching zero raises a request that the CPU takes once I is clear.
class Mapper65 : public Mapper8kPrg, public CycleIrq {
 public:
  explicit Mapper65(PPU* ppu);
  void Write(uint16_t offset, uint8_t value) override;
  void DescribeRegisters(ChipRows& rows) const override;

  int32_t chr_bank_size = 1024;
  uint8_t prg_regs[3] = {0, 1, 14};  // $8000, $A000, $C000: 8 KB banks
  uint8_t chr_regs[8] = {};          // $B000-$B007: 1 KB banks for PPU $0000, $0400, ... $1C00
  // irq_counter (CycleIrq): $9004 reloads it; irq_enabled: $9003 bit 7; irq_pending: cleared by
  // a write to $9003 or $9004 as well.
  uint8_t irq_reload_high = 0;  // $9005
  uint8_t irq_reload_low = 0;   // $9006

 private:
  void PrgBanks(uint32_t (&banks)[4]) const override;
};
