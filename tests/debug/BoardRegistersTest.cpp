// Each board's rows in the chip register view: a table of register writes and the rows they must
// give, for all 25 boards. Besides the hard-coded rows, the banks the "PRG" and "CHR" rows name
// are checked against what the CPU reads and what the pattern memory holds, and describing must
// leave the board, its pattern memory and its mirroring as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cartridge/Mapper0.h"
#include "cartridge/Mapper1.h"
#include "cartridge/Mapper10.h"
#include "cartridge/Mapper11.h"
#include "cartridge/Mapper111.h"
#include "cartridge/Mapper2.h"
#include "cartridge/Mapper206.h"
#include "cartridge/Mapper232.h"
#include "cartridge/Mapper28.h"
#include "cartridge/Mapper3.h"
#include "cartridge/Mapper30.h"
#include "cartridge/Mapper34.h"
#include "cartridge/Mapper4.h"
#include "cartridge/Mapper5.h"
#include "cartridge/Mapper65.h"
#include "cartridge/Mapper66.h"
#include "cartridge/Mapper69.h"
#include "cartridge/Mapper7.h"
#include "cartridge/Mapper71.h"
#include "cartridge/Mapper79.h"
#include "cartridge/Mapper9.h"
#include "cartridge/MapperVrc24.h"
#include "debug/ChipRegisters.h"
#include "support/BoardFixture.h"
#include "tests/support/ConsoleSnapshot.h"

namespace {

// A board loaded as the loader leaves it, with its own PPU.
struct Rig {
  // The board gets a raw pointer to this PPU. Keeping the PPU on the heap leaves that pointer
  // valid when a Rig is moved, and declaring it first means that the board is destroyed before it.
  std::unique_ptr<PPU> ppu = std::make_unique<PPU>();
  std::unique_ptr<Mapper> board;

  // The board takes $8000-$FFFF as an offset from $8000, while WriteLow takes the full address.
  void Write(uint16_t address, uint8_t value) { board->Write(address - 0x8000, value); }
  void Low(uint16_t address, uint8_t value) { board->WriteLow(address, value); }
  // Board 1's serial port: five writes, bit 0 first.
  void Serial(uint16_t address, uint8_t value) {
    // 5 is sent as 1, 0, 1, 0, 0. The fifth write completes the load, so a call must start with
    // the port empty.
    for (int bit = 0; bit < 5; ++bit) Write(address, (value >> bit) & 1);
  }
  template <class Board>
  Board& As() {
    // An unchecked cast: the caller has to name the class the rig was made with.
    return static_cast<Board&>(*board);
  }
};

// PRG is counted in units of 16 KB and CHR in units of 8 KB, so (8, 16) gives sixteen 8 KB PRG
// banks and 128 CHR banks of 1 KB. Zero CHR units stands for a board with CHR RAM.
template <class Board>
Rig Make(int prgUnits, int chrUnits, Mirroring mirroring = Vertical) {
  Rig rig;
  rig.board = std::make_unique<Board>(rig.ppu.get());
  boardtest::Cart<Board>::Load(*rig.board, *rig.ppu, prgUnits, chrUnits, mirroring);
  // Mapped after loading, since the banks are taken from the ROM that Load supplies.
  rig.board->MapPrg();
  return rig;
}

// A VRC board in the wiring of an iNES number and submapper.
Rig MakeVrc(uint16_t mapper, uint8_t submapper) {
  // Doesn't go through Make because the constructor also needs the wiring, which decides the
  // address lines that select a register.
  Rig rig;
  rig.board = std::make_unique<MapperVrc24>(rig.ppu.get(), VrcWiringFor(mapper, submapper));
  boardtest::Cart<MapperVrc24>::Load(*rig.board, *rig.ppu, 8, 16, Vertical);
  rig.board->MapPrg();
  return rig;
}

struct BoardCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table can't capture anything. The rig is built
  // when the test calls it, not when the table is initialised.
  Rig (*make)();
  // The rows that must be present with these values. Further rows are allowed, so a case may list
  // only what it is about.
  ChipRows expected;
};

