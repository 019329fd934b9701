#pragma once

#include <cstdint>
#include <vector>

#include "debug/ChipRow.h"
#include "ppu/Mirroring.h"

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

  // Points the PRG page table at the banks the board's registers select; the loader calls it
  // once the data is in place, and the boards after every register write that moves a bank.
  virtual void MapPrg() {}
  // A write to $4020-$7FFF, for the boards with registers or switchable memory there (28, 34,
  // 69, 79, 111); the bus passes them on only when `low_writes` is set. Returns true when the write
  // must not reach the cartridge RAM at $6000.
  virtual bool WriteLow(uint16_t address, uint8_t value);
  // A CPU read of $5000-$5FFF, for the boards with registers or memory there (board 5); the bus
  // asks only for that range, which no other board answers (they read 0 there).
  virtual uint8_t ReadLow(uint16_t address);
  // Whether a CPU write to `address` ($4020-$FFFF) reaches one of the board's registers, for
  // the event viewer: most boards decode all of $8000-$FFFF and nothing below.
  virtual bool DecodesWrite(uint16_t address) const { return address >= 0x8000; }
  // The board's name, registers, the banks they select, its mirroring and its interrupt, for the
  // chip register view: read from the fields alone, so describing changes nothing. Each board
  // says it in its own file; a board without a description shows its PRG and mirroring.
  virtual void DescribeRegisters(ChipRows& rows) const;

  std::vector<uint8_t> prg;
  std::vector<uint8_t> chr;
  int32_t prg_banks = 0;  // 16 KB units in prg
  int32_t chr_banks = 0;  // 8 KB units in chr
  PPU* ppu;               // not owned
  int32_t prg_bank_size = 16384;
  // The CPU's view of $8000-$FFFF in four 8 KB pages, for the bus to read without a virtual
  // call. A null page is read through Read (a board without a table, or a page that would lie
  // past the data); Read stays the definition that the table follows.
  const uint8_t* prgPages[4] = {};
  // Set by boards that take writes below $8000 (WriteLow); the loader tells the bus.
  bool low_writes = false;
  // The console's 8 KB cartridge RAM ($6000-$7FFF), for a board that can show other bytes there
  // (board 69); set by the loader, null on a board built alone.
  uint8_t* cart_ram = nullptr;
  // A bank switch has copied CHR into the pattern memory since the load; until then it holds the
  // first 8 KB of CHR, whatever the registers say. For the register view.
  bool chr_copied = false;

 protected:
  // Mapper.cpp
  // Copies `length` bytes of chr starting at `source` into the PPU's pattern memory at `dest`.
  // Bank arithmetic keeps the range inside chr; should the counts ever disagree with the data,
  // the part past the end of chr or of the pattern memory is left alone rather than overrun.
  void CopyChr(uint32_t source, uint16_t dest, uint32_t length);
  void SetMirroring(Mirroring mirroring);

  // A byte of prg; an index past the data (only possible if prg_banks disagrees with prg) reads 0.
  uint8_t PrgAt(uint32_t index) const { return index < prg.size() ? prg[index] : 0; }
  // The whole PRG image over the 32 KB window, a single 16 KB unit seen at both $8000 and $C000.
  // The remainder is only needed for that size: this runs on every PRG read of boards 0 and 3,
  // and a comparison is much cheaper than a division.
  uint8_t PrgWindow(uint16_t offset) const {
    const uint32_t size = PrgUnits() * 16384u;
    return PrgAt(offset < size ? offset : offset % size);
  }
  // Page `slot` ($8000 + slot * $2000) shows the 8 KB of prg from `start` on.
  void MapPrgPage(uint32_t slot, uint32_t start) {
    prgPages[slot & 3] = start + 8192u <= prg.size() ? prg.data() + start : nullptr;
  }
  // Both pages of a 16 KB half (0 = $8000, 1 = $C000) show the 16 KB unit `unit`.
  void MapPrg16k(uint32_t half, uint32_t unit) {
    MapPrgPage(2 * half, unit * 16384u);
    MapPrgPage(2 * half + 1, unit * 16384u + 8192u);
  }
  // The whole image over the 32 KB window (boards 0 and 3), as PrgWindow reads it.
  void MapPrgWindow() {
    const uint32_t size = PrgUnits() * 16384u;
    for (uint32_t slot = 0; slot < 4; ++slot) {
      if (size == 0) {
        prgPages[slot] = nullptr;
      } else {
        MapPrgPage(slot, (slot * 8192u) % size);
      }
    }
  }
  // PRG counts the boards divide by; 0 when no data is loaded.
  uint32_t PrgUnits() const { return prg_banks > 0 ? static_cast<uint32_t>(prg_banks) : 0; }
  uint32_t ChrUnits() const { return chr_banks > 0 ? static_cast<uint32_t>(chr_banks) : 0; }
  // Logs the board's "no PRG" line; the common guard of every Read.
  static uint8_t NoPrg(const char* message);

  // MapperDescribe.cpp: rows every board's description has.
  // "PRG 8K" (or 16K, 32K: prg_bank_size): the bank each part of $8000-$FFFF shows, as the page
  // table says; "--" where the table reads through Read.
  void DescribePrg(ChipRows& rows) const;
  // "CHR 1K" (or the given size): the banks the pattern memory holds from $0000 on (`banks`, or
  // the first 8 KB while no switch has copied any), or that the pattern memory is RAM.
  void DescribeChr(ChipRows& rows, uint32_t unitKb, const std::vector<int32_t>& banks) const;
  void DescribeMirroring(ChipRows& rows) const;
};
