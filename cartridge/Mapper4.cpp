/*
 * Decodes register writes into PRG layout, CHR copies, mirroring and interrupt flags. Bank changes
 * take two steps: a write to $8000 picks a register and the modes, then one to $8001 fills that
 * register. PRG registers take effect through MapPrg and PrgBanks, CHR registers through
 * CopyChrBanks. The interrupt writes only set the latch and flags here.
 */
#include "cartridge/Mapper4.h"

#include "foundation/StringUtils.h"
#include "ppu/PPU.h"

Mapper4::Mapper4(PPU* ppu) : Mapper8kPrg(ppu, "Mapper4: No PRG rom loaded") {}

void Mapper4::PrgBanks(uint32_t (&banks)[4]) const {
  const uint32_t n = PrgUnits() * 2;  // 8 KB banks
  // With 16 units n is 32: R6 = 5 and R7 = 9 show banks 5, 9, 30, 31 in mode 0 and 30, 9, 5, 31 in
  // mode 1.
  banks[0] = prg_mode ? n - 2 : regs[6];
  banks[1] = regs[7];
  banks[2] = prg_mode ? regs[6] : n - 2;
  banks[3] = n - 1;
}

void Mapper4::Write(uint16_t offset, uint8_t value) {
  switch (offset + 0x8000u) {
    case 0x8000:
      prg_mode = (value >> 6) & 1;
      chr_invert = (value >> 7) & 1;
      bank_select = value & 7;
      MapPrg();
      break;
    case 0x8001:
      if (bank_select >= 6) {
        // Wrapped on storing because PrgBanks uses R6 and R7 as they are: with 8 units, 0x3F
        // becomes bank 15.
        if (prg_banks > 0) regs[bank_select] = static_cast<uint8_t>(value % (PrgUnits() * 2));
        MapPrg();
      } else if (chr_banks > 0) {
        // Wrapped here too, since CopyChrBanks multiplies the registers straight into ROM offsets.
        regs[bank_select] = static_cast<uint8_t>(value % (ChrUnits() * 8));
        CopyChrBanks();
      }
      break;
    case 0xA000:
      // A four-screen cartridge keeps its layout, whatever the game writes here.
      if (ppu != nullptr && ppu->mirroring != FourScreen)
        ppu->mirroring = (value & 1) ? Horizontal : Vertical;
      break;
    case 0xC000:
      irq_latch = value;
      break;
    case 0xE000:
      irq_enabled = false;
      irq_pending = false;  // disabling also acknowledges a request not yet taken
      break;
    case 0xE001:
      // Sets the flag alone; a request dropped by $E000 does not come back.
      irq_enabled = true;
      break;
    default:
      break;  // every other address is unused by this board
  }
}

void Mapper4::CopyChrBanks() {
  // R0 and R1 are 2 KB banks (their low bit ignored), R2..R5 are 1 KB banks; chr_invert swaps
  // which half of the pattern memory each group fills.
  const uint16_t twoKb = chr_invert ? 0x1000 : 0x0000;
  const uint16_t oneKb = chr_invert ? 0x0000 : 0x1000;
  // R0 = 5 is taken as 4, so 2 KB are copied from byte 4096, which covers 1 KB banks 4 and 5.
  CopyChr((regs[0] & 0xFEu) * 1024u, twoKb, 2048);
  CopyChr((regs[1] & 0xFEu) * 1024u, twoKb + 0x0800, 2048);
  for (int i = 0; i < 4; ++i)
    CopyChr(regs[2 + i] * 1024u, static_cast<uint16_t>(oneKb + i * 0x0400), 1024);
}

void Mapper4::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", "4 MMC3"});
  rows.push_back({"bank select", FormatString("R%u", static_cast<unsigned>(bank_select))});
  rows.push_back({"PRG mode", prg_mode ? "R6 at $C000" : "R6 at $8000"});
  rows.push_back({"CHR invert", chr_invert ? "on, 2K banks at $1000" : "off, 2K banks at $0000"});
  rows.push_back(
      {"R0-R5 CHR", chiprow::Banks({regs[0], regs[1], regs[2], regs[3], regs[4], regs[5]})});
  rows.push_back({"R6-R7 PRG", chiprow::Banks({regs[6], regs[7]})});
  DescribePrg(rows);
  // As CopyChrBanks lays them out: R0 and R1 as two 1 KB halves each, then R2..R5.
  std::vector<int32_t> twoKb = {regs[0] & 0xFE, regs[0] | 1, regs[1] & 0xFE, regs[1] | 1};
  std::vector<int32_t> oneKb = {regs[2], regs[3], regs[4], regs[5]};
  // This is a copy, because the group for $1000 is appended to it, while high only refers to the
  // other list.
  std::vector<int32_t> chr = chr_invert ? oneKb : twoKb;
  const std::vector<int32_t>& high = chr_invert ? twoKb : oneKb;
  chr.insert(chr.end(), high.begin(), high.end());
  DescribeChr(rows, 1, chr);
  DescribeMirroring(rows);
  rows.push_back({"IRQ latch", FormatString("%s, line %d", chiprow::Hex2(irq_latch).c_str(),
                                            static_cast<int>(irq_latch) - 1)});
  rows.push_back({"IRQ counter", "none kept: fires at dot 260 of that line"});
  rows.push_back({"IRQ enabled", chiprow::OnOff(irq_enabled)});
  rows.push_back({"IRQ pending", chiprow::SetClear(irq_pending)});
}
