#include "cartridge/Mapper30.h"

#include "foundation/Logger.h"
#include "ppu/PPU.h"

Mapper30::Mapper30(PPU* ppu, uint8_t flags6)
    : Mapper2(ppu), flash((flags6 & 0x02) != 0), one_screen((flags6 & 0x09) == 0x08) {
  noPrgMessage = "Mapper30: No PRG rom loaded";
  // The loader has set the header's mirroring, which reads %10 as four-screen; here it means
  // one screen, the lower one until bit 7 says otherwise.
  if (one_screen) SetMirroring(SingleLower);
}

bool Mapper30::DecodesWrite(uint16_t address) const {
  return address >= (flash ? 0xC000 : 0x8000);
}

void Mapper30::Write(uint16_t offset, uint8_t value) {
  if (flash && offset < 0x4000) {
    // A flash command (the game saving into its own PRG): once per load is enough to say so.
    if (!flash_told) {
      flash_told = true;
      Logger::Instance().Info("Mapper30: writes to the flash PRG are ignored, saves are not kept");
    }
    return;
  }
  reg = value;
  SelectBank(value & 0x1F);
  const uint32_t chrBank = (value >> 5) & 3u;
  if (chr_banks > 0) {
    CopyChr((chrBank % ChrUnits()) * 8192u, 0x0000, 8192);
  } else {
    chr_ram.Select(ppu != nullptr ? ppu->vram : nullptr, chrBank);
  }
  if (one_screen) SetMirroring((value & 0x80) ? SingleUpper : SingleLower);
}

void Mapper30::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", flash ? "30 UNROM 512 (flash)" : "30 UNROM 512"});
  rows.push_back({"register", chiprow::Hex2(reg)});
  rows.push_back({"bank", chiprow::Hex2(bank)});
  DescribePrg(rows);
  if (chr_banks > 0) {
    DescribeChr(rows, 8, {static_cast<int32_t>(((reg >> 5) & 3u) % ChrUnits())});
  } else {
    rows.push_back({"CHR RAM", chr_ram.Describe()});
  }
  DescribeMirroring(rows);
}
