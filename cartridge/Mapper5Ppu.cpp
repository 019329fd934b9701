// Board 5's PPU side: CHR sets, the nametable sources, the scanline counter and the extended
// attributes. The board's frames run dot by dot, and the PPU tells it of the dots that matter
// (RenderWatcher); everything else the PPU reads from its own memory, where the board copies
// what it shows.

#include "cartridge/Mapper5.h"

namespace {

constexpr uint16_t kNametables = 0x2000;
constexpr uint32_t kQuadrant = 0x400;
constexpr uint32_t kAttributes = 960;  // the first attribute byte of a nametable

}  // namespace

void Mapper5::ChrBanks(bool setB, uint32_t (&banks)[8]) const {
  // Set B has four registers ($5128-$512B) whose banks both pattern tables show alike.
  const uint16_t* r = setB ? chr_regs + 8 : chr_regs;
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t k = setB ? (i & 3) : i;  // the register index the eighth follows in mode 3
    switch (chr_mode & 3) {
      case 0:
        banks[i] = r[setB ? 3 : 7] * 8u + i;
        break;
      case 1:
        banks[i] = r[setB ? 3 : (i < 4 ? 3 : 7)] * 4u + (i & 3);
        break;
      case 2:
        banks[i] = r[(k | 1) & (setB ? 3 : 7)] * 2u + (i & 1);
        break;
      default:
        banks[i] = r[k];
        break;
    }
  }
}

// The pattern memory holds the first set, which the sprites use (and, with 8x8 sprites, the
// background). With 8x16 sprites the background's pattern bytes come from the second set as each
// tile is fetched (BackgroundSetFetch).
void Mapper5::CopyChrSets() {
  if (ppu == nullptr || chr_banks <= 0) return;
  const uint32_t units = ChrUnits() * 8;  // 1 KB banks
  tall_shown_ = ppu->tall_sprites;
  uint32_t a[8];
  ChrBanks(false, a);
  for (uint32_t i = 0; i < 8; ++i)
    CopyChr((a[i] % units) * 1024u, static_cast<uint16_t>(i * 1024), 1024);
  ChrBanks(true, background_banks_);
  for (uint32_t& bank : background_banks_) bank %= units;
}

void Mapper5::BackgroundSetFetch() {
  const uint32_t address =
      ppu->background_table + 16u * ppu->tileLatch + ((ppu->loopy_v >> 12) & 7u);  // < $2000
  const uint32_t start = background_banks_[(address >> 10) & 7] * 1024u + (address & 0x3FFu);
  ppu->patternLowLatch = chr[start];
  ppu->patternHighLatch = chr[start + 8];  // the same tile, so the same 1 KB bank
}

uint8_t Mapper5::SourceByte(uint32_t source, uint32_t offset) const {
  switch (source & 3) {
    case 0:
    case 1:
      return ciram[source][offset];
    case 2:
      // In modes 2 and 3 ExRAM belongs to the CPU: the PPU reads 0 from it.
      return exram_mode < 2 ? exram[offset] : 0;
    default:
      return offset < kAttributes ? fill_tile : static_cast<uint8_t>(fill_colour * 0x55);
  }
}

void Mapper5::ShowSource(uint32_t source) {
  if (ppu == nullptr || !loaded_) return;
  for (uint32_t q = 0; q < 4; ++q) {
    if (SourceOf(q) != source) continue;
    uint8_t* shown = ppu->vram + kNametables + q * kQuadrant;
    for (uint32_t offset = 0; offset < kQuadrant; ++offset)
      shown[offset] = SourceByte(source, offset);
  }
}

void Mapper5::ShowNametables() {
  for (uint32_t source = 0; source < 4; ++source) ShowSource(source);
}

void Mapper5::ShowNametableByte(uint32_t offset) {
  if (ppu == nullptr || !loaded_) return;
  for (uint32_t q = 0; q < 4; ++q)
    ppu->vram[kNametables + q * kQuadrant + offset] = SourceByte(SourceOf(q), offset);
}

void Mapper5::NametableWritten(uint16_t index, uint8_t value) {
  const uint32_t offset = index & (kQuadrant - 1);
  const uint32_t source = SourceOf((index >> 10) & 3);
  if (source < 2) {
    ciram[source][offset] = value;
  } else if (source == 2 && exram_mode < 2) {
    exram[offset] = value;
  }
  // The other quadrants showing the same source follow; a fill quadrant (or ExRAM in modes 2
  // and 3) keeps what it shows.
  ShowNametableByte(offset);
}

void Mapper5::DotRendered(uint32_t d, int s) {
  const bool rendering = ppu->show_background || ppu->show_sprites;
  if (d == 1) {
    if (ppu->tall_sprites != tall_shown_) CopyChrSets();
    if (!rendering || s < 0 || s >= 240) {
      in_frame = false;
    } else {
      CountLine();
    }
    return;
  }
  // The background's tile fetches (those of the pre-render line's dots 321-336 are line 0's first
  // two tiles).
  if (!rendering || s >= 240 || (d > 256 && (d < 321 || d > 336))) return;
  if (exram_mode == 1) {
    ExtendedAttribute();
  } else if (tall_shown_ && chr_banks > 0) {
    BackgroundSetFetch();
  }
}

// The board sees a line begin from the fetches at the end of the one before; its first line of
// a frame starts the count, each later one moves it on and compares.
void Mapper5::CountLine() {
  if (!in_frame) {
    in_frame = true;
    line_counter = 0;
    irq_status = false;
    irq_pending = false;
    return;
  }
  ++line_counter;
  if (line_counter == irq_compare) {
    irq_status = true;
    if (irq_enabled) irq_pending = true;
  }
}

// Mode 1: the tile just fetched takes its 4 KB CHR bank (bits 0-5, with $5130 above them) and
// its palette (bits 6-7) from its ExRAM byte, in place of the pattern tables and attribute byte.
// Told at the last dot of the tile's fetches, before the shift registers take the latches.
void Mapper5::ExtendedAttribute() {
  const uint16_t v = ppu->loopy_v;
  const uint8_t e = exram[v & 0x3FF];
  ppu->attributeByteLatch = static_cast<uint8_t>((e >> 6) * 0x55);
  if (chr_banks <= 0) return;
  const uint32_t bank = ((e & 0x3Fu) | (chr_upper << 6u)) % (ChrUnits() * 2);
  const uint32_t address = bank * 4096u + 16u * ppu->tileLatch + ((v >> 12) & 7u);
  ppu->patternLowLatch = chr[address];
  ppu->patternHighLatch = chr[address + 8];
}
