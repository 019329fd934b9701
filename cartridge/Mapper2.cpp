/*
 * Serves a PRG window whose lower half follows the bank register and whose upper half stays on the
 * last 16 KB unit; Read computes this per access, while MapPrg lays out the same view as mapped
 * pages.
 */
#include "cartridge/Mapper2.h"

Mapper2::Mapper2(PPU* ppu) : Mapper(ppu) {
  prg_bank_size = 16384;
}

uint8_t Mapper2::Read(uint16_t offset) {
  if (prg_banks <= 0) return NoPrg(noPrgMessage);
  if (offset < 0x4000) return PrgAt(bank * 16384u + offset);
  return PrgAt((PrgUnits() - 1) * 16384u + (offset - 0x4000u));
}

void Mapper2::Write(uint16_t, uint8_t value) {
  SelectBank(value);
}

void Mapper2::SelectBank(uint8_t value) {
  if (prg_banks <= 0) return;
  // Wrapped before it is stored, as Read and MapPrg use it unchecked: with 8 units, a write of 10
  // gives bank 2.
  bank = static_cast<uint8_t>(value % PrgUnits());
  MapPrg();
}

void Mapper2::MapPrg() {
  if (prg_banks <= 0) return;
  MapPrg16k(0, bank);
  MapPrg16k(1, PrgUnits() - 1);
}

void Mapper2::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", "2 UxROM"});
  DescribeBank(rows);
}

void Mapper2::DescribeBank(ChipRows& rows) const {
  rows.push_back({"bank", chiprow::Hex2(bank)});
  DescribePrg(rows);
  DescribeChr(rows, 8, {0});
  DescribeMirroring(rows);
}
