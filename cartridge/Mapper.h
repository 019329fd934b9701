#pragma once

#include <cstdint>
#include <vector>

class PPU;

// The cartridge board: answers CPU reads of $8000-$FFFF from PRG data, takes writes there as
// register writes, and changes the PPU's pattern memory and mirroring.
class Mapper {
 public:
  explicit Mapper(PPU* ppu) : ppu(ppu) {}
  // offset = CPU address - $8000 (0x0000..0x7FFF)
  virtual uint8_t Read(uint16_t offset) = 0;
  virtual void Write(uint16_t offset, uint8_t value) = 0;
  // The console owns its board through a base pointer, so the board's data must be released
  // through the derived destructor.
  virtual ~Mapper() = default;

  std::vector<uint8_t> prg;
  std::vector<uint8_t> chr;
  int32_t prg_banks = 0;  // 16 KB units in prg
  int32_t chr_banks = 0;  // 8 KB units in chr
  PPU* ppu;               // not owned
  int32_t prg_bank_size = 16384;
};
