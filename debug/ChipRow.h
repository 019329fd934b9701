#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of the chip register view: a register or a piece of a chip's state, and its value as
// text. A name that starts with blanks belongs to the line above it (a bit of a register byte).
struct ChipRow {
  std::string name;
  std::string value;
  bool operator==(const ChipRow&) const = default;
};
using ChipRows = std::vector<ChipRow>;

// debug/ChipRow.cpp: the words and numbers the rows are made of, shared by the chips and boards.
namespace chiprow {
std::string Hex2(uint32_t value);  // "$0F"
std::string Hex4(uint32_t value);  // "$2000"
const char* OnOff(bool on);        // "on" / "off"
const char* SetClear(bool set);    // "set" / "clear"
// Bank numbers as two hex digits each, blank between: "00 01 0E 0F"; -1 stands for "--".
std::string Banks(const std::vector<int32_t>& banks);
}  // namespace chiprow
