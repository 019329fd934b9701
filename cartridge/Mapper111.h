#pragma once

#include <cstdint>

#include "cartridge/BankedRam.h"
#include "cartridge/Mapper32kPrg.h"

// iNES mapper 111 (GTROM, "Cheapocabra"): one register at $5000-$5FFF and again at $7000-$7FFF:
//   bits 0-3 the 32 KB PRG bank
//   bit 4    the 8 KB CHR RAM bank (of 16 KB)
//   bit 5    which of two banks of nametable RAM makes the four screens
//   bits 6-7 the board's two LEDs (not shown)
// The board has no PRG RAM: a write to $7000-$7FFF reaches the register and not the console's
// cartridge RAM (whose bytes there stay as they were); $6000-$6FFF is cartridge RAM as on any
// board. Writes to $8000-$FFFF are flash commands, ignored (saves are not kept).
class Mapper111 : public Mapper32kPrg {
 public:
  explicit Mapper111(PPU* ppu);
  void Write(uint16_t offset, uint8_t value) override;
  bool WriteLow(uint16_t address, uint8_t value) override;
  bool DecodesWrite(uint16_t address) const override;
  void DescribeRegisters(ChipRows& rows) const override;

  uint8_t reg = 0;  // the last register write
  bool flash_told = false;
  BankedRam chr_ram{8192, 2};
  // The four nametables ($2000-$2FFF); each bank is the part of the board's 8 KB that the PPU's
  // four-screen storage reaches.
  BankedRam nt_ram{4096, 2};

 private:
  void SetRegister(uint8_t value);
};
