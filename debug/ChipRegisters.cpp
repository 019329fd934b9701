/*
 * Builds the chip register view section by section. DescribeChips lays out the four titles and
 * hands each section's rows to its own function, which appends to them. The pad's rows are made
 * here, while the board's come from the mapper.
 */
#include "debug/ChipRegisters.h"

#include "cartridge/Mapper.h"
#include "cpu/CPU.h"
#include "foundation/StringUtils.h"

std::vector<ChipSection> DescribeChips(const CPU_interpreter& console) {
  // The indexes below rely on this order, so a section added or moved here must be moved there
  // too.
  std::vector<ChipSection> sections = {{"PPU", {}}, {"APU", {}}, {"Pad", {}}, {"Board", {}}};
  DescribePpu(console.ppu, sections[0].rows);
  DescribeApu(console.apu, sections[1].rows);
  DescribePad(console.memory, sections[2].rows);
  DescribeBoard(console.memory, sections[3].rows);
  return sections;
}

namespace {

// One pad's rows: `pad` bit 7 first; a read of its port gives bit `shift`, then moves down.
void DescribeOnePad(uint8_t pad, unsigned shift, const std::string& prefix, ChipRows& rows) {
  static constexpr const char* kButtons[8] = {"Right", "Left",   "Down", "Up",
                                              "Start", "Select", "B",    "A"};
  std::string pressed;
  for (int bit = 7; bit >= 0; --bit) {
    // Runs from bit 7 down, so $81 reads "$81 A Right".
    if ((pad >> bit) & 1) pressed += std::string(pressed.empty() ? "" : " ") + kButtons[bit];
  }
  rows.push_back(
      {prefix + "buttons", chiprow::Hex2(pad) + " " + (pressed.empty() ? "none" : pressed)});
  // The test also guards the table: past 7 there is no button to name.
  rows.push_back({prefix + "shift", shift <= 7
                                        ? FormatString("%u, next read: %s", shift, kButtons[shift])
                                        : FormatString("%u, reads 0 until a $4016 write", shift)});
}

}  // namespace

void DescribePad(const Memory& memory, ChipRows& rows) {
  // Pad 1 through $4016, pad 2 through $4017; the $4016 write latches both.
  DescribeOnePad(memory.controller, memory.controllerShift, "", rows);
  DescribeOnePad(memory.controller2, memory.controller2Shift, "pad 2 ", rows);
}

void DescribeBoard(const Memory& memory, ChipRows& rows) {
  // Without a mapper the section still gets a row, "none".
  if (!memory.mapper) {
    rows.push_back({"board", "none"});
    return;
  }
  memory.mapper->DescribeRegisters(rows);
}
