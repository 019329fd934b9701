/*
 * Combines two registers, a block and a bank inside it, into the 16 KB units of both window
 * halves. Read and MapPrg both go through UnitAt, so they always agree on the bank shown.
 */
#include "cartridge/Mapper232.h"

Mapper232::Mapper232(PPU* ppu) : Mapper(ppu) {
  prg_bank_size = 16384;
}

uint32_t Mapper232::UnitAt(bool upper) const {
  // Block 2 with inner 1 gives unit 9 at $8000 and unit 11 at $C000; in a 128 KB image of 8 units
  // these wrap to 1 and 3.
  return (block * 4u + (upper ? 3u : inner)) % PrgUnits();
}

uint8_t Mapper232::Read(uint16_t offset) {
  if (prg_banks <= 0) return NoPrg("Mapper232: No PRG rom loaded");
  return PrgAt(UnitAt(offset >= 0x4000) * 16384u + (offset & 0x3FFFu));
}

void Mapper232::Write(uint16_t offset, uint8_t value) {
  if (offset < 0x4000) {
    block = (value >> 3) & 3;
  } else {
    inner = value & 3;
  }
  MapPrg();
}

void Mapper232::MapPrg() {
  if (prg_banks <= 0) return;
  MapPrg16k(0, UnitAt(false));
  MapPrg16k(1, UnitAt(true));
}

void Mapper232::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", "232 Quattro"});
  rows.push_back({"block", chiprow::Hex2(block)});
  rows.push_back({"inner bank", chiprow::Hex2(inner)});
  DescribePrg(rows);
  DescribeChr(rows, 8, {0});
  DescribeMirroring(rows);
}
