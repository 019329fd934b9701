#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cartridge/Mapper.h"
#include "ppu/PPU.h"

// Test helpers for the cartridge boards: patterned PRG and CHR data in which every bank differs
// from every other, a board set up as the loader leaves it, and comparisons of whole windows.
namespace boardtest {

inline std::string Hex(uint32_t value) {
  std::ostringstream text;
  text << std::hex << std::uppercase << value;
  return text.str();
}

// A byte per index from a multiplicative hash: any two banks differ in most of their bytes, so
// comparing a whole window against the data tells exactly which bank it shows.
inline uint8_t PatternByte(uint32_t index, uint32_t salt) {
  const uint32_t x = (index + salt * 0x9E3779B9u) * 2654435761u;
  return static_cast<uint8_t>((x >> 24) ^ (x >> 11));
}

inline std::vector<uint8_t> PatternData(size_t size, uint32_t salt) {
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = PatternByte(static_cast<uint32_t>(i), salt);
  return data;
}

// What the pattern memory holds on a cartridge without CHR data before any board write: bytes
// the game stored there (CHR RAM), distinct from any CHR pattern.
inline void FillChrRam(PPU& ppu) {
  for (uint32_t i = 0; i < 0x2000; ++i) ppu.vram[i] = PatternByte(i, 99);
}

// A board with prgUnits x 16 KB of PRG and chrUnits x 8 KB of CHR, the first 8 KB of CHR copied
// into the pattern memory (or CHR RAM contents when there is none), and the header's mirroring.
template <class Board>
struct Cart {
  std::unique_ptr<PPU> ppu = std::make_unique<PPU>();
  std::unique_ptr<Board> board;

  explicit Cart(int prgUnits, int chrUnits = 1, Mirroring mirroring = Horizontal) {
    board = std::make_unique<Board>(ppu.get());
    Load(*board, *ppu, prgUnits, chrUnits, mirroring);
  }

  static void Load(Mapper& m, PPU& ppu, int prgUnits, int chrUnits, Mirroring mirroring) {
    m.prg = PatternData(static_cast<size_t>(prgUnits) * 16384, 1);
    m.chr = PatternData(static_cast<size_t>(chrUnits) * 8192, 2);
    m.prg_banks = prgUnits;
    m.chr_banks = chrUnits;
    ppu.mirroring = mirroring;
    if (chrUnits > 0)
      std::memcpy(ppu.vram, m.chr.data(), 0x2000);
    else
      FillChrRam(ppu);
  }

  void Write(uint16_t address, uint8_t value) { board->Write(address - 0x8000, value); }
  uint8_t Read(uint16_t address) { return board->Read(address - 0x8000); }
};

// CPU addresses [address, address + length) read the PRG bytes from `source` on.
inline ::testing::AssertionResult ShowsPrg(Mapper& m, uint16_t address, uint32_t length,
                                           uint32_t source) {
  for (uint32_t i = 0; i < length; ++i) {
    const uint16_t offset = static_cast<uint16_t>(address - 0x8000 + i);
    const uint8_t got = m.Read(offset);
    if (source + i >= m.prg.size())
      return ::testing::AssertionFailure() << "expected PRG index past the data";
    if (got != m.prg[source + i])
      return ::testing::AssertionFailure()
             << "CPU $" << Hex(address + i) << " reads " << int(got) << ", PRG[$" << Hex(source + i)
             << "] is " << int(m.prg[source + i]);
  }
  return ::testing::AssertionSuccess();
}

// A whole 8 KB CPU slot at `address` shows the 8 KB PRG bank `bank`.
inline ::testing::AssertionResult Shows8k(Mapper& m, uint16_t address, uint32_t bank) {
  return ShowsPrg(m, address, 8192, bank * 8192);
}
// A whole 16 KB CPU half at `address` shows the 16 KB PRG unit `unit`.
inline ::testing::AssertionResult Shows16k(Mapper& m, uint16_t address, uint32_t unit) {
  return ShowsPrg(m, address, 16384, unit * 16384);
}

// Pattern memory [dest, dest + length) holds the CHR bytes from `source` on.
inline ::testing::AssertionResult HoldsChr(const PPU& ppu, const Mapper& m, uint16_t dest,
                                           uint32_t source, uint32_t length) {
  if (source + length > m.chr.size())
    return ::testing::AssertionFailure() << "expected CHR range past the data";
  if (std::memcmp(ppu.vram + dest, m.chr.data() + source, length) != 0)
    return ::testing::AssertionFailure()
           << "pattern memory at $" << Hex(dest) << " does not hold CHR from $" << Hex(source);
  return ::testing::AssertionSuccess();
}

// The pattern memory still holds what FillChrRam put there.
inline ::testing::AssertionResult HoldsChrRam(const PPU& ppu) {
  for (uint32_t i = 0; i < 0x2000; ++i)
    if (ppu.vram[i] != PatternByte(i, 99))
      return ::testing::AssertionFailure() << "CHR RAM changed at $" << Hex(i);
  return ::testing::AssertionSuccess();
}

// The bus's page table shows what Read gives, in every 8 KB slot (none left to Read).
inline ::testing::AssertionResult PagesMatchRead(Mapper& m) {
  for (uint32_t offset = 0; offset < 0x8000; offset += 0x1FF) {
    const uint8_t* page = m.prgPages[offset >> 13];
    if (page == nullptr)
      return ::testing::AssertionFailure() << "no page for $" << Hex(0x8000 + offset);
    if (page[offset & 0x1FFF] != m.Read(static_cast<uint16_t>(offset)))
      return ::testing::AssertionFailure()
             << "page table and Read differ at $" << Hex(0x8000 + offset);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace boardtest
