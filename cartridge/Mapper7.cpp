#include "cartridge/Mapper7.h"

Mapper7::Mapper7(PPU* ppu) : Mapper(ppu) {
  prg_bank_size = 32768;
}

// An image of a single 16 KB unit has no whole 32 KB bank: it is mirrored into both halves of
// the window, as mapper 0 does, and bank selection treats it as one bank.
uint8_t Mapper7::Read(uint16_t offset) {
  if (prg_banks <= 0) return NoPrg("Mapper7: No PRG rom loaded");
  if (prg_banks < 2) return PrgAt(offset & 0x3FFFu);
  return PrgAt(bank * 32768u + offset);
}

void Mapper7::MapPrg() {
  if (prg_banks <= 0) return;
  for (uint32_t slot = 0; slot < 4; ++slot) {
    MapPrgPage(slot, prg_banks < 2 ? (slot & 1) * 8192u : bank * 32768u + slot * 8192u);
  }
}

void Mapper7::Write(uint16_t, uint8_t value) {
  const uint32_t banks32 = PrgUnits() / 2;
  bank = static_cast<uint8_t>((value & 7u) % (banks32 > 0 ? banks32 : 1u));
  SetMirroring((value & 0x10) ? SingleUpper : SingleLower);
  MapPrg();
}
