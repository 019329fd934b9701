#pragma once

// Cartridges whose program is raw fuzzed machine code: the board, the PRG and CHR sizes and the
// mirroring come from six input bytes, the code from the rest. The code is copied to the start of
// every 8 KB page of PRG data (every board's banks start there) with the vectors at each page's
// end, so whatever a board maps at $8000-$FFFF, the reset vector lands in the program at $8000.
// Used by the fuzz targets that run arbitrary code (CPU, scheduler differential, toolboxes).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/INesFile.h"

namespace rawprogram {

inline constexpr uint8_t kPrgUnits[] = {1, 2, 3, 4, 5, 8, 16, 32, 255};
inline constexpr uint8_t kChrUnits[] = {0, 1, 2, 3, 4, 8, 16, 32, 255};
inline constexpr size_t kPrgUnit = 16384;
inline constexpr size_t kChrUnit = 8192;
inline constexpr size_t kPrgPage = 8192;

// The six bytes that shape the cartridge, as they come from the input.
struct Shape {
  uint8_t board = 0;    // index into inesfile::kBoards
  uint8_t prgSize = 0;  // index into kPrgUnits
  uint8_t chrSize = 0;  // index into kChrUnits
  uint8_t flags = 0;    // bit 0 vertical, bit 1 four-screen, bit 2 PAL
  uint8_t nmiLow = 0;   // NMI vector $80xx
  uint8_t irqLow = 0;   // IRQ vector $80xx
};

inline std::vector<uint8_t> BuildImage(const Shape& shape, const uint8_t* program, size_t size) {
  const uint8_t board = inesfile::kBoards[shape.board % std::size(inesfile::kBoards)];
  const uint8_t prgUnits = kPrgUnits[shape.prgSize % std::size(kPrgUnits)];
  const uint8_t chrUnits = kChrUnits[shape.chrSize % std::size(kChrUnits)];
  std::vector<uint8_t> image =
      inesfile::Image(
          prgUnits, chrUnits,
          static_cast<uint8_t>((board << 4) | (shape.flags & 1) | ((shape.flags & 2) << 2)),
          static_cast<uint8_t>(board & 0xF0))
          .bytes;
  image[9] = static_cast<uint8_t>((shape.flags >> 2) & 1);  // PAL
  const size_t header = image.size();
  image.resize(header + kPrgUnit * prgUnits + kChrUnit * chrUnits);

  const size_t programSize = std::min(size, kPrgPage - 6);
  const uint8_t vectors[6] = {shape.nmiLow, 0x80, 0x00, 0x80, shape.irqLow, 0x80};
  for (size_t page = 0; page < kPrgUnit * prgUnits / kPrgPage; ++page) {
    uint8_t* at = image.data() + header + page * kPrgPage;
    if (programSize > 0) std::copy_n(program, programSize, at);
    // Every page ends with the vectors, wherever a board maps it.
    std::copy_n(vectors, 6, at + kPrgPage - 6);
  }
  // Each 1 KB of CHR data is marked with its number, so a switch shows in pattern memory.
  uint8_t* chr = image.data() + header + kPrgUnit * prgUnits;
  for (size_t k = 0; k < kChrUnit * chrUnits / 1024; ++k) std::fill_n(chr + k * 1024, 1024, k);
  return image;
}

}  // namespace rawprogram
