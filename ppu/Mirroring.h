#pragma once

#include <cstdint>

// Nametable arrangement, kept in PPU::mirroring; set by the loader and by mapper boards.
enum Mirroring : uint8_t {
  Horizontal = 0,
  Vertical = 1,
  FourScreen = 2,
  SingleLower = 3,
  SingleUpper = 4,
};
