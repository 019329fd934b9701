#include "cartridge/Mapper3.h"

Mapper3::Mapper3(PPU* ppu) : Mapper(ppu) {
  prg_bank_size = 16384;
}

uint8_t Mapper3::Read(uint16_t offset) {
  if (prg_banks <= 0) return NoPrg("Mapper3: No PRG rom loaded");
  // A single 16 KB unit shows at both $8000 and $C000. The remainder is only needed then: this
  // runs on every PRG read, and a comparison is much cheaper than a division.
  const uint32_t size = PrgUnits() * 16384u;
  return PrgAt(offset < size ? offset : offset % size);
}

void Mapper3::Write(uint16_t, uint8_t value) {
  if (chr_banks <= 0) return;  // CHR RAM: nothing to switch
  CopyChr((value % ChrUnits()) * 8192u, 0x0000, 8192);
}
