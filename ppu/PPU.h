#pragma once

#include <cstdint>

#include "ppu/Mirroring.h"

// The picture processor: registers, video memory, sprite memory, frame buffer and the per-dot
// renderer. Plain public data: the bus, the loader, the mappers, the scheduler, the host and the
// toolboxes read and write these fields directly.
class PPU {
 public:
  PPU();  // power-on state

  // PPURegisters.cpp
  void WriteRegister(uint8_t reg, uint8_t value);  // reg 0..7
  uint8_t ReadRegister(uint8_t reg);
  // The byte of vram actually used for a nametable address (0x2000 or above) under `mirroring`.
  uint16_t Fold(uint16_t address) const;

  // PPURenderer.cpp: one dot. 0 nothing; 1 vertical blank began with NMI disabled; 2 with NMI
  // enabled.
  uint8_t Step();

  bool ignore_writes = true;      // until the first frame ends
  uint32_t frame_count = 0;
  bool vblank = false;            // $2002 bit 7
  bool nmi_enabled = false;       // $2000 bit 7
  uint8_t vram_increment = 1;     // $2000 bit 2: 1 or 32
  bool show_background = false;   // $2001 bit 3
  bool show_sprites = false;      // $2001 bit 4
  bool sprite0_hit = false;       // $2002 bit 6
  bool sprite_overflow = false;   // $2002 bit 5
  bool tall_sprites = false;      // $2000 bit 5
  bool show_sprites_left = false;     // $2001 bit 2
  bool show_background_left = false;  // $2001 bit 1
  uint16_t nametable_base = 0x2000;   // $2000 bits 0..1
  uint16_t background_table = 0;      // $2000 bit 4
  uint16_t sprite_table = 0;          // $2000 bit 3
  uint16_t loopy_v = 0;
  uint16_t loopy_t = 0;
  uint8_t loopy_x = 0;
  bool loopy_w = false;
  uint8_t read_buffer = 0;  // $2007 read buffer
  uint8_t frame_buffer[256 * 256];  // palette indices, row-major; rows 0..239 drawn
  uint32_t dot = 0;       // 0..340
  int16_t scanline = -1;  // -1..260
  Mirroring mirroring = Horizontal;
  uint8_t oam_addr = 0;
  uint8_t oam[256];
  uint8_t vram[16384];

  // Renderer working state (PPURenderer.cpp), kept between dots.
  uint8_t tileLatch = 0;
  uint8_t attributeByteLatch = 0;
  uint8_t attributeBits = 0;
  uint8_t patternLowLatch = 0;
  uint8_t patternHighLatch = 0;
  uint16_t patternShiftLow = 0;
  uint16_t patternShiftHigh = 0;
  uint8_t attributeShiftLow = 0;
  uint8_t attributeShiftHigh = 0;
  uint8_t attributeLatch0 = 0;
  uint8_t attributeLatch1 = 0;
  uint8_t nextSprites[8][4] = {};
  uint8_t nextSpriteCount = 0;
  uint8_t lineSprites[8][4] = {};
  uint8_t lineSpriteCount = 0;
};
