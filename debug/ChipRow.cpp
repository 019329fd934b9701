/*
 * Formats the values that register rows are made of, so that chips and boards look alike.
 */
#include "debug/ChipRow.h"

#include "foundation/StringUtils.h"

namespace chiprow {

std::string Hex2(uint32_t value) {
  // The mask drops higher bits, keeping the width at two digits.
  return FormatString("$%02X", value & 0xFFu);
}

std::string Hex4(uint32_t value) {
  return FormatString("$%04X", value & 0xFFFFu);
}

const char* OnOff(bool on) {
  return on ? "on" : "off";
}

const char* SetClear(bool set) {
  return set ? "set" : "clear";
}

std::string Banks(const std::vector<int32_t>& banks) {
  std::string text;
  for (const int32_t bank : banks) {
    if (!text.empty()) text += ' ';
    // Any negative number becomes "--", not only -1.
    text += bank < 0 ? std::string("--") : FormatString("%02X", static_cast<unsigned>(bank));
  }
  return text;
}

}  // namespace chiprow
