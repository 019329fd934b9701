#include "cartridge/Mapper28.h"

#include "foundation/StringUtils.h"
#include "ppu/PPU.h"

Mapper28::Mapper28(PPU* ppu) : Mapper(ppu) {
  prg_bank_size = 16384;
  low_writes = true;  // the register select at $5000-$5FFF
  // The mirroring stays the header's until a write sets it: the mode register, or bit 4 of a
  // CHR or inner bank write in the one-screen power-on mode.
}

uint8_t Mapper28::Read(uint16_t offset) {
  if (prg_banks <= 0) return NoPrg("Mapper28: No PRG rom loaded");
  return PrgAt(units[offset >= 0x4000 ? 1 : 0] * 16384u + (offset & 0x3FFFu));
}

bool Mapper28::WriteLow(uint16_t address, uint8_t value) {
  if (address >= 0x5000 && address < 0x6000) select = value & 0x81;
  return false;  // nothing of the board sits at $6000-$7FFF: the cartridge RAM takes those
}

bool Mapper28::DecodesWrite(uint16_t address) const {
  return address >= 0x8000 || (address >= 0x5000 && address < 0x6000);
}

void Mapper28::Write(uint16_t, uint8_t value) {
  switch (select) {
    case 0x00:
      chr_reg = value;
      OneScreenFrom(value);
      SelectChr();
      break;
    case 0x01:
      inner = value;
      OneScreenFrom(value);
      break;
    case 0x80:
      mode = value;
      UpdateMirroring();
      break;
    default:
      outer = value;
      break;
  }
  UpdatePrg();
}

void Mapper28::OneScreenFrom(uint8_t value) {
  if (mode & 0x02) return;
  mode = static_cast<uint8_t>((mode & ~0x01) | ((value >> 4) & 0x01));
  UpdateMirroring();
}

void Mapper28::UpdateMirroring() {
  static constexpr Mirroring kModes[4] = {SingleLower, SingleUpper, Vertical, Horizontal};
  SetMirroring(kModes[mode & 3]);
}

void Mapper28::SelectChr() {
  const uint32_t bank = chr_reg & 3u;
  if (chr_banks > 0) {
    CopyChr((bank % ChrUnits()) * 8192u, 0x0000, 8192);
  } else {
    chr_ram.Select(ppu != nullptr ? ppu->vram : nullptr, bank);
  }
}

void Mapper28::UpdatePrg() {
  if (prg_banks <= 0) return;
  // The game size's mask: the low bits of the 16 KB bank that the inner bank gives.
  const uint32_t mask = (2u << ((mode >> 4) & 3)) - 1;
  const uint32_t base = static_cast<uint32_t>(outer) << 1;
  const uint32_t prgMode = (mode >> 2) & 3;
  for (uint32_t half = 0; half < 2; ++half) {
    uint32_t unit;
    if (prgMode < 2) {
      unit = (base & ~mask) | (((inner * 2u) | half) & mask);
    } else if (half == (prgMode & 1)) {
      // Mode 2 fixes $8000 to the first 16 KB of the outer bank, mode 3 $C000 to its last.
      unit = base | half;
    } else {
      unit = (base & ~mask) | (inner & mask);
    }
    units[half] = unit % PrgUnits();
  }
  MapPrg16k(0, units[0]);
  MapPrg16k(1, units[1]);
}

void Mapper28::MapPrg() {
  UpdatePrg();
}

void Mapper28::DescribeRegisters(ChipRows& rows) const {
  static constexpr const char* kPrgModes[4] = {"32K", "32K", "$8000 fixed", "$C000 fixed"};
  rows.push_back({"board", "28 Action 53"});
  rows.push_back({"select", chiprow::Hex2(select)});
  rows.push_back({"CHR reg", chiprow::Hex2(chr_reg)});
  rows.push_back({"inner bank", chiprow::Hex2(inner)});
  rows.push_back({"mode", chiprow::Hex2(mode)});
  rows.push_back({"  PRG mode", kPrgModes[(mode >> 2) & 3]});
  rows.push_back({"  game size", FormatString("%uK", 32u << ((mode >> 4) & 3))});
  rows.push_back({"outer bank", chiprow::Hex2(outer)});
  DescribePrg(rows);
  if (chr_banks > 0) {
    DescribeChr(rows, 8, {static_cast<int32_t>((chr_reg & 3u) % ChrUnits())});
  } else {
    rows.push_back({"CHR RAM", chr_ram.Describe()});
  }
  DescribeMirroring(rows);
}
