#pragma once

#include <cstdint>

#include "cartridge/Mapper8kPrg.h"
#include "cartridge/VrcCounter.h"

// How a VRC2 or VRC4 board is wired: the chip's two register-select inputs are CPU address
// lines that differ from board to board, which is most of what tells iNES mappers 21, 22, 23
// and 25 and their submappers apart.
struct VrcWiring {
  uint16_t mapper;    // the iNES number
  uint8_t submapper;  // the NES 2.0 submapper; 0 for the OR decode
  const char* name;   // "VRC4a", or the variants a plain iNES number may be ("VRC4a/c")
  // The address bits that drive register select 0 and 1. A plain iNES number decodes the OR of
  // its variants' lines.
  uint16_t select0;
  uint16_t select1;
  bool vrc2;       // no interrupt, one mirroring bit, no PRG swap mode
  bool chrHalved;  // VRC2a: the CHR bank number loses its lowest bit
};

// The wiring for an iNES mapper number (21, 22, 23 or 25) and NES 2.0 submapper; a submapper
// this table does not know (and 0, "not said") decodes the OR of the number's variants.
const VrcWiring& VrcWiringFor(uint16_t mapper, uint8_t submapper);

// iNES mappers 21, 22, 23 and 25 (Konami VRC2 and VRC4). $8000: 8 KB PRG bank at $8000 (or
// $C000 in VRC4's swap mode), $A000: at $A000; the second-last bank at $C000 (or $8000) and the
// last at $E000. $9000: mirroring (VRC2: vertical or horizontal; VRC4: also either single
// screen); VRC4 $9002: bit 1 swap mode. $B000-$E003: eight 1 KB CHR banks (by copying), each
// written as a low and a high nibble. VRC4 $F000-$F003: the interrupt counter (VrcCounter).
// Register numbers 0-3 within each $1000 come from the wiring's address lines.
//
// $6000-$7FFF is the console's cartridge RAM, always enabled: the VRC4's RAM-enable bit ($9002
// bit 0) is not modelled, and the VRC2's one-bit latch there reads back as RAM does.
class MapperVrc24 : public Mapper8kPrg, public VrcCounter {
 public:
  explicit MapperVrc24(PPU* ppu, const VrcWiring& wiring = VrcWiringFor(21, 0));
  void Write(uint16_t offset, uint8_t value) override;
  void DescribeRegisters(ChipRows& rows) const override;

  // The register a write reaches: bits 15-12 of the address and the select bits (0-3).
  uint16_t RegisterOf(uint16_t address) const;

  const VrcWiring* wiring;
  uint8_t prg_regs[2] = {};   // $8000, $A000: 8 KB banks (5 bits)
  bool swap_mode = false;     // VRC4 $9002 bit 1: $8000's bank at $C000, second-last at $8000
  uint8_t ram_control = 0;    // VRC4 $9002 bit 0, kept for the register view only
  uint16_t chr_regs[8] = {};  // 1 KB banks for PPU $0000, $0400, ... (9 bits; VRC2 8)
  uint8_t mirroring_reg = 0;  // $9000 as written (VRC2: bit 0, VRC4: bits 0-1)

 private:
  void PrgBanks(uint32_t (&banks)[4]) const override;
  void WriteChr(uint32_t index, bool high, uint8_t value);
  void ApplyMirroring();
  // The bank each eighth of the pattern memory shows (the wiring's halving and the data's size
  // applied).
  uint32_t ChrBank(uint32_t index) const;
};
