#include "cartridge/Mapper79.h"

Mapper79::Mapper79(PPU* ppu) : Mapper32kPrg(ppu, "Mapper79: No PRG rom loaded") {
  low_writes = true;
}

void Mapper79::Write(uint16_t, uint8_t) {}

bool Mapper79::WriteLow(uint16_t address, uint8_t value) {
  if (address >= 0x4100 && address < 0x6000 && (address & 0x0100) != 0) {
    SelectPrg((value >> 3) & 1u);
    SelectChr8k(value & 7u);
  }
  return false;  // the cartridge RAM window is the console's, untouched by this board
}

void Mapper79::DescribeRegisters(ChipRows& rows) const {
  DescribeBanks(rows, "79 NINA-03/06", 8);
}
