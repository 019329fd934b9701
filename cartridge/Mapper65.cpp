/*
 * Decodes register writes into PRG and CHR banks, mirroring and the interrupt counter's state.
 * Bank numbers are wrapped to the image's size and stored before MapPrg or CopyChr1k puts them
 * into effect. The reload value is gathered in two latches and reaches the counter only on a
 * separate write.
 */
#include "cartridge/Mapper65.h"

#include "foundation/StringUtils.h"

Mapper65::Mapper65(PPU* ppu) : Mapper8kPrg(ppu, "Mapper65: No PRG rom loaded") {}

// The modulo needs n above 0, so PRG must be loaded before this is called.
void Mapper65::PrgBanks(uint32_t (&banks)[4]) const {
  const uint32_t n = PrgUnits() * 2;  // 8 KB banks
  for (uint32_t slot = 0; slot < 3; ++slot) banks[slot] = prg_regs[slot] % n;
  banks[3] = n - 1;
}

void Mapper65::Write(uint16_t offset, uint8_t value) {
  const uint32_t address = offset + 0x8000u;
  const uint32_t n = PrgUnits() * 2;
  switch (address) {
    case 0x8000:
    case 0xA000:
    case 0xC000:
      // Address bits 13-14 give the slot: $A000 is 0x2000 above the base, so it sets prg_regs[1].
      if (n > 0) prg_regs[(address - 0x8000) >> 13] = static_cast<uint8_t>(value % n);
      MapPrg();
      return;
    case 0x9001:
      SetMirroring((value & 0x80) ? Horizontal : Vertical);
      return;
    case 0x9003:
      irq_enabled = (value & 0x80) != 0;
      irq_pending = false;  // both interrupt-control writes acknowledge
      return;
    case 0x9004:
      // Writes to $9005 and $9006 leave a running count alone; this copies both latches at once,
      // 0x12 and 0x34 giving 0x1234.
      irq_counter = static_cast<uint16_t>(irq_reload_high << 8 | irq_reload_low);
      irq_pending = false;
      return;
    case 0x9005:
      irq_reload_high = value;
      return;
    case 0x9006:
      irq_reload_low = value;
      return;
    default:
      break;
  }
  if (address >= 0xB000 && address <= 0xB007 && chr_banks > 0) {
    chr_regs[address - 0xB000] = static_cast<uint8_t>(value % (ChrUnits() * 8));
    CopyChr1k(chr_regs);
  }
}

void Mapper65::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", "65 Irem H3001"});
  rows.push_back({"PRG regs", chiprow::Banks({prg_regs[0], prg_regs[1], prg_regs[2]})});
  rows.push_back({"CHR regs", chiprow::Banks(std::vector<int32_t>(chr_regs, chr_regs + 8))});
  DescribePrg(rows);
  DescribeChr(rows, 1, std::vector<int32_t>(chr_regs, chr_regs + 8));
  DescribeMirroring(rows);
  rows.push_back({"IRQ reload", chiprow::Hex4(irq_reload_high << 8 | irq_reload_low)});
  rows.push_back({"IRQ counter", FormatString("%s (%u cycles)", chiprow::Hex4(irq_counter).c_str(),
                                              static_cast<unsigned>(irq_counter))});
  rows.push_back({"IRQ enabled", chiprow::OnOff(irq_enabled)});
  rows.push_back({"IRQ pending", chiprow::SetClear(irq_pending)});
}
