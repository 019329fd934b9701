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
  CopyChr((value % ChrUnits()) * 8192u, 0x0000, 8192);
}
