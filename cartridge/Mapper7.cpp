/*
 * Each write, whatever its address, sets both the 32 KB PRG bank and the single-screen half.
 */
#include "cartridge/Mapper7.h"

Mapper7::Mapper7(PPU* ppu) : Mapper32kPrg(ppu, "Mapper7: No PRG rom loaded") {}

void Mapper7::Write(uint16_t, uint8_t value) {
  SelectPrg(value & 7u);
  SetMirroring((value & 0x10) ? SingleUpper : SingleLower);
}

void Mapper7::DescribeRegisters(ChipRows& rows) const {
  DescribeBanks(rows, "7 AxROM", 8);
}
