/*
 * Shared banking for boards with a 32 KB PRG window: the Select methods wrap a requested number to
 * the image size, record it, then remap PRG or copy CHR.
 */
#include "cartridge/Mapper32kPrg.h"

Mapper32kPrg::Mapper32kPrg(PPU* ppu, const char* noPrgMessage)
    : Mapper(ppu), noPrgMessage_(noPrgMessage) {
  prg_bank_size = 32768;
}

uint8_t Mapper32kPrg::Read(uint16_t offset) {
  if (prg_banks <= 0) return NoPrg(noPrgMessage_);
  if (prg_banks < 2) return PrgAt(offset & 0x3FFFu);
  return PrgAt(bank * 32768u + offset);
}

void Mapper32kPrg::MapPrg() {
  if (prg_banks <= 0) return;
  for (uint32_t slot = 0; slot < 4; ++slot) {
    // A single 16 KB unit fills the slots from 0, 8192, 0 and 8192, matching the mask in Read.
    MapPrgPage(slot, prg_banks < 2 ? (slot & 1) * 8192u : bank * 32768u + slot * 8192u);
  }
}

void Mapper32kPrg::SelectPrg(uint32_t value) {
  const uint32_t banks32 = PrgUnits() / 2;
  // One 16 KB unit makes banks32 zero, so the divisor falls back to 1 and bank becomes 0. It must
  // be set before MapPrg, which reads it.
  bank = static_cast<uint8_t>(value % (banks32 > 0 ? banks32 : 1u));
  MapPrg();
}

void Mapper32kPrg::SelectChr8k(uint32_t value) {
  if (chr_banks <= 0) return;
  const uint32_t bank8k = value % ChrUnits();
  chr_shown[0] = static_cast<uint8_t>(2 * bank8k);
  chr_shown[1] = static_cast<uint8_t>(2 * bank8k + 1);
  CopyChr(bank8k * 8192u, 0x0000, 8192);
}

void Mapper32kPrg::SelectChr4k(uint16_t dest, uint32_t value) {
  if (chr_banks <= 0) return;
  const uint32_t bank4k = value % (ChrUnits() * 2);
  // Bit 12 of dest picks the entry: $0000 gives 0, $1000 gives 1.
  chr_shown[(dest >> 12) & 1] = static_cast<uint8_t>(bank4k);
  CopyChr(bank4k * 4096u, dest, 4096);
}
