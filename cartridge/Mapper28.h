#pragma once

#include <cstdint>

#include "cartridge/BankedRam.h"
#include "cartridge/Mapper.h"

// iNES mapper 28 (Action 53), the homebrew multicart board: a write to $5000-$5FFF chooses one
// of four registers by its bits 7 and 0, and writes to $8000-$FFFF fill the chosen one:
//   $00 CHR: bits 0-1 the 8 KB CHR RAM bank (of 32 KB)
//   $01 inner PRG bank: bits 0-3
//   $80 mode: bits 0-1 mirroring (one-screen lower, upper, vertical, horizontal), bits 2-3 PRG
//       mode (32 KB; $8000 fixed; $C000 fixed), bits 4-5 the game size (32, 64, 128, 256 KB)
//   $81 outer PRG bank: the 32 KB bank the game starts at
// The game size says how many low bits of the 16 KB bank come from the inner bank and how many
// from the outer one. In a one-screen mirroring mode, bit 4 of a CHR or inner bank write picks
// the screen too. Power-on sets the outer bank to all ones: the reset vector comes from the last
// 32 KB, where the menu lives.
class Mapper28 : public Mapper {
 public:
  explicit Mapper28(PPU* ppu);
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  bool WriteLow(uint16_t address, uint8_t value) override;
  bool DecodesWrite(uint16_t address) const override;
  void MapPrg() override;
  void DescribeRegisters(ChipRows& rows) const override;

  uint8_t select = 0;    // $5000: which register $8000-$FFFF writes ($00, $01, $80, $81)
  uint8_t chr_reg = 0;   // $00
  uint8_t inner = 0;     // $01
  uint8_t mode = 0;      // $80
  uint8_t outer = 0xFF;  // $81
  // The 16 KB units at $8000 and $C000, worked out from the registers after every write.
  uint32_t units[2] = {};
  BankedRam chr_ram{8192, 4};

 private:
  void UpdatePrg();
  void UpdateMirroring();
  void SelectChr();
  // Bit 4 of a CHR or inner bank write, in a one-screen mode: the screen.
  void OneScreenFrom(uint8_t value);
};
