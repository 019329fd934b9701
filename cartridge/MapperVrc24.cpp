/*
 * One class serves all the wirings in a table, whose rows say which address lines reach the two
 * register-select inputs and which features the chip has. A write is first reduced by RegisterOf
 * to a canonical register number, so the switch in Write need not know the board. PRG changes go
 * through MapPrg, which calls back into PrgBanks; CHR changes are copied into pattern memory;
 * interrupt writes pass to VrcCounter. The registers keep the values written, and bank numbers are
 * wrapped to the data's size only when used.
 */
#include "cartridge/MapperVrc24.h"

#include "foundation/StringUtils.h"

namespace {

constexpr uint16_t A0 = 1 << 0, A1 = 1 << 1, A2 = 1 << 2, A3 = 1 << 3, A6 = 1 << 6, A7 = 1 << 7;

// Mapper, submapper, name, select 0, select 1, VRC2, CHR halved.
constexpr VrcWiring kWirings[] = {
    {21, 0, "VRC4a/c", A1 | A6, A2 | A7, false, false},
    {21, 1, "VRC4a", A1, A2, false, false},
    {21, 2, "VRC4c", A6, A7, false, false},
    {22, 0, "VRC2a", A1, A0, true, true},
    {23, 0, "VRC4e/f", A0 | A2, A1 | A3, false, false},
    {23, 1, "VRC4f", A0, A1, false, false},
    {23, 2, "VRC4e", A2, A3, false, false},
    {23, 3, "VRC2b", A0, A1, true, false},
    {25, 0, "VRC4b/d", A1 | A3, A0 | A2, false, false},
    {25, 1, "VRC4b", A1, A0, false, false},
    {25, 2, "VRC4d", A3, A2, false, false},
    {25, 3, "VRC2c", A1, A0, true, false},
};

}  // namespace

// An exact submapper match wins, else the number's submapper 0 row: mapper 23 with submapper 7
// gets "VRC4e/f". A mapper number not in the table falls back to the first row. The result refers
// to a static table, so a board can keep its address.
const VrcWiring& VrcWiringFor(uint16_t mapper, uint8_t submapper) {
  const VrcWiring* plain = &kWirings[0];
  for (const VrcWiring& w : kWirings) {
    if (w.mapper != mapper) continue;
    if (w.submapper == submapper) return w;
    if (w.submapper == 0) plain = &w;
  }
  return *plain;
}

// Only the address of the wiring is kept, so the object passed in must outlive the board.
MapperVrc24::MapperVrc24(PPU* ppu, const VrcWiring& wiring)
    : Mapper8kPrg(ppu, "MapperVrc24: No PRG rom loaded"), wiring(&wiring) {}

uint16_t MapperVrc24::RegisterOf(uint16_t address) const {
  // A select input is 1 when at least one of its lines is high. VRC2a has its two lines crossed,
  // so address $B001 becomes register $B002 there.
  const uint16_t select = static_cast<uint16_t>(((address & wiring->select0) != 0 ? 1 : 0) |
                                                ((address & wiring->select1) != 0 ? 2 : 0));
  return static_cast<uint16_t>((address & 0xF000) | select);
}

void MapperVrc24::PrgBanks(uint32_t (&banks)[4]) const {
  const uint32_t n = PrgUnits() * 2;  // 8 KB banks
  const uint32_t secondLast = n - 2;  // n is even and at least 2
  // Swap mode exchanges only slots 0 and 2. With n = 16 and prg_regs[0] = 5, they show banks 5 and
  // 14 normally, and 14 and 5 when swapped.
  banks[0] = swap_mode ? secondLast : prg_regs[0] % n;
  banks[1] = prg_regs[1] % n;
  banks[2] = swap_mode ? prg_regs[0] % n : secondLast;
  banks[3] = n - 1;
}

uint32_t MapperVrc24::ChrBank(uint32_t index) const {
  // The wiring's shift comes before the wrap: a VRC2a register of $0D names bank 6.
  const uint32_t bank = wiring->chrHalved ? chr_regs[index] >> 1 : chr_regs[index];
  return bank % (ChrUnits() * 8);
}

