/*
 * Fills video, sprite and picture memory at power-on and passes status flag changes to the
 * listener.
 */
#include "ppu/PPU.h"

#include <cstring>

namespace {

// The palette a console shows before the game has written its own.
constexpr uint8_t kPowerOnPalette[32] = {
    0x09, 0x2C, 0x01, 0x2C, 0x00, 0x2C, 0x01, 0x2C, 0x00, 0x2C, 0x02, 0x2C, 0x02, 0x2C, 0x0D, 0x2C,
    0x08, 0x2C, 0x10, 0x2C, 0x08, 0x2C, 0x24, 0x2C, 0x00, 0x2C, 0x00, 0x2C, 0x04, 0x2C, 0x2C, 0x2C,
};

}  // namespace

PPU::PPU() {
  std::memset(vram, 0, sizeof vram);
  // Covers $2000-$2BFF; $2C00-$2FFF keeps the 0 from the line above.
  std::memset(vram + 0x2000, 0xFF, 0x0C00);
  std::memcpy(vram + 0x3F00, kPowerOnPalette, sizeof kPowerOnPalette);
  std::memset(oam, 0, sizeof oam);
  std::memset(frame_buffer, 63, sizeof frame_buffer);
}

uint8_t PPU::TellFlag(PPUFlag flag, int line, int dot, uint8_t result) const {
  // No null test here: ClearStatusFlags and HitSprite0 make it before they call.
  flagListener->FlagChanged(flag, line, dot);
  return result;
}