const BoardCase kCases[] = {
    {"0: 32 KB, no registers",
     [] { return Make<Mapper0>(2, 1); },
     {{"board", "0 NROM, no registers"},
      {"PRG 16K", "00 01"},
      {"CHR 8K", "00"},
      {"mirroring", "vertical"}}},
    {"1: 16 KB mode, two 4 KB CHR banks, a load half done",
     [] {
       Rig r = Make<Mapper1>(8, 4);
       r.Serial(0x8000, 0x1F);  // horizontal, last bank fixed, 16 KB PRG, 4 KB CHR
       r.Serial(0xA000, 5);
       r.Serial(0xC000, 6);
       r.Serial(0xE000, 3);
       // Bits enter at the top of the five-bit register and move down: 1 gives $10, then 0 gives
       // $08, which the "shift" row shows with 2 of 5 bits.
       r.Write(0x8000, 1);
       r.Write(0x8000, 0);
       return r;
     },
     {{"board", "1 MMC1"},
      {"shift", "$08, 2 of 5 bits"},
      {"PRG mode", "16K, last fixed at $C000"},
      {"CHR mode", "two 4K banks"},
      {"CHR bank 0", "$05"},
      {"CHR bank 1", "$06"},
      {"PRG bank", "$03"},
      {"PRG 16K", "03 07"},
      {"CHR 4K", "05 06"},
      {"mirroring", "horizontal"}}},
    {"1: 32 KB mode, one 8 KB CHR bank",
     [] {
       Rig r = Make<Mapper1>(8, 4);
       r.Serial(0x8000, 0x00);  // single lower, 32 KB PRG, 8 KB CHR
       r.Serial(0xA000, 4);
       // In 32 KB mode the low bit of the bank is dropped, so 3 selects 32 KB bank 1. The single 8
       // KB CHR bank from 4 covers the 4 KB banks 4 and 5.
       r.Serial(0xE000, 3);
       return r;
     },
     {{"shift", "$00, 0 of 5 bits"},
      {"PRG mode", "32K"},
      {"CHR mode", "one 8K bank"},
      {"PRG 32K", "01"},
      {"CHR 4K", "04 05"},
      {"mirroring", "single lower"}}},
    {"2: bank 5 at $8000",
     [] {
       Rig r = Make<Mapper2>(8, 0);
       r.Write(0x8000, 5);
       return r;
     },
     {{"board", "2 UxROM"}, {"bank", "$05"}, {"PRG 16K", "05 07"}, {"CHR 8K", "RAM, not banked"}}},
    {"3: CHR bank 6 of 4",
     [] {
       Rig r = Make<Mapper3>(2, 4);
       // Only four banks exist, so 6 wraps to 2, and the register row already shows the wrapped
       // number.
       r.Write(0x8000, 6);
       return r;
     },
     {{"board", "3 CNROM"}, {"CHR bank", "$02"}, {"PRG 16K", "00 01"}, {"CHR 8K", "02"}}},
    {"4: both modes swapped, the interrupt set up",
     [] {
       Rig r = Make<Mapper4>(8, 16);
       const uint8_t values[8] = {0x10, 0x22, 0x05, 0x06, 0x07, 0x08, 0x03, 0x09};
       // Register 5 comes last so that the "bank select" row has a known value, R5.
       for (uint8_t reg : {0, 1, 2, 3, 4, 6, 7, 5}) {
         // $C0 sets both mode bits. R6 moves to $C000 and the second last bank takes $8000, giving
         // 0E 09 03 0F. The 1 KB banks R2-R5 come first in pattern memory, and the 2 KB pairs 10
         // 11 and 22 23 follow.
         r.Write(0x8000, 0xC0 | reg);
         r.Write(0x8001, values[reg]);
       }
       r.Write(0xA000, 1);
       r.Write(0xC000, 0x40);
       r.Write(0xE001, 0);
       // Set directly, because otherwise the counter would have to be run down to raise the
       // request.
       r.As<Mapper4>().irq_pending = true;
       return r;
     },
     {{"board", "4 MMC3"},
      {"bank select", "R5"},
      {"PRG mode", "R6 at $C000"},
      {"CHR invert", "on, 2K banks at $1000"},
      {"R0-R5 CHR", "10 22 05 06 07 08"},
      {"R6-R7 PRG", "03 09"},
      {"PRG 8K", "0E 09 03 0F"},
      {"CHR 1K", "05 06 07 08 10 11 22 23"},
      {"mirroring", "horizontal"},
      {"IRQ latch", "$40, line 63"},
      {"IRQ enabled", "on"},
      {"IRQ pending", "set"}}},
    {"4: plain modes, interrupt off",
     [] {
       Rig r = Make<Mapper4>(8, 16);
       r.Write(0x8000, 0x01);
       // R1 selects a 2 KB pair and its low bit is ignored, so $31 shows as banks 30 31.
       r.Write(0x8001, 0x31);
       r.Write(0xE000, 0);
       return r;
     },
     {{"bank select", "R1"},
      {"PRG mode", "R6 at $8000"},
      {"CHR invert", "off, 2K banks at $0000"},
      {"PRG 8K", "00 00 0E 0F"},
      {"CHR 1K", "00 01 30 31 00 00 00 00"},
      {"IRQ enabled", "off"},
      {"IRQ pending", "clear"}}},
    {"4: at power-on the pattern memory holds what the loader copied",
     [] { return Make<Mapper4>(8, 16); },
     {{"R0-R5 CHR", "00 00 00 00 00 00"},
      {"PRG 8K", "00 00 0E 0F"},
      {"CHR 1K", "00 01 02 03 04 05 06 07"}}},
    {"7: bank 3, upper screen",
     [] {
       Rig r = Make<Mapper7>(8, 0);
       // The low bits of $13 choose bank 3 and bit 4 chooses the upper screen.
       r.Write(0x8000, 0x13);
       return r;
     },
     {{"board", "7 AxROM"}, {"bank", "$03"}, {"PRG 32K", "03"}, {"mirroring", "single upper"}}},
    {"9: latches apart",
     [] {
       Rig r = Make<Mapper9>(8, 4);
       r.Write(0xA000, 4);
       r.Write(0xB000, 1);
       r.Write(0xC000, 2);
       r.Write(0xD000, 3);
       r.Write(0xE000, 5);
       r.Write(0xF000, 1);
       // Moves only the $0000 latch to FD, which picks bank 1 there. The $1000 latch stays at FE
       // and picks bank 5, so the row reads "01 05".
       r.As<Mapper9>().TileFetched(0x0000, 0xFD);
       return r;
     },
     {{"board", "9 MMC2"},
      {"PRG reg", "$04"},
      {"CHR $0000", "FD:01 FE:02, latch FD"},
      {"CHR $1000", "FD:03 FE:05, latch FE"},
      {"PRG 8K", "04 0D 0E 0F"},
      {"CHR 4K", "01 05"},
      {"mirroring", "horizontal"}}},
    {"10: 16 KB bank 3",
     [] {
       Rig r = Make<Mapper10>(8, 4);
       // A 16 KB bank number: 3 covers the 8 KB banks 6 and 7. No tile is fetched here, so both
       // latches still show their starting side, FE.
       r.Write(0xA000, 3);
       r.Write(0xB000, 6);
       r.Write(0xC000, 7);
       r.Write(0xD000, 2);
       r.Write(0xE000, 4);
       return r;
     },
     {{"board", "10 MMC4"},
      {"PRG reg", "$03"},
      {"CHR $0000", "FD:06 FE:07, latch FE"},
      {"CHR $1000", "FD:02 FE:04, latch FE"},
      {"PRG 8K", "06 07 0E 0F"},
      {"CHR 4K", "07 04"},
      {"mirroring", "vertical"}}},
    {"11: PRG 1, CHR 5",
     [] {
       Rig r = Make<Mapper11>(4, 8);
       // The low nibble is the PRG bank and the high nibble the CHR bank.
       r.Write(0x8000, 0x51);
       return r;
     },
     {{"board", "11 Color Dreams"}, {"bank", "$01"}, {"PRG 32K", "01"}, {"CHR 8K", "05"}}},
    {"34: BNROM bank 2",
     [] {
       Rig r = Make<Mapper34>(8, 0);
       r.Write(0x8000, 2);
       return r;
     },
     {{"board", "34 BNROM"}, {"bank", "$02"}, {"PRG 32K", "02"}, {"CHR 8K", "RAM, not banked"}}},
    {"34: NINA-001 registers at $7FFD",
     [] {
       // The same class as in the case above, now with CHR ROM and registers just below $8000,
       // described as NINA-001 instead of BNROM.
       Rig r = Make<Mapper34>(4, 4);
       r.Low(0x7FFD, 1);
       r.Low(0x7FFE, 3);
       r.Low(0x7FFF, 6);
       return r;
     },
     {{"board", "34 NINA-001"}, {"bank", "$01"}, {"PRG 32K", "01"}, {"CHR 4K", "03 06"}}},
    {"65: banks and a loaded counter",
     [] {
       Rig r = Make<Mapper65>(8, 16);
       r.Write(0x8000, 2);
       r.Write(0xA000, 5);
       r.Write(0xC000, 7);
       for (uint8_t i = 0; i < 8; ++i) r.Write(0xB000 + i, 8 + i);
       r.Write(0x9001, 0x80);
       r.Write(0x9005, 0x12);
       r.Write(0x9006, 0x34);
       r.Write(0x9004, 0);
       // Copies the reload value into the counter, so it has to follow the writes of both halves,
       // $12 and $34. The value written doesn't matter.
       r.Write(0x9003, 0x80);
       return r;
     },
     {{"board", "65 Irem H3001"},
      {"PRG regs", "02 05 07"},
      {"CHR regs", "08 09 0A 0B 0C 0D 0E 0F"},
      {"PRG 8K", "02 05 07 0F"},
      {"CHR 1K", "08 09 0A 0B 0C 0D 0E 0F"},
      {"mirroring", "horizontal"},
      {"IRQ reload", "$1234"},
      {"IRQ counter", "$1234 (4660 cycles)"},
      {"IRQ enabled", "on"},
      {"IRQ pending", "clear"}}},
    {"5: every register but the split",
     [] {
       Rig r = Make<Mapper5>(8, 32);
       // Bit 7 marks a ROM bank in the middle registers, so $81 shows as bank 01. The first value
       // is the RAM bank at $6000, and the last slot is ROM even without bit 7: $0F shows as 0F.
       const uint8_t prg[5] = {0x05, 0x81, 0x82, 0x83, 0x0F};
       for (uint16_t i = 0; i < 5; ++i) r.Low(0x5113 + i, prg[i]);
       r.Low(0x5101, 3);
       for (uint16_t i = 0; i < 8; ++i) r.Low(0x5120 + i, static_cast<uint8_t>(0x10 + i));
       // Written between the two CHR sets on purpose. The upper bits are taken when a bank
       // register is written, so set A keeps $10-$17 while set B becomes $120-$123.
       r.Low(0x5130, 1);
       for (uint16_t i = 0; i < 4; ++i) r.Low(0x5128 + i, static_cast<uint8_t>(0x20 + i));
       r.Low(0x5102, 2);
       r.Low(0x5103, 1);
       r.Low(0x5104, 1);
       // Two bits per nametable, lowest first: $E4 is 0, 1, 2, 3, which reads as A, B, ExRAM,
       // fill.
       r.Low(0x5105, 0xE4);
       r.Low(0x5106, 0x20);
       r.Low(0x5107, 3);
       r.Low(0x5203, 0x40);
       r.Low(0x5204, 0x80);
       r.Low(0x5205, 3);
       r.Low(0x5206, 5);
       return r;
     },
     {{"board", "5 MMC5"},
      {"PRG mode", "3, 8K x4"},
      {"PRG regs", "05 81 82 83 0F"},
      {"RAM protect", "2 1, writable"},
      {"PRG 8K", "01 02 03 0F"},
      {"RAM $6000-$FFFF", "05 -- -- -- --"},
      {"CHR mode", "3, 1K"},
      {"CHR regs A", "10 11 12 13 14 15 16 17"},
      {"CHR regs B", "120 121 122 123"},
      {"CHR upper", "$01"},
      {"CHR 1K", "10 11 12 13 14 15 16 17"},
      {"background CHR", "set A (8x8 sprites)"},
      {"ExRAM mode", "1, extended attributes"},
      {"nametables", "A B ExRAM fill"},
      {"fill", "tile $20, colour 3"},
      {"multiplier", "$03 x $05 = $000F"},
      {"IRQ compare", "$40, line 64"},
      {"IRQ counter", "0"},
      {"in frame", "off"},
      {"IRQ enabled", "on"},
      {"IRQ status", "clear"},
      {"IRQ pending", "clear"},
      {"not emulated", "vertical split, sound"}}},
    {"66: PRG 2, CHR 3",
     [] {
       Rig r = Make<Mapper66>(8, 4);
       // Bits 4 and 5 hold the PRG bank, 2, and the low bits the CHR bank, 3.
       r.Write(0x8000, 0x23);
       return r;
     },
     {{"board", "66 GxROM"}, {"bank", "$02"}, {"PRG 32K", "02"}, {"CHR 8K", "03"}}},
    {"69: every command",
     [] {
       Rig r = Make<Mapper69>(8, 16);
       // The board has one command port and one value port, so every register takes a pair of
       // writes in this order.
       const auto command = [&r](uint8_t c, uint8_t value) {
         r.Write(0x8000, c);
         r.Write(0xA000, value);
       };
       for (uint8_t c = 0; c < 8; ++c) command(c, 0x11 + c);
       command(8, 0xC0);
       command(9, 3);
       command(10, 4);
       command(11, 5);
       command(12, 3);
       command(14, 0x78);
       command(15, 0x56);
       // Sent last, after both counter halves, so the "command" row shows D. Bit 7 starts the
       // counting and bit 0 enables the interrupt.
       command(13, 0x81);
       return r;
     },
     {{"board", "69 FME-7"},
      {"command", "D, IRQ control"},
      {"CHR regs", "11 12 13 14 15 16 17 18"},
      {"PRG regs", "03 04 05"},
      {"$6000 window", "$C0, RAM"},
      {"PRG 8K", "03 04 05 0F"},
      {"CHR 1K", "11 12 13 14 15 16 17 18"},
      {"mirroring", "single upper"},
      {"IRQ counter", "$5678 (22136 cycles)"},
      {"IRQ counting", "on"},
      {"IRQ enabled", "on"},
      {"IRQ pending", "clear"}}},
    {"69: ROM in the $6000 window",
     [] {
       Rig r = Make<Mapper69>(8, 16);
       r.Write(0x8000, 8);
       // Without the $40 bit the window shows ROM. The $C0 of the case above has it and shows RAM.
       r.Write(0xA000, 0x05);
       return r;
     },
     {{"command", "8, $6000 window"}, {"$6000 window", "$05, ROM bank 05"}}},
    {"71: bank 3, upper screen",
     [] {
       Rig r = Make<Mapper71>(8, 0);
       r.Write(0xC000, 3);
       r.Write(0x9000, 0x10);
       return r;
     },
     {{"board", "71 Camerica"},
      {"bank", "$03"},
      {"PRG 16K", "03 07"},
      {"mirroring", "single upper"}}},
    {"79: PRG 1, CHR 5 through $4100",
     [] {
       Rig r = Make<Mapper79>(4, 8);
       // $0D is binary 1101: bit 3 is the PRG bank, 1, and the low three bits are the CHR bank, 5.
       r.Low(0x4100, 0x0D);
       return r;
     },
     {{"board", "79 NINA-03/06"}, {"bank", "$01"}, {"PRG 32K", "01"}, {"CHR 8K", "05"}}},
    {"206: every register",
     [] {
       Rig r = Make<Mapper206>(8, 8);
       // R0 and R1 are 2 KB pairs, so the odd $0B appears as banks 0A 0B although the register row
       // keeps $0B.
       const uint8_t values[8] = {0x0B, 0x14, 0x20, 0x21, 0x22, 0x23, 0x04, 0x09};
       for (uint8_t reg = 0; reg < 8; ++reg) {
         r.Write(0x8000, reg);
         r.Write(0x8001, values[reg]);
       }
       return r;
     },
     {{"board", "206 Namco 108"},
      {"bank select", "R7"},
      {"R0-R5 CHR", "0B 14 20 21 22 23"},
      {"R6-R7 PRG", "04 09"},
      {"PRG 8K", "04 09 0E 0F"},
      {"CHR 1K", "0A 0B 14 15 20 21 22 23"}}},
    {"232: block 2, bank 1",
     [] {
       Rig r = Make<Mapper232>(16, 0);
       // Bits 3 and 4 hold the block, so $10 is block 2. A block has four banks: inner bank 1 is
       // 2*4+1 = 9, and the block's last, 2*4+3 = 11, is shown as 0B at $C000.
       r.Write(0x8000, 0x10);
       r.Write(0xC000, 1);
       return r;
     },
     {{"board", "232 Quattro"}, {"block", "$02"}, {"inner bank", "$01"}, {"PRG 16K", "09 0B"}}},
    {"21: VRC4c, swap mode, a scanline counter",
     [] {
       Rig r = MakeVrc(21, 2);
       r.Write(0x8000, 3);
       r.Write(0xA0C0, 4);
       r.Write(0x9080, 2);  // swap mode
       // A CHR register is written in two nibbles, low first here: 1 and 1 make $11. The pair at
       // $E080 and $E0C0 fills the last register with $15.
       r.Write(0xB000, 1);
       r.Write(0xB040, 1);
       r.Write(0xE080, 5);
       r.Write(0xE0C0, 1);
       r.Write(0x9000, 3);
       r.Write(0xF000, 3);
       r.Write(0xF040, 0xC);
       // Comes after both latch nibbles, because enabling the counter loads it from the latch,
       // $C3.
       r.Write(0xF080, 0x03);  // scanline mode, enabled, enabled after acknowledge
       return r;
     },
     {{"board", "21 VRC4c"},
      {"PRG regs", "03 04"},
      {"PRG mode", "$C000 switchable"},
      {"CHR regs", "11 00 00 00 00 00 00 15"},
      {"PRG 8K", "0E 04 03 0F"},
      {"CHR 1K", "11 00 00 00 00 00 00 15"},
      {"mirroring", "single upper"},
      {"IRQ latch", "$C3"},
      {"IRQ counter", "$C3"},
      {"IRQ mode", "scanline, prescaler 341"},
      {"IRQ enabled", "on"},
      {"IRQ after ack", "on"},
      {"IRQ pending", "clear"}}},
    {"22: VRC2a, the halved CHR bank",
     [] {
       Rig r = MakeVrc(22, 0);
       r.Write(0x8000, 2);
       r.Write(0xA000, 5);
       r.Write(0xB000, 0x0B);
       // The high nibble sits at $B002 in this wiring. The register holds $4B, and the board drops
       // its low bit when selecting: $4B / 2 = $25.
       r.Write(0xB002, 0x04);
       r.Write(0x9000, 1);
       return r;
     },
     {{"board", "22 VRC2a"},
      {"PRG regs", "02 05"},
      {"CHR regs", "4B 00 00 00 00 00 00 00"},
      {"PRG 8K", "02 05 0E 0F"},
      {"CHR 1K", "25 00 00 00 00 00 00 00"},
      {"mirroring", "horizontal"}}},
    {"23: VRC4e/f, the scanline counter 200 cycles on",
     [] {
       Rig r = MakeVrc(23, 0);
       r.Write(0xF000, 0);
       r.Write(0xF004, 0xF);                    // latch $F0, through VRC4e's select 1
       r.Write(0xF002, 0x02);                   // through VRC4f's select 2: scanline mode, enabled
       // Each cycle takes 3 from the prescaler's 341. After 114 cycles it has passed zero by 1 and
       // restarts at 340; the other 86 cycles take 258, leaving 82.
       CountCycles(&r.As<MapperVrc24>(), 200);  // a clock at 114: counter $F1, 82 thirds left
       return r;
     },
     {{"board", "23 VRC4e/f"},
      {"PRG mode", "$8000 switchable"},
      {"PRG 8K", "00 00 0E 0F"},
      {"IRQ latch", "$F0"},
      {"IRQ counter", "$F1"},
      {"IRQ mode", "scanline, prescaler 82"},
      {"IRQ enabled", "on"},
      {"IRQ after ack", "off"},
      {"IRQ pending", "clear"}}},
    {"25: VRC4b/d, a cycle counter that has asked",
     [] {
       Rig r = MakeVrc(25, 0);
       r.Write(0xF000, 0xE);
       r.Write(0xF002, 0xF);
       r.Write(0xF001, 0x06);                 // cycle mode, enabled
       CountCycles(&r.As<MapperVrc24>(), 5);  // $FF, request ($FE), $FF, request, $FF
       return r;
     },
     {{"board", "25 VRC4b/d"},
      {"IRQ latch", "$FE"},
      {"IRQ counter", "$FF"},
      {"IRQ mode", "CPU cycle"},
      {"IRQ pending", "set"}}},
    {"28: $C000 fixed, 128 KB game, CHR RAM bank 2",
     [] {
       Rig r = Make<Mapper28>(16, 0);
       // The first write picks a register and the second sets it. CHR is set last, so the "select"
       // row shows $00. Mode $2E fixes $C000 for a 128 KB game: outer bank 1 puts 16 KB bank 1*2+1
       // = 3 there, and inner bank 5 appears at $8000.
       const auto set = [&r](uint8_t reg, uint8_t value) {
         r.Low(0x5000, reg);
         r.Write(0x8000, value);
       };
       set(0x80, 0x2E);
       set(0x81, 1);
       set(0x01, 5);
       set(0x00, 2);
       return r;
     },
     {{"board", "28 Action 53"},
      {"select", "$00"},
      {"CHR reg", "$02"},
      {"inner bank", "$05"},
      {"mode", "$2E"},
      {"  PRG mode", "$C000 fixed"},
      {"  game size", "128K"},
      {"outer bank", "$01"},
      {"PRG 16K", "05 03"},
      {"CHR RAM", "bank 02 of 4"},
      {"mirroring", "vertical"}}},
    {"30: unit 5, CHR RAM bank 3",
     [] {
       Rig r = Make<Mapper30>(32, 0);
       // $65 is binary 01100101: the low five bits are PRG bank 5 and the next two CHR RAM bank 3.
       r.Write(0x8000, 0x65);
       return r;
     },
     {{"board", "30 UNROM 512"},
      {"register", "$65"},
      {"bank", "$05"},
      {"PRG 16K", "05 1F"},
      {"CHR RAM", "bank 03 of 4"},
      {"mirroring", "vertical"}}},
    {"30: the flash board, one-screen upper",
     [] {
       Rig r;
       r.ppu->mirroring = FourScreen;  // the header's %10 as the loader reads it
       r.board = std::make_unique<Mapper30>(r.ppu.get(), 0x0A);
       boardtest::Cart<Mapper30>::Load(*r.board, *r.ppu, 8, 0, SingleLower);
       r.board->MapPrg();
       r.Write(0xC000, 0x82);
       // This write goes to the flash and must leave the register alone, so the rows still show
       // the $82 written at $C000.
       r.Write(0x8000, 0x01);  // a flash command
       return r;
     },
     {{"board", "30 UNROM 512 (flash)"},
      {"register", "$82"},
      {"PRG 16K", "02 07"},
      {"CHR RAM", "bank 00 of 4"},
      {"mirroring", "single upper"}}},
    {"111: bank 9, CHR RAM and nametable RAM bank 1",
     [] {
       Rig r = Make<Mapper111>(32, 0);
       r.ppu->mirroring = FourScreen;  // the board's, which the fixture's header value replaced
       // The low nibble is PRG bank 9, bit 4 the CHR RAM bank and bit 5 the nametable RAM bank.
       r.Low(0x7000, 0xF9);
       return r;
     },
     {{"board", "111 GTROM"},
      {"register", "$F9"},
      {"bank", "$09"},
      {"PRG 32K", "09"},
      {"CHR RAM", "bank 01 of 2"},
      {"nametable RAM", "bank 01 of 2"},
      {"mirroring", "four screen"}}},
};

