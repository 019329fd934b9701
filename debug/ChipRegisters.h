#pragma once

#include <string>
#include <vector>

#include "debug/ChipRow.h"

class APU;
class CPU_interpreter;
class Memory;
class PPU;

// The chips' registers as text for the chip register view: the PPU's, the APU's, the pad's and
// the cartridge board's. Everything is read from the fields, never through a register read (a
// $2002 or $4016 read changes what it reads), so building the view changes nothing.
struct ChipSection {
  std::string title;  // "PPU", "APU", "Pad", "Board"
  ChipRows rows;
};

// ChipRegisters.cpp: the four sections in that order, and the pad's and the board's rows.
std::vector<ChipSection> DescribeChips(const CPU_interpreter& console);
void DescribePad(const Memory& memory, ChipRows& rows);
void DescribeBoard(const Memory& memory, ChipRows& rows);  // the board's own DescribeRegisters
// ChipRegistersPPU.cpp
void DescribePpu(const PPU& ppu, ChipRows& rows);
// ChipRegistersAPU.cpp. Called on the emulation's thread: the audio thread writes only the
// channels' `phase`, which is not shown, so no lock is needed.
void DescribeApu(const APU& apu, ChipRows& rows);
