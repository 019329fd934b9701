#include "debug/ChipRegisters.h"

#include "cartridge/Mapper.h"
#include "cpu/CPU.h"
#include "foundation/StringUtils.h"

std::vector<ChipSection> DescribeChips(const CPU_interpreter& console) {
  std::vector<ChipSection> sections = {{"PPU", {}}, {"APU", {}}, {"Pad", {}}, {"Board", {}}};
  DescribePpu(console.ppu, sections[0].rows);
  DescribeApu(console.apu, sections[1].rows);
  DescribePad(console.memory, sections[2].rows);
  DescribeBoard(console.memory, sections[3].rows);
  return sections;
}

void DescribePad(const Memory& memory, ChipRows& rows) {
  // Memory::controller, bit 7 first; a $4016 read gives bit `controllerShift`, then moves down.
  static constexpr const char* kButtons[8] = {"Right", "Left",   "Down", "Up",
                                              "Start", "Select", "B",    "A"};
  std::string pressed;
  for (int bit = 7; bit >= 0; --bit) {
    if ((memory.controller >> bit) & 1)
      pressed += std::string(pressed.empty() ? "" : " ") + kButtons[bit];
  }
  rows.push_back(
      {"buttons", chiprow::Hex2(memory.controller) + " " + (pressed.empty() ? "none" : pressed)});
  const unsigned shift = memory.controllerShift;
  rows.push_back({"shift", shift <= 7 ? FormatString("%u, next read: %s", shift, kButtons[shift])
                                      : FormatString("%u, reads 0 until a $4016 write", shift)});
}

void DescribeBoard(const Memory& memory, ChipRows& rows) {
  if (!memory.mapper) {
    rows.push_back({"board", "none"});
    return;
  }
  memory.mapper->DescribeRegisters(rows);
}
