#include "foundation/Logger.h"
#include "ppu/PPU.h"

namespace {

// Palette entry (0..31) of a palette-space address; the sprite palettes' first entries are the
// same bytes as the background palettes' first entries.
inline uint16_t PaletteIndex(uint16_t address) {
  uint16_t i = (address - 0x3F00) & 0x1F;
  if ((i & 0x13) == 0x10) i -= 0x10;
  return i;
}

}  // namespace

uint16_t PPU::VramIndex(uint16_t address) const {
  // The PPU bus is 14 bits wide: an address past 0x3FFF (the increment can carry loopy_v there)
  // reaches the same byte as its low 14 bits, palette aliases included.
  uint16_t a = address & 0x3FFF;
  if (a >= 0x3F00) return static_cast<uint16_t>(0x3F00 + PaletteIndex(a));
  if (a >= 0x3000) a -= 0x1000;
  if (a >= 0x2000) return Fold(a) & 0x3FFF;
  return a;
}

void PPU::WriteRegister(uint8_t reg, uint8_t value) {
  switch (reg & 7) {
    case 0:  // PPUCTRL
      if (ignore_writes) return;
      nmi_enabled = value & 0x80;
      tall_sprites = value & 0x20;
      background_table = (value & 0x10) ? 0x1000 : 0;
      sprite_table = (value & 0x08) ? 0x1000 : 0;
      vram_increment = (value & 0x04) ? 32 : 1;
      nametable_base = 0x2000 + 0x400 * (value & 3);
      loopy_t = (loopy_t & ~0x0C00) | ((value & 3) << 10);
      return;
    case 1:  // PPUMASK
      show_sprites = value & 0x10;
      show_background = value & 0x08;
      show_sprites_left = value & 0x04;
      show_background_left = value & 0x02;
      return;
    case 2:  // PPUSTATUS is read-only
      return;
    case 3:  // OAMADDR
      if (ignore_writes) return;
      oam_addr = value;
      return;
    case 4:  // OAMDATA
      if (ignore_writes) return;
      oam[oam_addr++] = value;
      return;
    case 5:  // PPUSCROLL
      if (!loopy_w) {
        loopy_t = (loopy_t & 0xFFE0) | (value >> 3);
        loopy_x = value & 7;
      } else {
        loopy_t = (loopy_t & 0x8C1F) | ((value & 7) << 12) | ((value & 0xF8) << 2);
      }
      loopy_w = !loopy_w;
      return;
    case 6:  // PPUADDR
      if (!loopy_w) {
        loopy_t = (loopy_t & 0x80FF) | ((value & 0x3F) << 8);
      } else {
        loopy_t = (loopy_t & 0xFF00) | value;
        loopy_v = loopy_t;
      }
      loopy_w = !loopy_w;
      return;
    case 7:  // PPUDATA
      if (ignore_writes) return;
      WriteData(value);
      return;
  }
}

void PPU::WriteData(uint8_t value) {
  // A game's clear loop run from $0000 would otherwise wipe pattern data that boards 0, 2 and 7
  // never copy in again.
  const uint16_t i = VramIndex(loopy_v);
  if (i >= 0x2000 || !chr_rom) vram[i] = value;
  if (renderWatcher != nullptr && (i >> 12) == 2) [[unlikely]]
    renderWatcher->NametableWritten(i, value);
  if (scanline < 240 && (show_background || show_sprites)) {
    Logger::Instance().OncePerFrame(kLogInfo, "Update of loopy_v during rendering");
  }
  loopy_v += vram_increment;
}

uint8_t PPU::ReadRegister(uint8_t reg) {
  switch (reg & 7) {
    case 2:  // PPUSTATUS
      return ReadStatus();
    case 4: {  // OAMDATA: the attribute bytes have no bits 2..4
      const uint8_t value = oam[oam_addr];
      return (oam_addr & 3) == 2 ? (value & 0xE3) : value;
    }
    case 7:  // PPUDATA
      return ReadData();
    default:
      return 0;
  }
}

uint8_t PPU::ReadData() {
  const uint16_t i = VramIndex(loopy_v);
  uint8_t result;
  if (i >= 0x3F00) {
    // Palette reads are not delayed through the buffer.
    result = vram[i];
  } else {
    result = read_buffer;
    read_buffer = vram[i];
  }
  loopy_v += vram_increment;
  return result;
}
