#pragma once

#include <cstdint>

#include "cartridge/BankedRam.h"
#include "cartridge/Mapper2.h"

// iNES mapper 30 (UNROM 512): UxROM's PRG layout with one register that also holds the CHR RAM
// bank and, on the one-screen variant, the screen:
//   bits 0-4 the 16 KB bank at $8000 (the last 16 KB stays at $C000)
//   bits 5-6 the 8 KB CHR RAM bank (of 32 KB)
//   bit 7    the one-screen page, when the header asks for switched one-screen mirroring
// The header's byte 6 bits 3 and 0 give the mirroring: %00 horizontal, %01 vertical, %10
// one-screen switched by bit 7, %11 four-screen. With the battery bit set the board is the
// self-flashing one: its register answers at $C000-$FFFF only, and writes to $8000-$BFFF are
// flash commands, which are ignored (saves are not kept). Like board 2, no bus conflicts.
class Mapper30 : public Mapper2 {
 public:
  explicit Mapper30(PPU* ppu, uint8_t flags6 = 0);
  void Write(uint16_t offset, uint8_t value) override;
  bool DecodesWrite(uint16_t address) const override;
  void DescribeRegisters(ChipRows& rows) const override;

  uint8_t reg = 0;          // the last register write
  bool flash = false;       // header battery bit: the self-flashing board
  bool one_screen = false;  // header mirroring %10
  bool flash_told = false;  // the ignored flash writes have been logged for this load
  BankedRam chr_ram{8192, 4};
};
