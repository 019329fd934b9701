// Board 5's rows in the chip register view, read from its fields alone.

#include "cartridge/Mapper5.h"
#include "foundation/StringUtils.h"

namespace {

// The four tables are indexed by two-bit values, so the masks at the uses keep each index within
// its four entries.
constexpr const char* kPrgModes[4] = {"32K", "16K 16K", "16K 8K 8K", "8K x4"};
constexpr const char* kChrModes[4] = {"8K", "4K", "2K", "1K"};
constexpr const char* kExramModes[4] = {"nametable", "extended attributes", "CPU RAM", "CPU ROM"};
constexpr const char* kSources[4] = {"A", "B", "ExRAM", "fill"};

}  // namespace

// Reads irq_status and in_frame directly, since ReadStatus would acknowledge the interrupt just by
// showing it. SlotOf, ChrBanks and SourceOf are the helpers the emulation itself maps with, so the
// rows follow its decoding.
void Mapper5::DescribeRegisters(ChipRows& rows) const {
  rows.push_back({"board", "5 MMC5"});
  rows.push_back({"PRG mode", FormatString("%u, %s", static_cast<unsigned>(prg_mode & 3),
                                           kPrgModes[prg_mode & 3])});
  rows.push_back({"PRG regs", chiprow::Banks({prg_regs[0], prg_regs[1], prg_regs[2], prg_regs[3],
                                              prg_regs[4]})});
  rows.push_back({"RAM protect", FormatString("%u %u, %s", static_cast<unsigned>(ram_protect[0]),
                                              static_cast<unsigned>(ram_protect[1]),
                                              RamWritable() ? "writable" : "protected")});
  // ROM banks in the PRG row as the other boards show them; the RAM banks on a row of their own.
  std::vector<int32_t> rom;
  // Starts with the bank at $6000, so this row has five entries against the ROM row's four.
  std::vector<int32_t> ram = {static_cast<int32_t>(LowBank())};
  for (uint32_t page = 0; page < 4; ++page) {
    const Slot slot = SlotOf(page);
    // -1 marks a page without a ROM bank. In PRG mode 3 with $5114 = 0x02, bit 7 is clear, so page
    // 0 gives -1 here and 2 in the RAM row.
    rom.push_back(slot.ram || prg.empty() ? -1 : static_cast<int32_t>(slot.bank));
    ram.push_back(slot.ram ? static_cast<int32_t>(slot.bank) : -1);
  }
  rows.push_back({"PRG 8K", prg.empty() ? std::string("no PRG") : chiprow::Banks(rom)});
  rows.push_back({"RAM $6000-$FFFF", chiprow::Banks(ram)});
  rows.push_back({"CHR mode", FormatString("%u, %s", static_cast<unsigned>(chr_mode & 3),
                                           kChrModes[chr_mode & 3])});
  rows.push_back({"CHR regs A", chiprow::Banks(std::vector<int32_t>(chr_regs, chr_regs + 8))});
  rows.push_back({"CHR regs B", chiprow::Banks(std::vector<int32_t>(chr_regs + 8, chr_regs + 12))});
  rows.push_back({"CHR upper", chiprow::Hex2(chr_upper)});
  // The pattern memory holds set A; with 8x16 sprites the background reads set B's banks.
  const uint32_t units = ChrUnits() * 8 > 0 ? ChrUnits() * 8 : 1;
  uint32_t banks[8];
  // ChrBanks returns unwrapped numbers, so the modulo below repeats what CopyChrSets does. In CHR
  // mode 1 with chr_regs[3] = 5 the first four eighths are banks 20-23, which 16 units of CHR turn
  // into 4-7.
  ChrBanks(false, banks);
  std::vector<int32_t> shown;
  for (const uint32_t bank : banks) shown.push_back(static_cast<int32_t>(bank % units));
  DescribeChr(rows, 1, shown);
  // Tests the size the sets were last laid out for, which DotRendered also goes by, and not the
  // PPU's current setting.
  if (tall_shown_ && chr_banks > 0) {
    ChrBanks(true, banks);
    std::vector<int32_t> background;
    for (const uint32_t bank : banks) background.push_back(static_cast<int32_t>(bank % units));
    rows.push_back({"background CHR", "set B (8x16): " + chiprow::Banks(background)});
  } else {
    rows.push_back({"background CHR", "set A (8x8 sprites)"});
  }
  rows.push_back({"ExRAM mode", FormatString("%u, %s", static_cast<unsigned>(exram_mode & 3),
                                             kExramModes[exram_mode & 3])});
  // Quadrant 0 is in the lowest two bits: a map of 0x44 reads A B A B, and 0x50 reads A A B B.
  rows.push_back(
      {"nametables", FormatString("%s %s %s %s", kSources[SourceOf(0)], kSources[SourceOf(1)],
                                  kSources[SourceOf(2)], kSources[SourceOf(3)])});
  rows.push_back({"fill", FormatString("tile %s, colour %u", chiprow::Hex2(fill_tile).c_str(),
                                       static_cast<unsigned>(fill_colour))});
  // The product is formed in int, so it keeps all 16 bits: 0xFF x 0xFF shows FE01, which the CPU
  // reads as two halves.
  rows.push_back({"multiplier", FormatString("%s x %s = %s", chiprow::Hex2(multiplicand).c_str(),
                                             chiprow::Hex2(multiplier).c_str(),
                                             chiprow::Hex4(multiplicand * multiplier).c_str())});
  rows.push_back({"IRQ compare", FormatString("%s, line %u", chiprow::Hex2(irq_compare).c_str(),
                                              static_cast<unsigned>(irq_compare))});
  rows.push_back({"IRQ counter", FormatString("%u", static_cast<unsigned>(line_counter))});
  rows.push_back({"in frame", chiprow::OnOff(in_frame)});
  rows.push_back({"IRQ enabled", chiprow::OnOff(irq_enabled)});
  // Status can be set while pending is clear: a line match with interrupts disabled sets only the
  // status, and enabling them later raises the request.
  rows.push_back({"IRQ status", chiprow::SetClear(irq_status)});
  rows.push_back({"IRQ pending", chiprow::SetClear(irq_pending)});
  rows.push_back({"not emulated", "vertical split, sound"});
}
