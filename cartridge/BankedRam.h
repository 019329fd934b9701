#pragma once

#include <cstdint>
#include <string>
#include <vector>

// RAM larger than the PPU's window onto it, in banks of the window's size: CHR RAM behind the
// 8 KB pattern memory, or nametable RAM behind the four-screen nametables. The selected bank
// lives in the window itself, so the PPU reads and writes it as always and pays nothing per
// access; a switch copies the window out to its bank's place here and the new bank in. The
// other banks are kept here; the selected bank's place here is stale until it is switched away.
class BankedRam {
 public:
  BankedRam(uint32_t bankSize, uint32_t bankCount);

  // Makes `bank` (modulo the bank count) the one in `window` (bankSize bytes). Reselecting the
  // shown bank copies nothing; a null window (a board built without a PPU) only records it.
  void Select(uint8_t* window, uint32_t bank);
  // The byte at `index` of the whole RAM, wherever it is kept now (the shown bank in `window`).
  uint8_t At(const uint8_t* window, uint32_t index) const;
  uint32_t BankCount() const { return bankCount_; }
  // For the register view: "bank 01 of 4".
  std::string Describe() const;

  uint32_t shown = 0;          // the bank the window holds; bank 0 from power-on
  std::vector<uint8_t> banks;  // bankCount x bankSize bytes

 private:
  uint32_t bankSize_;
  uint32_t bankCount_;
};
