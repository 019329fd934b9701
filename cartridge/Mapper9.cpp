/*
 * Switches one PRG page and two 4 KB CHR halves by register writes and by the tiles the PPU
 * fetches. A CHR write and a latch change both end in CopyHalf, which copies the bank now chosen
 * into pattern memory. The registers and latches are the only state; ChrBankOf derives the bank
 * from them for both copying and display.
 */
#include "cartridge/Mapper9.h"

#include "foundation/StringUtils.h"

Mapper9::Mapper9(PPU* ppu) : Mapper9(ppu, "Mapper9: No PRG rom loaded") {}

Mapper9::Mapper9(PPU* ppu, const char* noPrgMessage) : Mapper8kPrg(ppu, noPrgMessage) {}

void Mapper9::PrgBanks(uint32_t (&banks)[4]) const {
  // An image too small for three fixed banks wraps them at its size like any bank number.
  const uint32_t n = PrgUnits() * 2;  // 8 KB banks
  banks[0] = prg_reg % n;
  // Adding n * 4 keeps the unsigned subtraction from going below zero. With n = 32 the slots get
  // 29, 30 and 31; with n = 2 they wrap to 1, 0 and 1.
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
  // The range test keeps the latch index valid, and the equality test spares a 4 KB copy when the
  // same tile is fetched again.
  if (half > 1 || latch[half] == state) return;
  latch[half] = state;
  CopyHalf(half);
}

void Mapper9::CopyHalf(uint32_t half) {
  if (chr_banks <= 0) return;
  CopyChr(ChrBankOf(half) * 4096u, static_cast<uint16_t>(half * 0x1000), 4096);
}

uint32_t Mapper9::ChrBankOf(uint32_t half) const {
  // Half 1 with its latch at 1 reads chr_regs[3], the $E000 register.
  return chr_regs[2 * half + latch[half]] % (ChrUnits() * 2);  // 4 KB banks
}

void Mapper9::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", "9 MMC2"});
  DescribeLatches(rows);
}

void Mapper9::DescribeLatches(ChipRows& rows) const {
  rows.push_back({"PRG reg", chiprow::Hex2(prg_reg)});
  rows.push_back({"CHR $0000", FormatString("FD:%02X FE:%02X, latch %s", chr_regs[0], chr_regs[1],
                                            latch[0] ? "FE" : "FD")});
  rows.push_back({"CHR $1000", FormatString("FD:%02X FE:%02X, latch %s", chr_regs[2], chr_regs[3],
                                            latch[1] ? "FE" : "FD")});
  DescribePrg(rows);
  std::vector<int32_t> chr;
  if (chr_banks > 0) chr = {static_cast<int32_t>(ChrBankOf(0)), static_cast<int32_t>(ChrBankOf(1))};
  DescribeChr(rows, 4, chr);
  DescribeMirroring(rows);
}
