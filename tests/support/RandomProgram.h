#pragma once

// Cartridges whose program is made from arbitrary bytes: a main loop and an NMI handler that
// write the PPU registers, start sprite DMA, write the board's registers, read back $2002 and
// $2007 and wait for varying times, on any of our boards. The differential fuzz target and the
// scheduler equivalence test run them under both schedulers.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "console/NES.h"
#include "tests/support/ConsoleDiff.h"
#include "tests/support/INesFile.h"

namespace randomprogram {

using inesfile::kBoards;

// Reads the input byte by byte, zeros past its end.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  bool Done() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

class Assembler {
 public:
  explicit Assembler(std::vector<uint8_t>& code, uint16_t origin) : code_(code), origin_(origin) {}
  void Byte(uint8_t b) { code_.push_back(b); }
  void Op(uint8_t op, uint16_t operand) {
    Byte(op);
    Byte(static_cast<uint8_t>(operand & 0xFF));
    Byte(static_cast<uint8_t>(operand >> 8));
  }
  void Store(uint16_t address, uint8_t value) {
    Byte(0xA9);  // LDA #value
    Byte(value);
    Op(0x8D, address);  // STA address
  }
  uint16_t Here() const { return static_cast<uint16_t>(origin_ + code_.size()); }

 private:
  std::vector<uint8_t>& code_;
  uint16_t origin_;
};

// A board register below $8000 for the boards that have them there (79: $4100-$5FFF with address
// bit 8 set; 34 as NINA-001: $7FFD-$7FFF; 5: $5100-$5206 and ExRAM; 28 and 111 below), chosen
// by an odd page; 0 for the rest.
inline uint16_t LowRegister(uint8_t board, uint8_t page) {
  if ((page & 1) == 0) return 0;
  if (board == 5) {
    static constexpr uint16_t kMmc5[] = {
        0x5100, 0x5101, 0x5104, 0x5105, 0x5106, 0x5107, 0x5113, 0x5114, 0x5116, 0x5117, 0x5120,
        0x5123, 0x5127, 0x5128, 0x512B, 0x5130, 0x5203, 0x5204, 0x5205, 0x5C00, 0x5C21, 0x5FFF};
    return kMmc5[(page >> 1) % std::size(kMmc5)];
  }
  if (board == 79) return static_cast<uint16_t>(0x4100 | ((page % 0x1F) << 8 & 0x1E00));
  if (board == 34) return static_cast<uint16_t>(0x7FFD + page % 3);
  // 28: the register select at $5000-$5FFF; 111: the register at $5000-$5FFF and $7000-$7FFF.
  if (board == 28) return static_cast<uint16_t>(0x5000 | (page << 7 & 0x0F00));
  if (board == 111)
    return static_cast<uint16_t>(((page & 2) ? 0x7000 : 0x5000) | (page << 6 & 0x0F00));
  return 0;
}

// One action from the input: what a game does to the PPU, the DMA and the board.
inline void EmitAction(Assembler& a, Input& in, uint8_t board) {
  const uint8_t op = in.Next();
  const uint8_t value = in.Next();
  switch (op % 16) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      a.Store(static_cast<uint16_t>(0x2000 + op % 8), value);
      return;
    case 2:
      a.Op(0xAD, 0x2002);  // LDA $2002
      return;
    case 8:
      a.Op(0xAD, 0x2007);  // LDA $2007
      return;
    case 9:
      a.Store(0x4014, (op & 0x80) ? value : static_cast<uint8_t>(value & 7));
      return;
    case 10:
    case 11: {
      // A board register: any page of $8000-$FFFF, the low byte one that some board decodes.
      static constexpr uint8_t kLow[] = {0x00, 0x01, 0x03, 0x04, 0x05, 0x06, 0x07, 0x02};
      const uint8_t page = in.Next();
      const uint16_t low = LowRegister(board, page);
      a.Store(low != 0 ? low : static_cast<uint16_t>(0x8000 | (page << 8) | kLow[page & 7]), value);
      return;
    }
    case 12:  // LDX #value; DEX; BNE *-1: a wait of about five cycles per count
      a.Byte(0xA2);
      a.Byte(value);
      a.Byte(0xCA);
      a.Byte(0xD0);
      a.Byte(0xFD);
      return;
    case 13:  // a byte of sprite data in page 2
      a.Store(static_cast<uint16_t>(0x0200 | in.Next()), value);
      return;
    case 14:  // BIT $2002; BPL *-3: wait for vertical blank
      a.Op(0x2C, 0x2002);
      a.Byte(0x10);
      a.Byte(0xFB);
      return;
    default:  // LDA $F000,X through the current banks, then into the scroll register
      a.Byte(0xA2);
      a.Byte(value);
      a.Op(0xBD, 0xF000);
      a.Op(0x8D, 0x2005);
      return;
  }
}