// Returns the first row of that name or null. The pointer is into rows and lasts only while they
// are unchanged.
const ChipRow* Find(const ChipRows& rows, const std::string& name) {
  for (const ChipRow& row : rows)
    if (row.name == name) return &row;
  return nullptr;
}

// The bank numbers of a "PRG 8K" or "CHR 1K" row, -1 for "--"; `unit` gets the size in bytes.
std::vector<int> BanksOf(const ChipRow& row, uint32_t& unit) {
  // stoul stops at the K, so "PRG 8K" yields 8 and a unit of 8192 bytes. A name without a number
  // after its fourth character would throw, so callers filter the rows first.
  unit = static_cast<uint32_t>(std::stoul(row.name.substr(4))) * 1024u;
  std::vector<int> banks;
  std::istringstream words(row.value);
  std::string word;
  while (words >> word) banks.push_back(word == "--" ? -1 : std::stoi(word, nullptr, 16));
  return banks;
}

// The banks named by the PRG and CHR rows are the ones the CPU and the PPU see.
void ExpectBanksShown(const ChipRows& rows, Mapper& board, const PPU& ppu) {
  for (const ChipRow& row : rows) {
    // The capital K at the end separates bank rows from register rows such as "PRG mode" and "PRG
    // bank".
    const bool prg = row.name.rfind("PRG ", 0) == 0 && row.name.back() == 'K';
    const bool chr = row.name.rfind("CHR ", 0) == 0 && row.name.back() == 'K';
    if ((!prg && !chr) || row.value == "RAM, not banked") continue;
    uint32_t unit = 0;
    const std::vector<int> banks = BanksOf(row, unit);
    // The banks must fill the whole window: four of 8 KB make $8000, eight of 1 KB make $2000. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(banks.size() * unit, prg ? 0x8000u : 0x2000u) << row.name << ": " << row.value;
    for (size_t i = 0; i < banks.size(); ++i) {
      // Stops at "--", whose -1 would become a huge offset once made unsigned.
      ASSERT_GE(banks[i], 0) << row.name;
      const uint32_t at = static_cast<uint32_t>(i) * unit;
      if (prg) {
        EXPECT_TRUE(boardtest::ShowsPrg(board, static_cast<uint16_t>(0x8000 + at), unit,
                                        static_cast<uint32_t>(banks[i]) * unit))
            << row.name << " " << row.value << ", part " << i;
      } else {
        EXPECT_TRUE(boardtest::HoldsChr(ppu, board, static_cast<uint16_t>(at),
                                        static_cast<uint32_t>(banks[i]) * unit, unit))
            << row.name << " " << row.value << ", part " << i;
      }
    }
  }
}

}  // namespace

