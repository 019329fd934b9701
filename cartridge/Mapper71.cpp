#include "cartridge/Mapper71.h"

Mapper71::Mapper71(PPU* ppu) : Mapper(ppu) {
  prg_bank_size = 16384;
}

uint8_t Mapper71::Read(uint16_t offset) {
  if (prg_banks <= 0) return NoPrg("Mapper71: No PRG rom loaded");
  if (offset < 0x4000) return PrgAt(bank * 16384u + offset);
  return PrgAt((PrgUnits() - 1) * 16384u + (offset - 0x4000u));
}

void Mapper71::Write(uint16_t offset, uint8_t value) {
  if (offset >= 0x4000) {
    if (prg_banks > 0) bank = static_cast<uint8_t>(value % PrgUnits());
  } else if (offset == 0x1000) {
    SetMirroring((value & 0x10) ? SingleUpper : SingleLower);
  }
}