// The iNES image for an input: the board from the first byte, the main loop and the NMI handler
// from the rest. Every 8 KB bank holds the same code at $E000 (the fixed or any switched-in bank)
// and its own data at $F000, so bank switching shows in what the program reads.
inline std::vector<uint8_t> BuildImage(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t board = kBoards[in.Next() % sizeof kBoards];
  const uint8_t flags = in.Next();

  std::vector<uint8_t> code;
  Assembler a(code, 0xE000);
  a.Byte(0x58);  // CLI
  a.Byte(0xA2);  // LDX #$FF; TXS
  a.Byte(0xFF);
  a.Byte(0x9A);
  const uint16_t loop = a.Here();
  const int mainActions = 8 + in.Next() % 48;
  for (int i = 0; i < mainActions && code.size() < 0x900; ++i) EmitAction(a, in, board);
  a.Op(0x4C, loop);  // JMP loop
  const uint16_t nmi = a.Here();
  const int nmiActions = in.Next() % 16;
  for (int i = 0; i < nmiActions && code.size() < 0xF00; ++i) EmitAction(a, in, board);
  a.Byte(0x40);  // RTI
  const uint16_t irq = a.Here();
  a.Store(0xE000, 0);  // board 4: acknowledge by disabling
  a.Byte(0x40);

  constexpr uint8_t kPrgUnits = 4;
  std::vector<uint8_t> prg = inesfile::Prg(kPrgUnits, 0xEA, nmi, 0xE000, irq);
  uint32_t noise = 0x9E3779B9u ^ static_cast<uint32_t>(size);
  for (size_t i = 0; i < size; ++i) noise = (noise ^ data[i]) * 16777619u;
  for (size_t bank = 0; bank < prg.size() / 8192; ++bank) {
    uint8_t* base = prg.data() + bank * 8192;
    for (size_t i = 0; i < code.size(); ++i) base[i] = code[i];
    for (size_t i = 0x1000; i < 0x1FFA; ++i) {
      noise = noise * 1664525u + 1013904223u;
      base[i] = static_cast<uint8_t>(noise >> 24);
    }
    // The vectors of the last bank, in every bank.
    for (size_t i = 0x1FFA; i < 0x2000; ++i) base[i] = prg[prg.size() - 0x2000 + i];
  }

  // Boards 2, 7, 71, 232, 28, 30 and 111 have CHR RAM; the others four 8 KB units of CHR (board
  // 34 as NINA-001).
  const bool chrRam = board == 2 || board == 7 || board == 71 || board == 232 || board == 28 ||
                      board == 30 || board == 111;
  const uint8_t chrUnits = chrRam ? 0 : 4;
  std::vector<uint8_t> chr(chrUnits * 8192u);
  for (uint8_t& b : chr) {
    noise = noise * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(noise >> 24);
  }
  // Board 30 also takes the battery bit: its self-flashing variant.
  const uint8_t flags6 =
      static_cast<uint8_t>(((board & 0x0F) << 4) | (flags & (board == 30 ? 0x0B : 0x09)));
  const uint8_t flags7 = static_cast<uint8_t>(board & 0xF0);
  const std::vector<uint8_t> header = inesfile::Image(kPrgUnits, chrUnits, flags6, flags7).bytes;
  std::vector<uint8_t> bytes;
  bytes.reserve(header.size() + prg.size() + chr.size());
  bytes.insert(bytes.end(), header.begin(), header.end());
  bytes.insert(bytes.end(), prg.begin(), prg.end());
  bytes.insert(bytes.end(), chr.begin(), chr.end());
  return bytes;
}

// Runs the image under both schedulers for `frames` frames with changing pad input; "" when
// they agree after every frame, otherwise the frame and the first difference.
inline std::string RunBoth(const std::vector<uint8_t>& image, int frames) {
  NES reference;
  NES fast;
  const bool loaded = reference.LoadROMFromMemory(image, "random program");
  if (loaded != fast.LoadROMFromMemory(image, "random program")) {
    return "only one console loaded the image";
  }
  // Every image built here is meant to load: a load failure must not pass for agreement.
  if (!loaded || reference.console == nullptr) return "the image did not load";
  reference.scheduler = SchedulerMode::Reference;
  fast.scheduler = SchedulerMode::CatchUp;
  for (int frame = 0; frame < frames; ++frame) {
    bool ran = false;
    const std::string difference =
        consolediff::RunFrameOnBoth(reference, fast, static_cast<uint8_t>(frame * 37),
                                    static_cast<uint8_t>(frame * 53 + 0x5A), ran);
    if (!difference.empty()) return "frame " + std::to_string(frame) + ": " + difference;
    if (!ran) break;
  }
  return "";
}

}  // namespace randomprogram