TEST(BoardRegisters, EachBoardDescribesItsRegistersAndTheBanksTheySelect) {
  std::set<std::string> boardsSeen;
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Rig rig = c.make();
    // The copy and the two values below are taken before describing, so that any side effect of it
    // can be found afterwards.
    const std::unique_ptr<Mapper> before = consolesnapshot::CloneBoard(rig.board.get());
    std::vector<uint8_t> patterns(rig.ppu->vram, rig.ppu->vram + 0x2000);
    const Mirroring mirroring = rig.ppu->mirroring;

    Memory memory;
    // DescribeBoard reads the board through a Memory, so ownership is lent to one for the call and
    // moved back before rig.board is used again.
    memory.mapper = std::move(rig.board);
    ChipRows rows;
    DescribeBoard(memory, rows);
    rig.board = std::move(memory.mapper);

    for (const ChipRow& want : c.expected) {
      const ChipRow* got = Find(rows, want.name);
      ASSERT_NE(got, nullptr) << "no row " << want.name;
      EXPECT_EQ(got->value, want.value) << want.name;
    }
    std::set<std::string> names;
    // Row names must be unique, since Find would hide a second row of the same name.
    for (const ChipRow& row : rows) EXPECT_TRUE(names.insert(row.name).second) << row.name;
    ASSERT_NE(Find(rows, "board"), nullptr);
    // Takes the text up to the first space, so "34 BNROM" and "34 NINA-001" count as one board.
    boardsSeen.insert(Find(rows, "board")->value.substr(0, Find(rows, "board")->value.find(' ')));
    ExpectBanksShown(rows, *rig.board, *rig.ppu);

    consolediff::Diff d;
    consolediff::CompareBoard(d, before.get(), rig.board.get());
    EXPECT_EQ(d.first, "") << "describing changed the board";
    EXPECT_EQ(std::memcmp(patterns.data(), rig.ppu->vram, patterns.size()), 0);
    EXPECT_EQ(rig.ppu->mirroring, mirroring);
  }
  // Fails when a board loses its last case, which no single row could show.
  EXPECT_EQ(boardsSeen.size(), 25u);
}

