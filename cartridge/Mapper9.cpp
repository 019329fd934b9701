#include "cartridge/Mapper9.h"

Mapper9::Mapper9(PPU* ppu) : Mapper9(ppu, "Mapper9: No PRG rom loaded") {}

Mapper9::Mapper9(PPU* ppu, const char* noPrgMessage) : Mapper8kPrg(ppu, noPrgMessage) {}

void Mapper9::PrgBanks(uint32_t (&banks)[4]) const {
  // An image too small for three fixed banks wraps them at its size like any bank number.
  const uint32_t n = PrgUnits() * 2;  // 8 KB banks
  banks[0] = prg_reg % n;
  for (uint32_t slot = 1; slot < 4; ++slot) banks[slot] = (n * 4 + slot - 4) % n;
}

void Mapper9::Write(uint16_t offset, uint8_t value) {
  switch ((offset + 0x8000u) >> 12) {
    case 0xA:
      prg_reg = value & 0x0F;
      MapPrg();
      return;
    case 0xB:
    case 0xC:
    case 0xD:
    case 0xE: {
      const uint32_t reg = ((offset + 0x8000u) >> 12) - 0xB;
      chr_regs[reg] = value & 0x1F;
      CopyHalf(reg / 2);
      return;
    }
    case 0xF:
      SetMirroring((value & 1) ? Horizontal : Vertical);
      return;
    default:
      return;  // $8000-$9FFF: nothing
  }
}

void Mapper9::TileFetched(uint16_t table, uint8_t tile) {
  const uint32_t half = table >> 12;
  const uint8_t state = tile == 0xFD ? 0 : 1;
  if (half > 1 || latch[half] == state) return;
  latch[half] = state;
  CopyHalf(half);
}

void Mapper9::CopyHalf(uint32_t half) {
  if (chr_banks <= 0) return;
  const uint32_t bank = chr_regs[2 * half + latch[half]] % (ChrUnits() * 2);  // 4 KB banks
  CopyChr(bank * 4096u, static_cast<uint16_t>(half * 0x1000), 4096);
}
