#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ppu/Mirroring.h"

// The parsed header of an iNES file, with its PRG and CHR data.
struct INesHeader {
  // 0 success, 1 the file cannot be opened, 2 wrong magic, 3 a NES 2.0 size this loader does not
  // read (the exponent form). Bytes the file lacks stay zero.
  // Reads the file (ReadRomFile) and parses its bytes.
  int Read(const std::string& path);
  // The same checks and log lines on a file's bytes already in memory: 0 success, 2 wrong magic,
  // 3 an unreadable NES 2.0 size.
  int Parse(std::span<const uint8_t> bytes);

  // Wider than a byte for NES 2.0 headers, whose mapper numbers reach 4095 and whose PRG and CHR
  // counts have four more bits; an iNES 1.0 header fills only the low byte of each.
  uint16_t mapper = 0;
  Mirroring mirroring = Horizontal;
  // Byte 6 as the file has it: the boards that give its mirroring and battery bits their own
  // meaning (board 30) read them here.
  uint8_t flags6 = 0;
  uint8_t pal = 0;  // 1 PAL, 0 NTSC
  uint16_t prg_units = 0;
  uint16_t chr_units = 0;
  bool nes2 = false;  // byte 7 bits 2-3 = 10
  // NES 2.0 byte 8's upper nibble: which wiring of a board family the cartridge has (the VRC
  // boards' address lines, say); 0 when the header does not say (always so for iNES 1.0).
  uint8_t submapper = 0;
  std::vector<uint8_t> prg;  // 16384 * prg_units bytes
  std::vector<uint8_t> chr;  // 8192 * chr_units bytes
};
