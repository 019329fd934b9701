#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace inesfile {

// The iNES mapper numbers the loader has boards for.
inline constexpr uint8_t kBoards[] = {0,  1,  2,   3,   4,  7,  65,  71, 9,  10, 11, 34, 66,
                                      69, 79, 206, 232, 28, 30, 111, 21, 22, 23, 25, 5};

// A cartridge image put together byte by byte: the 16-byte header, then whatever data follows.
struct Image {
  std::vector<uint8_t> bytes;

  Image(uint8_t prgUnits, uint8_t chrUnits, uint8_t flags6 = 0, uint8_t flags7 = 0)
      : bytes{0x4E, 0x45, 0x53, 0x1A, prgUnits, chrUnits, flags6, flags7, 0, 0, 0, 0, 0, 0, 0, 0} {}

  Image& Append(const std::vector<uint8_t>& data) {
    const size_t at = bytes.size();
    bytes.resize(at + data.size());
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return *this;
  }

  void Write(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
};

// PRG data of `units` 16 KB units filled with `fill`, with the three vectors in its last six bytes.
inline std::vector<uint8_t> Prg(uint8_t units, uint8_t fill, uint16_t nmi, uint16_t reset,
                                uint16_t irq) {
  std::vector<uint8_t> prg(16384u * units, fill);
  const size_t v = prg.size() - 6;
  const uint16_t vectors[3] = {nmi, reset, irq};
  for (int i = 0; i < 3; ++i) {
    prg[v + 2 * i] = static_cast<uint8_t>(vectors[i] & 0xFF);
    prg[v + 2 * i + 1] = static_cast<uint8_t>(vectors[i] >> 8);
  }
  return prg;
}

// Puts code at an offset of the PRG data.
inline void Poke(std::vector<uint8_t>& prg, size_t offset, const std::vector<uint8_t>& code) {
  for (size_t i = 0; i < code.size(); ++i) prg[offset + i] = code[i];
}

}  // namespace inesfile
