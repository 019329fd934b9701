/*
 * Maps register addresses to names and back through two tables indexed by the distance from $2000
 * and $4000. Only these exact ranges are known, so $2008 has no name.
 */
#include "debug/HardwareNames.h"

namespace {

constexpr const char* kPpu[8] = {"PPUCTRL", "PPUMASK",   "PPUSTATUS", "OAMADDR",
                                 "OAMDATA", "PPUSCROLL", "PPUADDR",   "PPUDATA"};
// The null entries keep later names in place: TRI_LO is entry 10, for $400A.
constexpr const char* kApu[0x18] = {"SQ1_VOL",   "SQ1_SWEEP", "SQ1_LO",    "SQ1_HI",     "SQ2_VOL",
                                    "SQ2_SWEEP", "SQ2_LO",    "SQ2_HI",    "TRI_LINEAR", nullptr,
                                    "TRI_LO",    "TRI_HI",    "NOISE_VOL", nullptr,      "NOISE_LO",
                                    "NOISE_HI",  "DMC_FREQ",  "DMC_RAW",   "DMC_START",  "DMC_LEN",
                                    "OAMDMA",    "SND_CHN",   "JOY1",      "JOY2"};

}  // namespace

const char* HardwareName(uint16_t address) {
  if (address >= 0x2000 && address <= 0x2007) return kPpu[address - 0x2000];
  if (address >= 0x4000 && address <= 0x4017) return kApu[address - 0x4000];
  return nullptr;
}

// Leaves address untouched when it returns false.
bool HardwareAddress(const std::string& name, uint16_t& address) {
  for (uint16_t a = 0x2000; a <= 0x2007; ++a) {
    if (name == kPpu[a - 0x2000]) return address = a, true;
  }
  for (uint16_t a = 0x4000; a <= 0x4017; ++a) {
    const char* known = kApu[a - 0x4000];
    // The null test must come first, as a std::string cannot be compared with a null pointer.
    if (known != nullptr && name == known) return address = a, true;
  }
  return false;
}
