/*
 * Serves both direct reads and the page table from the four 8 KB bank numbers that the derived
 * board's PrgBanks computes afresh on each call.
 */
#include "cartridge/Mapper8kPrg.h"

Mapper8kPrg::Mapper8kPrg(PPU* ppu, const char* noPrgMessage)
    : Mapper(ppu), noPrgMessage_(noPrgMessage) {
  prg_bank_size = 8192;
}

uint8_t Mapper8kPrg::Read(uint16_t offset) {
  if (prg_banks <= 0) return NoPrg(noPrgMessage_);
  uint32_t banks[4];
  PrgBanks(banks);
  // Offset $5234 falls in slot 2 and reads byte $1234 of banks[2].
  return PrgAt(banks[(offset >> 13) & 3] * 8192u + (offset & 0x1FFFu));
}

void Mapper8kPrg::MapPrg() {
  if (prg_banks <= 0) return;
  uint32_t banks[4];
  PrgBanks(banks);
  for (uint32_t slot = 0; slot < 4; ++slot) MapPrgPage(slot, banks[slot] * 8192u);
}

void Mapper8kPrg::CopyChr1k(const uint8_t (&regs)[8]) {
  for (uint32_t i = 0; i < 8; ++i) CopyChr(regs[i] * 1024u, static_cast<uint16_t>(i * 1024), 1024);
}