void MapperVrc24::WriteChr(uint32_t index, bool high, uint8_t value) {
  uint16_t& reg = chr_regs[index & 7];
  if (high) {
    const uint16_t mask = wiring->vrc2 ? 0x0F : 0x1F;
    // Replaces the upper bits and keeps the low nibble: $025 with a high write of $1A becomes $1A5
    // on a VRC4, and $0A5 on a VRC2, whose mask drops the fifth bit.
    reg = static_cast<uint16_t>((reg & 0x0F) | (value & mask) << 4);
  } else {
    reg = static_cast<uint16_t>((reg & 0x1F0) | (value & 0x0F));
  }
  // The register is already updated here, so the register view shows the write even without CHR
  // ROM.
  if (chr_banks <= 0) return;  // CHR RAM is not banked
  // The first switch also brings the other eighths in line with their registers; after that
  // only the bank written changes.
  const bool all = !chr_copied;
  for (uint32_t i = 0; i < 8; ++i) {
    if (all || i == (index & 7)) CopyChr(ChrBank(i) * 1024u, static_cast<uint16_t>(i * 1024), 1024);
  }
}

void MapperVrc24::ApplyMirroring() {
  // Indexed by the two register bits, so the order is the chip's encoding and must not follow the
  // Mirroring enumeration.
  static constexpr Mirroring kVrc4[4] = {Vertical, Horizontal, SingleLower, SingleUpper};
  if (wiring->vrc2) {
    SetMirroring((mirroring_reg & 1) ? Horizontal : Vertical);
  } else {
    SetMirroring(kVrc4[mirroring_reg & 3]);
  }
}

void MapperVrc24::Write(uint16_t offset, uint8_t value) {
  const uint16_t reg = RegisterOf(static_cast<uint16_t>(offset + 0x8000u));
  const uint16_t select = reg & 3;
  switch (reg & 0xF000) {
    case 0x8000:
      prg_regs[0] = value & 0x1F;
      MapPrg();
      return;
    case 0xA000:
      prg_regs[1] = value & 0x1F;
      MapPrg();
      return;
    case 0x9000:
      // A VRC2 takes all four select values as mirroring; a VRC4 takes only 0 and 1, leaving 2 and
      // 3 for the control bits.
      if (wiring->vrc2 || select < 2) {
        mirroring_reg = static_cast<uint8_t>(value & (wiring->vrc2 ? 1 : 3));
        ApplyMirroring();
      } else {
        ram_control = value & 1;
        swap_mode = (value & 2) != 0;
        // The swap bit moves banks between slots without a PRG register write, so the page table
        // has to be rebuilt here too.
        MapPrg();
      }
      return;
    case 0xF000:
      if (wiring->vrc2) return;  // no interrupt counter on the VRC2
      if (select == 0) WriteLatchLow(value);
      if (select == 1) WriteLatchHigh(value);
      if (select == 2) WriteControl(value);
      if (select == 3) Acknowledge();
      return;
    default:  // $B000-$E003: two CHR banks per $1000, low nibble first
      // Select bit 1 picks the bank of the pair and bit 0 the nibble: register $D003 is (13 - 11)
      // * 2 + 1 = 5, high part. Each nibble takes effect at once, so a full bank change passes
      // through an intermediate bank.
      WriteChr((((reg >> 12) - 0xB) * 2u) + (select >> 1), (select & 1) != 0, value);
      return;
  }
}

void MapperVrc24::DescribeRegisters(ChipRows& rows) const {
  rows.push_back(
      {"board", FormatString("%u %s", static_cast<unsigned>(wiring->mapper), wiring->name)});
  rows.push_back({"PRG regs", chiprow::Banks({prg_regs[0], prg_regs[1]})});
  if (!wiring->vrc2) {
    rows.push_back({"PRG mode", swap_mode ? "$C000 switchable" : "$8000 switchable"});
  }
  std::vector<int32_t> regs(chr_regs, chr_regs + 8);
  rows.push_back({"CHR regs", chiprow::Banks(regs)});
  // Stays empty without CHR ROM, a case in which DescribeChr does not read the list.
  std::vector<int32_t> banks;
  if (chr_banks > 0) {
    for (uint32_t i = 0; i < 8; ++i) banks.push_back(static_cast<int32_t>(ChrBank(i)));
  }
  DescribePrg(rows);
  DescribeChr(rows, 1, banks);
  DescribeMirroring(rows);
  if (wiring->vrc2) return;
  rows.push_back({"IRQ latch", chiprow::Hex2(latch)});
  rows.push_back({"IRQ counter", chiprow::Hex2(Counter())});
  rows.push_back(
      {"IRQ mode", cycle_mode ? "CPU cycle" : FormatString("scanline, prescaler %d", Prescaler())});
  rows.push_back({"IRQ enabled", chiprow::OnOff(irq_enabled)});
  rows.push_back({"IRQ after ack", chiprow::OnOff(enable_after_ack)});
  rows.push_back({"IRQ pending", chiprow::SetClear(irq_pending)});
}
