/*
 * Supplies the four 8 KB banks of the PRG window: a switchable 16 KB pair below, the image's last
 * pair above.
 */
#include "cartridge/Mapper10.h"

Mapper10::Mapper10(PPU* ppu) : Mapper9(ppu, "Mapper10: No PRG rom loaded") {}

void Mapper10::PrgBanks(uint32_t (&banks)[4]) const {
  const uint32_t units = PrgUnits();
  // With 8 units, prg_reg 10 wraps to bank 2, so the window shows 8 KB banks 4, 5, 14 and 15.
  const uint32_t bank = prg_reg % units;
  banks[0] = 2 * bank;
  banks[1] = 2 * bank + 1;
  banks[2] = 2 * units - 2;
  banks[3] = 2 * units - 1;
}

void Mapper10::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", "10 MMC4"});
  DescribeLatches(rows);
}
