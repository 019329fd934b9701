#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ppu/Mirroring.h"

// The parsed header of an iNES file, with its PRG and CHR data.
struct INesHeader {
  // 0 success, 1 the file cannot be opened, 2 wrong magic. Bytes the file lacks stay zero.
  // Reads the file (ReadRomFile) and parses its bytes.
  int Read(const std::string& path);
  // The same checks and log lines on a file's bytes already in memory: 0 success, 2 wrong magic.
  int Parse(std::span<const uint8_t> bytes);

  uint8_t mapper = 0;
  Mirroring mirroring = Horizontal;
  uint8_t pal = 0;  // 1 PAL, 0 NTSC
  uint8_t prg_units = 0;
  uint8_t chr_units = 0;
  std::vector<uint8_t> prg;  // 16384 * prg_units bytes
  std::vector<uint8_t> chr;  // 8192 * chr_units bytes
};
