/*
 * Leaves PRG fixed and turns each register write into a copy of 8 KB of CHR ROM.
 */
#include "cartridge/Mapper3.h"

Mapper3::Mapper3(PPU* ppu) : Mapper(ppu) {
  prg_bank_size = 16384;
}

uint8_t Mapper3::Read(uint16_t offset) {
  if (prg_banks <= 0) return NoPrg("Mapper3: No PRG rom loaded");
  return PrgWindow(offset);
}

void Mapper3::Write(uint16_t, uint8_t value) {
  if (chr_banks <= 0) return;  // CHR RAM: nothing to switch
  // The remainder keeps the copy inside the image: with 4 banks, a write of 6 selects bank 2,
  // copied from byte 16384.
  chr_bank = static_cast<uint8_t>(value % ChrUnits());
  CopyChr(chr_bank * 8192u, 0x0000, 8192);
}

void Mapper3::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", "3 CNROM"});
  rows.push_back({"CHR bank", chiprow::Hex2(chr_bank)});
  DescribePrg(rows);
  DescribeChr(rows, 8, {chr_bank});
  DescribeMirroring(rows);
}
