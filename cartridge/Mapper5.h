#pragma once

#include <cstdint>
#include <vector>

#include "cartridge/Mapper.h"
#include "ppu/PPU.h"

// iNES mapper 5 (MMC5, ExROM). Registers at $5100-$5206, 1 KB of ExRAM at $5C00-$5FFF.
//
// CPU side (Mapper5.cpp): four PRG modes ($5100) over $8000-$FFFF in 32, 16 or 8 KB units from
// $5114-$5117, each slot but $E000 either ROM or PRG RAM (bit 7 clear: RAM); 64 KB of PRG RAM
// in 8 KB banks, $5113 choosing the one at $6000, writable only while $5102 = 2 and $5103 = 1;
// ExRAM as CPU memory by its mode ($5104); the 8x8 multiplier ($5205/$5206); the interrupt
// status ($5204).
//
// PPU side (Mapper5Ppu.cpp): CHR in 8, 4, 2 or 1 KB banks ($5101), two sets ($5120-$5127 for
// sprites, $5128-$512B for the background in 8x16 sprite mode, the first set for everything in
// 8x8 mode; the pattern memory holds the first), the upper bank bits $5130; the nametable of each
// quadrant ($5105): CIRAM page A or B, ExRAM, or the fill tile and colour ($5106/$5107); ExRAM mode
// 1's extended attributes; the scanline counter and interrupt ($5203/$5204). The board's frames run
// dot by dot (latchBoard) so that it sees each line's fetches. The vertical split ($5200-$5202) and
// the expansion sound
// ($5000-$5015) are not emulated.
//
// The PPU's nametable memory is used as four screens that show the quadrants' sources: the board
// keeps the sources (the two CIRAM pages, ExRAM, the fill) and copies them in on every change.
class Mapper5 : public Mapper, public RenderWatcher {
 public:
  explicit Mapper5(PPU* ppu);
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;  // PRG RAM mapped at $8000-$DFFF
  void MapPrg() override;  // the PRG slots, and on the first call everything else the board shows
  bool WriteLow(uint16_t address, uint8_t value) override;
  uint8_t ReadLow(uint16_t address) override;
  bool DecodesWrite(uint16_t address) const override;
  void DescribeRegisters(ChipRows& rows) const override;

  // RenderWatcher (Mapper5Ppu.cpp)
  void NametableWritten(uint16_t index, uint8_t value) override;
  void DotRendered(uint32_t d, int s) override;

  static constexpr uint32_t kPrgRamSize = 65536;

  uint8_t prg_mode = 3;                               // $5100 bits 0-1
  uint8_t chr_mode = 0;                               // $5101 bits 0-1
  uint8_t ram_protect[2] = {};                        // $5102, $5103 bits 0-1
  uint8_t exram_mode = 0;                             // $5104 bits 0-1
  uint8_t nametable_map = 0;                          // $5105: 2 bits per quadrant
  uint8_t fill_tile = 0;                              // $5106
  uint8_t fill_colour = 0;                            // $5107 bits 0-1
  uint8_t prg_regs[5] = {0, 0xFF, 0xFF, 0xFF, 0xFF};  // $5113-$5117
  uint16_t chr_regs[12] = {};                         // $5120-$512B, with $5130's bits 8-9
  uint8_t chr_upper = 0;                              // $5130 bits 0-1
  uint8_t irq_compare = 0;                            // $5203
  bool irq_enabled = false;                           // $5204 write bit 7
  bool irq_status = false;                            // $5204 read bit 7
  bool in_frame = false;                              // $5204 read bit 6
  uint8_t line_counter = 0;                           // the scanline counter
  uint8_t multiplicand = 0xFF;                        // $5205
  uint8_t multiplier = 0xFF;                          // $5206
  bool last_set_b = false;                            // the last CHR write was $5128-$512B
  // A request the CPU has not taken: set with irq_status while interrupts are enabled, cleared
  // when the CPU enters IRQ, by the acknowledge (a $5204 read) and by disabling.
  bool irq_pending = false;
  uint8_t exram[1024] = {};
  std::vector<uint8_t> prg_ram = std::vector<uint8_t>(kPrgRamSize, 0);
  uint8_t ciram[2][1024] = {};  // the console's nametable RAM, pages A and B

  // Where a CPU page of $8000-$FFFF (slot 0-3) reads from: ROM or RAM, and the 8 KB bank.
  struct Slot {
    bool ram;
    uint32_t bank;
  };
  Slot SlotOf(uint32_t slot) const;
  // The nametable source a quadrant (0-3) shows: 0 CIRAM A, 1 CIRAM B, 2 ExRAM, 3 fill.
  uint32_t SourceOf(uint32_t quadrant) const { return (nametable_map >> (2 * quadrant)) & 3; }
  // The 1 KB CHR bank each eighth of the pattern tables shows for the sprites (set A) or for
  // the background in 8x16 mode (set B), as the mode arranges the registers.
  void ChrBanks(bool setB, uint32_t (&banks)[8]) const;

 private:
  bool RamWritable() const { return ram_protect[0] == 2 && ram_protect[1] == 1; }
  uint32_t LowBank() const { return prg_regs[0] & 7u; }  // the RAM bank at $6000
  void ShowLowBank();                                    // copies it into the $6000 window
  void WriteRegister(uint16_t address, uint8_t value);   // $5100-$5206
  void WriteExram(uint16_t offset, uint8_t value);
  uint8_t ReadStatus();  // $5204

  // Mapper5Ppu.cpp
  void CopyChrSets();  // the pattern memory and the sprite set as the registers and size say
  uint8_t SourceByte(uint32_t source, uint32_t offset) const;
  void ShowNametables();                    // every quadrant from its source
  void ShowNametableByte(uint32_t offset);  // the byte at `offset` of every quadrant
  void ShowSource(uint32_t source);         // the quadrants showing `source`
  void CountLine();                         // the scanline detection at the end of a line's fetches
  void ExtendedAttribute();                 // the tile just fetched, from its ExRAM byte
  void BackgroundSetFetch();  // the tile just fetched, from the background set (8x16 sprites)

  bool loaded_ = false;
  bool tall_shown_ = false;            // the sprite size CopyChrSets last laid the sets out for
  uint32_t background_banks_[8] = {};  // set B's 1 KB banks, wrapped, for 8x16 sprites
};
