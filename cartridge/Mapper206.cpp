#include "cartridge/Mapper206.h"

#include "foundation/StringUtils.h"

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

void Mapper206::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", "206 Namco 108"});
  rows.push_back({"bank select", FormatString("R%u", static_cast<unsigned>(bank_select))});
  rows.push_back(
      {"R0-R5 CHR", chiprow::Banks({regs[0], regs[1], regs[2], regs[3], regs[4], regs[5]})});
  rows.push_back({"R6-R7 PRG", chiprow::Banks({regs[6], regs[7]})});
  DescribePrg(rows);
  const int32_t ones = static_cast<int32_t>(ChrUnits() * 8);  // 1 KB banks
  std::vector<int32_t> chr;
  if (ones > 0) {
    // As Write copies them: R0 and R1 as two 1 KB halves each, then R2..R5.
    for (int r = 0; r < 2; ++r) {
      const int32_t first = (regs[r] & 0xFE) % ones;
      chr.push_back(first);
      chr.push_back(first + 1);
    }
    for (int r = 2; r < 6; ++r) chr.push_back(regs[r] % ones);
  }
  DescribeChr(rows, 1, chr);
  DescribeMirroring(rows);
}
