/*
 * Writes split by offset: the upper half selects the PRG bank, $1000 alone sets the mirroring, and
 * others do nothing.
 */
#include "cartridge/Mapper71.h"

Mapper71::Mapper71(PPU* ppu) : Mapper2(ppu) {
  noPrgMessage = "Mapper71: No PRG rom loaded";
}

void Mapper71::Write(uint16_t offset, uint8_t value) {
  if (offset >= 0x4000) {
    SelectBank(value);
  } else if (offset == 0x1000) {
    SetMirroring((value & 0x10) ? SingleUpper : SingleLower);
  }
}

void Mapper71::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", "71 Camerica"});
  DescribeBank(rows);
}
