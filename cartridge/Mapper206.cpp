#include "cartridge/Mapper206.h"

Mapper206::Mapper206(PPU* ppu) : Mapper8kPrg(ppu, "Mapper206: No PRG rom loaded") {}

void Mapper206::PrgBanks(uint32_t (&banks)[4]) const {
  const uint32_t n = PrgUnits() * 2;  // 8 KB banks
  banks[0] = regs[6] % n;
  banks[1] = regs[7] % n;
  banks[2] = n - 2;
  banks[3] = n - 1;
}

void Mapper206::Write(uint16_t offset, uint8_t value) {
  if (offset >= 0x2000) return;  // only $8000-$9FFF answers
  if ((offset & 1) == 0) {
    bank_select = value & 7;
    return;
  }
  regs[bank_select] = value;
  if (bank_select >= 6) {
    MapPrg();
    return;
  }
  if (chr_banks <= 0) return;
  const uint32_t ones = ChrUnits() * 8;  // 1 KB banks
  // R0 and R1 are 2 KB banks (their low bit ignored), R2..R5 1 KB banks.
  CopyChr(((regs[0] & 0xFEu) % ones) * 1024u, 0x0000, 2048);
  CopyChr(((regs[1] & 0xFEu) % ones) * 1024u, 0x0800, 2048);
  for (uint32_t i = 0; i < 4; ++i)
    CopyChr((regs[2 + i] % ones) * 1024u, static_cast<uint16_t>(0x1000 + i * 0x0400), 1024);
}
