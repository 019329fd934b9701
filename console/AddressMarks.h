#pragma once

#include <cstdint>

// A set of CPU addresses (the debugger's breakpoints), with a summary per 2 KB block so that code
// running where nothing is marked needs no look at the bits, and per 256-byte page for the
// stack page and the vectors.
struct AddressMarks {
  static constexpr uint32_t kBlockBits = 11;  // 2 KB: work RAM's size, a quarter of a PRG page
  uint8_t bits[0x10000 / 8] = {};             // bit a & 7 of byte a >> 3
  bool blocks[0x10000 >> kBlockBits] = {};    // any address of the block marked
  bool pages[256] = {};                       // any address of the page marked

  void Clear() { *this = AddressMarks{}; }
  void Mark(uint16_t address) {
    bits[address >> 3] = static_cast<uint8_t>(bits[address >> 3] | (1u << (address & 7)));
    blocks[address >> kBlockBits] = true;
    pages[address >> 8] = true;
  }
  bool Marked(uint16_t address) const { return ((bits[address >> 3] >> (address & 7)) & 1) != 0; }
  // Whether any of `length` addresses from `first` on is marked, to the precision of blocks.
  bool AnyIn(uint16_t first, uint32_t length) const {
    const uint32_t last = first + (length > 0 ? length - 1 : 0);
    for (uint32_t block = first >> kBlockBits; block <= (last >> kBlockBits) && block < 32; ++block)
      if (blocks[block]) return true;
    return false;
  }
};
