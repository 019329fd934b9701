/*
 * Takes one written byte as both bank numbers: 0x21 selects PRG bank 2 and CHR bank 1.
 */
#include "cartridge/Mapper66.h"

Mapper66::Mapper66(PPU* ppu) : Mapper32kPrg(ppu, "Mapper66: No PRG rom loaded") {}

void Mapper66::Write(uint16_t, uint8_t value) {
  SelectPrg((value >> 4) & 3u);
  SelectChr8k(value & 3u);
}

void Mapper66::DescribeRegisters(ChipRows& rows) const {
  DescribeBanks(rows, "66 GxROM", 8);
}
