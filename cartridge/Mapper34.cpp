/*
 * Acts as one of two boards depending on whether the image has CHR ROM: without it, writes at
 * $8000 and up select PRG; with it, three addresses just below $8000 select PRG and CHR.
 */
#include "cartridge/Mapper34.h"

Mapper34::Mapper34(PPU* ppu) : Mapper32kPrg(ppu, "Mapper34: No PRG rom loaded") {
  low_writes = true;
}

void Mapper34::Write(uint16_t, uint8_t value) {
  if (chr_banks <= 0) SelectPrg(value);  // BNROM
}

bool Mapper34::WriteLow(uint16_t address, uint8_t value) {
  if (chr_banks <= 0) return false;  // BNROM has no registers here
  switch (address) {
    case 0x7FFD:
      SelectPrg(value & 1u);
      break;
    case 0x7FFE:
      SelectChr4k(0x0000, value & 0x0Fu);
      break;
    case 0x7FFF:
      SelectChr4k(0x1000, value & 0x0Fu);
      break;
    default:
      break;
  }
  // Returns false even after a register was set, so that the write still reaches the cartridge RAM
  // beneath.
  return false;
}

void Mapper34::DescribeRegisters(ChipRows& rows) const {
  if (chr_banks <= 0) {
    DescribeBanks(rows, "34 BNROM", 8);
  } else {
    DescribeBanks(rows, "34 NINA-001", 4);
  }
}
