#pragma once

#include <cstdint>
#include <string>

// The usual names of the PPU's and the APU's registers and the pad ports ($2000-$2007,
// $4000-$4017), which the disassembly shows where no label names the address and which
// breakpoints and expressions accept. Null for an address without one ($4009, $400D).
const char* HardwareName(uint16_t address);
// The address of a name above (exact case), false when it is none of them.
bool HardwareAddress(const std::string& name, uint16_t& address);
