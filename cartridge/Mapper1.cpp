#include "cartridge/Mapper1.h"

#include "foundation/StringUtils.h"

Mapper1::Mapper1(PPU* ppu) : Mapper(ppu) {
  prg_bank_size = 16384;
}

uint32_t Mapper1::UnitAt(bool upper) const {
  const uint32_t units = PrgUnits();
  if (!prg_16k) {
    // 32 KB mode: the window starts at the even unit of prg_bank's pair (the low bit is ignored,
    // as a 32 KB bank number would have it), moved back so that both halves stay inside the
    // data; a single 16 KB unit shows in both halves.
    uint32_t first = prg_bank & ~1u;
    if (first + 2 > units) first = units >= 2 ? units - 2 : 0;
    return first + (upper && units >= 2 ? 1 : 0);
  }
  if (fix_last) return upper ? 15u % units : prg_bank;
  return upper ? prg_bank : 0;
}

uint8_t Mapper1::Read(uint16_t offset) {
  if (prg_banks <= 0) return NoPrg("Mapper1: No PRG rom loaded");
  return PrgAt(UnitAt(offset >= 0x4000) * 16384u + (offset & 0x3FFFu));
}

void Mapper1::MapPrg() {
  if (prg_banks <= 0) return;
  MapPrg16k(0, UnitAt(false));
  MapPrg16k(1, UnitAt(true));
}

void Mapper1::Write(uint16_t offset, uint8_t value) {
  if (value & 0x80) {
    write_count = 0;
    shift = 0;
    fix_last = 1;
    prg_16k = 1;
    prg_bank_size = 16384;
    MapPrg();
    return;
  }
  shift = static_cast<uint8_t>(((value & 1) << 4) | (shift >> 1));
  if (++write_count < 5) return;
  LoadRegister(offset, shift);
  MapPrg();
  write_count = 0;
  shift = 0;
}

void Mapper1::LoadRegister(uint16_t offset, uint8_t s) {
  const uint32_t chrUnits4k = ChrUnits() * 2;
  switch ((offset >> 13) & 3) {
    case 0: {  // control, $8000-$9FFF
      static constexpr Mirroring kMirroring[4] = {SingleLower, SingleUpper, Vertical, Horizontal};
      SetMirroring(kMirroring[s & 3]);
      fix_last = (s >> 2) & 1;
      prg_16k = (s >> 3) & 1;
      chr_4k = (s >> 4) & 1;
      prg_bank_size = prg_16k ? 16384 : 32768;
      break;
    }
    case 1:  // CHR bank 0, $A000-$BFFF
      if (chrUnits4k == 0) break;
      chr_bank0 = static_cast<uint8_t>(s % chrUnits4k);
      CopyChr(chr_bank0 * 4096u, 0x0000, 4096);
      if (!chr_4k) CopyChr((chr_bank0 | 1u) * 4096u, 0x1000, 4096);
      break;
    case 2:  // CHR bank 1, $C000-$DFFF
      if (chrUnits4k == 0) break;
      chr_bank1 = static_cast<uint8_t>(s % chrUnits4k);
      if (chr_4k) CopyChr(chr_bank1 * 4096u, 0x1000, 4096);
      break;
    default:  // PRG bank, $E000-$FFFF; bit 4 (PRG RAM enable) is not modelled
      if (prg_banks > 0) prg_bank = static_cast<uint8_t>((s & 0x0F) % PrgUnits());
      break;
  }
}

void Mapper1::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", "1 MMC1"});
  rows.push_back({"shift", FormatString("%s, %u of 5 bits", chiprow::Hex2(shift).c_str(),
                                        static_cast<unsigned>(write_count))});
  const char* prgMode = !prg_16k   ? "32K"
                        : fix_last ? "16K, last fixed at $C000"
                                   : "16K, first fixed at $8000";
  rows.push_back({"PRG mode", prgMode});
  rows.push_back({"CHR mode", chr_4k ? "two 4K banks" : "one 8K bank"});
  rows.push_back({"CHR bank 0", chiprow::Hex2(chr_bank0)});
  rows.push_back({"CHR bank 1", chiprow::Hex2(chr_bank1)});
  rows.push_back({"PRG bank", chiprow::Hex2(prg_bank)});
  DescribePrg(rows);
  DescribeChr(rows, 4, {chr_bank0, chr_4k ? chr_bank1 : chr_bank0 | 1});
  DescribeMirroring(rows);
}