TEST(BoardRegisters, ACartridgeSlotWithoutABoardSaysSo) {
  Memory memory;
  ChipRows rows;
  DescribeBoard(memory, rows);
  // Compares the whole list, so an additional row would fail as well.
  EXPECT_EQ(rows, (ChipRows{{"board", "none"}}));
}

// Board 69 brings its counter up to date only when a program touches it while interrupts are off;
// the view shows where it stands now without bringing it there.
TEST(BoardRegisters, TheFme7CounterShowsWhereItStandsWithoutBeingSynced) {
  Rig rig = Make<Mapper69>(8, 16);
  uint64_t clock = 100;
  auto& board = rig.As<Mapper69>();
  // The board reads time through this pointer, so changing the local variable moves time on
  // without touching the board.
  board.clock = &clock;
  const auto command = [&rig](uint8_t c, uint8_t value) {
    rig.Write(0x8000, c);
    rig.Write(0xA000, value);
  };
  command(14, 0x78);
  command(15, 0x56);
  command(13, 0x80);  // counting, no interrupt: the scheduler does not count it
  // 250 cycles after the counter was started: $5678 - $FA = $557E, or 22136 - 250 = 21886.
  clock = 350;
  ChipRows rows;
  board.DescribeRegisters(rows);
  ASSERT_NE(Find(rows, "IRQ counter"), nullptr);
  EXPECT_EQ(Find(rows, "IRQ counter")->value, "$557E (21886 cycles)");
  EXPECT_EQ(Find(rows, "IRQ enabled")->value, "off");
  EXPECT_EQ(board.irq_counter, 0x5678) << "the stored counter is left for the board to sync";
  // Once synced by a write the stored value agrees with what was shown.
  command(13, 0x80);
  // Writing the same control value again makes the board store the elapsed count first.
  EXPECT_EQ(board.irq_counter, 0x557E);
}
