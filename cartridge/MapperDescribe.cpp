/*
 * Builds the rows of the register view that boards share. PRG banks are worked back from the
 * mapped page pointers, so they show what the CPU reads rather than what a register holds. CHR
 * banks come from the caller, except before the first copy, when the bytes placed by the loader
 * are described instead.
 */
#include "cartridge/Mapper.h"
#include "cartridge/Mapper32kPrg.h"
#include "foundation/StringUtils.h"
#include "ppu/PPU.h"

void Mapper::DescribeRegisters(ChipRows& rows) const {
  DescribePrg(rows);
  DescribeMirroring(rows);
}

void Mapper::DescribePrg(ChipRows& rows) const {
  const uint32_t unit = prg_bank_size > 0 ? static_cast<uint32_t>(prg_bank_size) : 16384u;
  const std::string name = FormatString("PRG %uK", unit / 1024);
  if (prg.empty()) {
    rows.push_back({name, "no PRG"});
    return;
  }
  std::vector<int32_t> banks;
  for (uint32_t start = 0; start < 0x8000; start += unit) {
    // prgPages has one entry per 8 KB, so a 16 KB unit starting at $4000 looks at entry 2. A page
    // $C000 bytes into the PRG data then gives bank 3, and an unmapped page gives -1.
    const uint8_t* page = prgPages[(start >> 13) & 3];
    banks.push_back(page == nullptr ? -1 : static_cast<int32_t>((page - prg.data()) / unit));
  }
  rows.push_back({name, chiprow::Banks(banks)});
}

void Mapper::DescribeChr(ChipRows& rows, uint32_t unitKb, const std::vector<int32_t>& banks) const {
  const std::string name = FormatString("CHR %uK", unitKb);
  if (chr_banks <= 0) {
    rows.push_back({name, "RAM, not banked"});
    return;
  }
  // Until chr_copied is set, pattern memory still holds the first 8 KB of CHR, whatever the
  // registers say, so the list below is 0, 1 and so on. The unitKb tests also keep the division
  // below from a zero divisor.
  if (chr_copied || unitKb == 0 || unitKb > 8) {
    rows.push_back({name, chiprow::Banks(banks)});
    return;
  }
  std::vector<int32_t> loaded;
  for (uint32_t bank = 0; bank < 8 / unitKb; ++bank) loaded.push_back(static_cast<int32_t>(bank));
  rows.push_back({name, chiprow::Banks(loaded)});
}

void Mapper::DescribeMirroring(ChipRows& rows) const {
  static constexpr const char* kNames[5] = {"horizontal", "vertical", "four screen", "single lower",
                                            "single upper"};
  if (ppu == nullptr) return;
  const unsigned m = ppu->mirroring;
  rows.push_back({"mirroring", m < 5 ? kNames[m] : FormatString("unknown (%u)", m)});
}

void Mapper32kPrg::DescribeBanks(ChipRows& rows, const char* board, uint32_t chrUnitKb) const {
  rows.push_back({"board", board});
  rows.push_back({"bank", chiprow::Hex2(bank)});
  DescribePrg(rows);
  if (chrUnitKb == 4) {
    DescribeChr(rows, 4, {chr_shown[0], chr_shown[1]});
  } else {
    // chr_shown counts 4 KB banks, so an entry of 6 is 8 KB bank 3.
    DescribeChr(rows, 8, {chr_shown[0] / 2});
  }
  DescribeMirroring(rows);
}
