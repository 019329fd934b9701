#pragma once

#include <cstdint>
#include <vector>

#include "cartridge/CycleIrq.h"
#include "cartridge/Mapper8kPrg.h"

// iNES mapper 69 (Sunsoft FME-7): a command register at $8000-$9FFF and its parameter at
// $A000-$BFFF. Commands 0-7: eight 1 KB CHR banks (by copying); 8: what $6000-$7FFF shows (an
// 8 KB ROM bank, or the RAM, enabled or not); 9-B: 8 KB PRG banks at $8000, $A000, $C000 (the
// last bank fixed at $E000); C: mirroring; D: interrupt control; E, F: the 16-bit counter. The
// counter runs down every CPU cycle while counting is on, and a wrap past zero with interrupts
// on raises a request. The expansion sound ($C000-$FFFF) is not emulated.
class Mapper69 : public Mapper8kPrg, public CycleIrq {
 public:
  explicit Mapper69(PPU* ppu);
  void Write(uint16_t offset, uint8_t value) override;
  void DescribeRegisters(ChipRows& rows) const override;
  bool WriteLow(uint16_t address, uint8_t value) override;
  void MapPrg() override;  // $8000-$FFFF and the $6000 window

  uint8_t command = 0;       // $8000-$9FFF bits 0-3
  uint8_t chr_regs[8] = {};  // commands 0-7: 1 KB banks for PPU $0000, $0400, ... $1C00
  uint8_t low_reg = 0;       // command 8: bits 0-5 bank, bit 6 RAM (1) or ROM, bit 7 RAM enable
  uint8_t prg_regs[3] = {};  // commands 9-B: 8 KB banks at $8000, $A000, $C000
  bool counting = false;     // command D bit 7
  bool irq_on = false;       // command D bit 0
  // CPU cycles since power-on (NES::cpuCycles), set by the loader: while the counter runs with
  // interrupts off nothing can see it, so it is brought up to date from the clock when that ends.
  const uint64_t* clock = nullptr;

 private:
  enum class Low : uint8_t { Ram, Rom, Off };
  void PrgBanks(uint32_t (&banks)[4]) const override;
  uint64_t Now() const { return clock != nullptr ? *clock : 0; }
  void SyncCounter();  // before a change of the counter or its control
  // The counter as SyncCounter would bring it up to date now, without doing so.
  uint16_t CounterNow() const;
  void ResumeCounter();  // after one
  void ShowLow();        // puts what command 8 selects into the $6000 window

  Low shown_ = Low::Ram;  // what the $6000 window holds now
  std::vector<uint8_t> savedRam_ = std::vector<uint8_t>(8192, 0);  // the RAM while not shown
  uint64_t countedTo_ = 0;  // the clock up to which the counter is brought
};
