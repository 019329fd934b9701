/*
 * Splits one written byte into two bank numbers: 0x52 asks for PRG bank 2 and CHR bank 5.
 */
#include "cartridge/Mapper11.h"

Mapper11::Mapper11(PPU* ppu) : Mapper32kPrg(ppu, "Mapper11: No PRG rom loaded") {}

void Mapper11::Write(uint16_t, uint8_t value) {
  SelectPrg(value & 3u);
  SelectChr8k(value >> 4);
}

void Mapper11::DescribeRegisters(ChipRows& rows) const {
  DescribeBanks(rows, "11 Color Dreams", 8);
}
