/*
 * Answers CPU reads from a PRG image that writes cannot switch.
 */
#include "cartridge/Mapper0.h"

Mapper0::Mapper0(PPU* ppu) : Mapper(ppu) {
  prg_bank_size = 16384;
}

uint8_t Mapper0::Read(uint16_t offset) {
  // Without this guard, PrgWindow would take a remainder by zero.
  if (prg_banks <= 0) return NoPrg("Mapper0: No PRG rom loaded");
  return PrgWindow(offset);
}

void Mapper0::Write(uint16_t, uint8_t) {}

void Mapper0::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", "0 NROM, no registers"});
  DescribePrg(rows);
  DescribeChr(rows, 8, {0});
  DescribeMirroring(rows);
}
