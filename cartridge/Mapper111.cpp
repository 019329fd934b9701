#include "cartridge/Mapper111.h"

#include "foundation/Logger.h"
#include "ppu/PPU.h"

Mapper111::Mapper111(PPU* ppu) : Mapper32kPrg(ppu, "Mapper111: No PRG rom loaded") {
  low_writes = true;
  // The board's own nametable RAM gives four screens, whatever the header says.
  SetMirroring(FourScreen);
}

bool Mapper111::DecodesWrite(uint16_t address) const {
  return (address >= 0x5000 && address < 0x6000) || (address >= 0x7000 && address < 0x8000);
}

bool Mapper111::WriteLow(uint16_t address, uint8_t value) {
  if (!DecodesWrite(address)) return false;
  SetRegister(value);
  return true;
}

void Mapper111::Write(uint16_t, uint8_t) {
  // A flash command (the game saving into its own PRG): once per load is enough to say so.
  if (flash_told) return;
  flash_told = true;
  Logger::Instance().Info("Mapper111: writes to the flash PRG are ignored, saves are not kept");
}

void Mapper111::SetRegister(uint8_t value) {
  reg = value;
  SelectPrg(value & 0x0Fu);
  const uint32_t chrBank = (value >> 4) & 1u;
  if (chr_banks > 0) {
    SelectChr8k(chrBank);
  } else {
    chr_ram.Select(ppu != nullptr ? ppu->vram : nullptr, chrBank);
  }
  nt_ram.Select(ppu != nullptr ? ppu->vram + 0x2000 : nullptr, (value >> 5) & 1u);
}

void Mapper111::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", "111 GTROM"});
  rows.push_back({"register", chiprow::Hex2(reg)});
  rows.push_back({"bank", chiprow::Hex2(bank)});
  DescribePrg(rows);
  if (chr_banks > 0) {
    DescribeChr(rows, 8, {chr_shown[0] / 2});
  } else {
    rows.push_back({"CHR RAM", chr_ram.Describe()});
  }
  rows.push_back({"nametable RAM", nt_ram.Describe()});
  DescribeMirroring(rows);
}
