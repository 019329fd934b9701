#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "cartridge/Mapper5.h"
#include "console/Memory.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::HoldsChr;
using boardtest::PatternData;
using boardtest::Shows8k;

namespace {

// The board as the loader leaves it: 128 KB PRG (sixteen 8 KB banks), 512 KB CHR (512 1 KB
// banks), the console's cartridge RAM as the $6000 window, and PRG RAM holding a pattern.
struct Mmc5 {
  Cart<Mapper5> cart{8, 64, Vertical};
  std::vector<uint8_t> ram = std::vector<uint8_t>(8192, 0);
  Mapper5& b = *cart.board;
  PPU& ppu = *cart.ppu;

  Mmc5() {
    b.cart_ram = ram.data();
    const std::vector<uint8_t> pattern = PatternData(Mapper5::kPrgRamSize, 7);
    std::copy(pattern.begin(), pattern.end(), b.prg_ram.begin());
    b.MapPrg();
    ppu.ignore_writes = false;
  }
  void Low(uint16_t address, uint8_t value) { b.WriteLow(address, value); }
  uint8_t Peek(uint16_t address) { return b.ReadLow(address); }
  // The page table and Read agree over the whole window.
  testing::AssertionResult PagesFollowRead() {
    for (uint32_t offset = 0; offset < 0x8000; offset += 0x35) {
      const uint8_t* page = b.prgPages[offset >> 13];
      if (page == nullptr) return testing::AssertionFailure() << "no page at " << offset;
      if (page[offset & 0x1FFF] != b.Read(static_cast<uint16_t>(offset)))
        return testing::AssertionFailure() << "page table differs at " << offset;
    }
    return testing::AssertionSuccess();
  }
  // A CPU slot shows PRG RAM bank `bank`.
  testing::AssertionResult ShowsRam(uint16_t address, uint32_t bank) {
    for (uint32_t i = 0; i < 8192; i += 7) {
      const uint16_t offset = static_cast<uint16_t>(address - 0x8000 + i);
      if (b.Read(offset) != b.prg_ram[bank * 8192 + i])
        return testing::AssertionFailure() << "not RAM bank " << bank << " at +" << i;
    }
    return testing::AssertionSuccess();
  }
  void PpuWrite(uint16_t address, uint8_t value) {
    ppu.WriteRegister(6, static_cast<uint8_t>(address >> 8));
    ppu.WriteRegister(6, static_cast<uint8_t>(address));
    ppu.WriteRegister(7, value);
  }
  uint8_t Nametable(uint16_t address) const { return ppu.vram[address]; }
};

struct PrgCase {
  const char* what;
  uint8_t mode;
  uint8_t regs[5];  // $5113-$5117
  int banks[4];     // 8 KB ROM bank per slot, or -1 - RAM bank
};

const PrgCase kPrgCases[] = {
    {"mode 0: 32K from $5117, low bits and bit 7 ignored", 0, {0, 0, 0, 0, 0x07}, {4, 5, 6, 7}},
    {"mode 0 wraps at the image", 0, {0, 0, 0, 0, 0x7F}, {12, 13, 14, 15}},
    {"mode 1: ROM 16K at $8000", 1, {0, 0, 0x85, 0, 0x8B}, {4, 5, 10, 11}},
    {"mode 1: RAM 16K at $8000", 1, {0, 0, 0x03, 0, 0x00}, {-1 - 2, -1 - 3, 0, 1}},
    {"mode 2: 16K ROM, 8K RAM, 8K ROM", 2, {0, 0, 0x86, 0x05, 0x8D}, {6, 7, -1 - 5, 13}},
    {"mode 2: 16K RAM, 8K ROM", 2, {0, 0, 0x0C, 0x81, 0x02}, {-1 - 4, -1 - 5, 1, 2}},
    {"mode 3: each slot its own", 3, {0, 0x81, 0x0E, 0x93, 0x0F}, {1, -1 - 6, 3, 15}},
    {"mode 3: all RAM but $E000", 3, {0, 0x00, 0x07, 0x7F, 0xFF}, {-1 - 0, -1 - 7, -1 - 7, 15}},
};

}  // namespace

TEST(Mapper5, PowerOnShowsTheLastBankEverywhere) {
  Mmc5 m;
  for (uint16_t address : {0x8000, 0xA000, 0xC000, 0xE000}) EXPECT_TRUE(Shows8k(m.b, address, 15));
  EXPECT_TRUE(m.PagesFollowRead());
  EXPECT_EQ(m.ppu.mirroring, FourScreen);  // the board lays out the nametables itself
  EXPECT_EQ(m.ppu.renderWatcher, &m.b);
}

TEST(Mapper5, PrgModesAndRamOrRomPerSlot) {
  for (const PrgCase& c : kPrgCases) {
    SCOPED_TRACE(c.what);
    Mmc5 m;
    for (uint16_t i = 0; i < 5; ++i) m.Low(0x5113 + i, c.regs[i]);
    m.Low(0x5100, c.mode);
    for (uint16_t slot = 0; slot < 4; ++slot) {
      const uint16_t address = static_cast<uint16_t>(0x8000 + slot * 0x2000);
      if (c.banks[slot] >= 0) {
        EXPECT_TRUE(Shows8k(m.b, address, static_cast<uint32_t>(c.banks[slot]))) << slot;
      } else {
        EXPECT_TRUE(m.ShowsRam(address, static_cast<uint32_t>(-1 - c.banks[slot]))) << slot;
      }
    }
    EXPECT_TRUE(m.PagesFollowRead());
  }
}

// PRG RAM takes writes only while $5102 = 2 and $5103 = 1 (low two bits); the $6000 window and
// a slot of $8000-$DFFF showing the same bank stay the same memory.
TEST(Mapper5, PrgRamProtectAndTheSixThousandWindow) {
  struct Case {
    uint8_t p1, p2;
    bool writable;
  };
  for (const Case& c : {Case{2, 1, true}, Case{2, 0, false}, Case{0, 1, false}, Case{1, 2, false},
                        Case{0xFE, 0xFD, true}, Case{3, 1, false}}) {
    SCOPED_TRACE(testing::Message() << int(c.p1) << " " << int(c.p2));
    Mmc5 m;
    m.Low(0x5113, 0x0A);  // bank 2 (bits 0-2)
    ASSERT_EQ(std::memcmp(m.ram.data(), m.b.prg_ram.data() + 2 * 8192, 8192), 0);
    m.Low(0x5114, 0x02);  // and at $8000 too (mode 3)
    m.Low(0x5102, c.p1);
    m.Low(0x5103, c.p2);
    const uint8_t before = m.b.prg_ram[2 * 8192 + 0x123];
    const bool dropped = m.b.WriteLow(0x6123, 0x5A);
    EXPECT_EQ(dropped, !c.writable);
    if (!dropped) m.ram[0x123] = 0x5A;  // the bus stores it
    EXPECT_EQ(m.b.prg_ram[2 * 8192 + 0x123], c.writable ? 0x5A : before);
    EXPECT_EQ(m.b.Read(0x0123), m.b.prg_ram[2 * 8192 + 0x123]);
    m.b.Write(0x0456, 0x77);  // through $8456
    const uint8_t stored = c.writable ? 0x77 : m.b.prg_ram[2 * 8192 + 0x456];
    EXPECT_EQ(m.b.prg_ram[2 * 8192 + 0x456], stored);
    EXPECT_EQ(m.ram[0x456], stored);
    m.b.Write(0x6000, 0x33);  // $E000 is ROM: nothing
    EXPECT_TRUE(Shows8k(m.b, 0xE000, 15));
    m.Low(0x5113, 3);
    EXPECT_EQ(std::memcmp(m.ram.data(), m.b.prg_ram.data() + 3 * 8192, 8192), 0);
    m.Low(0x5113, 2);
    EXPECT_EQ(m.ram[0x123], m.b.prg_ram[2 * 8192 + 0x123]);
    EXPECT_TRUE(m.PagesFollowRead());
  }
}

// ExRAM as CPU memory: modes 0 and 1 take writes only in frame (0 otherwise) and read as open
// bus (0); mode 2 reads and writes; mode 3 only reads.
TEST(Mapper5, ExramAsCpuMemoryByMode) {
  struct Case {
    uint8_t mode;
    bool inFrame;
    uint8_t stored;
    uint8_t read;
  };
  for (const Case& c :
       {Case{0, false, 0x00, 0x00}, Case{0, true, 0x42, 0x00}, Case{1, false, 0x00, 0x00},
        Case{1, true, 0x42, 0x00}, Case{2, false, 0x42, 0x42}, Case{2, true, 0x42, 0x42},
        Case{3, false, 0x99, 0x99}}) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << (c.inFrame ? " in frame" : ""));
    Mmc5 m;
    m.b.exram[0x3FF] = 0x99;
    m.Low(0x5104, c.mode);
    m.b.in_frame = c.inFrame;
    m.Low(0x5FFF, 0x42);
    EXPECT_EQ(m.b.exram[0x3FF], c.stored);
    EXPECT_EQ(m.Peek(0x5FFF), c.read);
    EXPECT_EQ(m.b.exram[0x3FE], 0);  // nothing else moved
  }
}

TEST(Mapper5, Multiplier) {
  Mmc5 m;
  EXPECT_EQ(m.Peek(0x5205), 0x01);  // $FF x $FF = $FE01 at power-on
  EXPECT_EQ(m.Peek(0x5206), 0xFE);
  struct Case {
    uint8_t a, b;
    uint16_t product;
  };
  for (const Case& c : {Case{0, 0x80, 0}, Case{3, 7, 21}, Case{0x10, 0x10, 0x100},
                        Case{0xAB, 0xCD, 0x88EF}, Case{1, 0xFF, 0xFF}}) {
    m.Low(0x5205, c.a);
    m.Low(0x5206, c.b);
    EXPECT_EQ(m.Peek(0x5205), c.product & 0xFF) << int(c.a) << "x" << int(c.b);
    EXPECT_EQ(m.Peek(0x5206), c.product >> 8) << int(c.a) << "x" << int(c.b);
  }
}

// $5204: bit 7 the pending flag, which the read acknowledges; bit 6 in frame. The request the
// CPU takes follows the flag and the enable.
TEST(Mapper5, StatusReadAcknowledgesAndTheEnableGatesTheRequest) {
  Mmc5 m;
  m.b.irq_status = true;
  m.b.in_frame = true;
  m.Low(0x5204, 0x80);
  EXPECT_TRUE(m.b.irq_pending);  // enabling with the flag up raises the request
  m.Low(0x5204, 0x00);
  EXPECT_FALSE(m.b.irq_pending);
  m.Low(0x5204, 0xFF);
  EXPECT_TRUE(m.b.irq_pending);
  EXPECT_EQ(m.Peek(0x5204), 0xC0);
  EXPECT_FALSE(m.b.irq_pending);
  EXPECT_EQ(m.Peek(0x5204), 0x40);
  m.b.in_frame = false;
  EXPECT_EQ(m.Peek(0x5204), 0x00);
}

struct ChrCase {
  const char* what;
  uint8_t mode;
  std::vector<std::pair<uint16_t, uint8_t>> writes;
  uint32_t banks[8];  // the 1 KB bank of each eighth of the pattern memory
};

TEST(Mapper5, ChrModesWithEightByEightSprites) {
  const ChrCase cases[] = {
      {"mode 0", 0, {{0x5127, 3}}, {24, 25, 26, 27, 28, 29, 30, 31}},
      {"mode 1", 1, {{0x5123, 5}, {0x5127, 9}}, {20, 21, 22, 23, 36, 37, 38, 39}},
      {"mode 2",
       2,
       {{0x5121, 3}, {0x5123, 4}, {0x5125, 5}, {0x5127, 0x46}},
       {6, 7, 8, 9, 10, 11, 140, 141}},
      {"mode 3",
       3,
       {{0x5120, 1},
        {0x5121, 0x20},
        {0x5122, 0x33},
        {0x5123, 0x44},
        {0x5124, 0x55},
        {0x5125, 0x66},
        {0x5126, 0x77},
        {0x5127, 0xFF}},
       {1, 0x20, 0x33, 0x44, 0x55, 0x66, 0x77, 0xFF}},
      {"mode 3, $5130 latched as bits 8-9 at each write",
       3,
       {{0x5130, 1}, {0x5120, 5}, {0x5130, 0}, {0x5121, 6}, {0x5130, 3}, {0x5127, 0x10}},
       {0x105, 6, 0, 0, 0, 0, 0, 0x310 % 512}},
      {"set B ($5128-$512B) is not used with 8x8 sprites",
       3,
       {{0x5128, 9}, {0x5129, 9}, {0x512A, 9}, {0x512B, 9}},
       {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const ChrCase& c : cases) {
    SCOPED_TRACE(c.what);
    Mmc5 m;
    m.Low(0x5101, c.mode);
    for (const auto& [address, value] : c.writes) m.Low(address, value);
    for (uint32_t i = 0; i < 8; ++i)
      EXPECT_TRUE(HoldsChr(m.ppu, m.b, static_cast<uint16_t>(i * 1024), c.banks[i] * 1024, 1024))
          << i;
  }
}

// The pattern memory always holds set A (the sprites'); with 8x16 sprites each background tile's
// pattern bytes come from set B (both pattern tables alike) as it is fetched. The board sees the
// sprite size at the start of each line.
TEST(Mapper5, TallSpritesLeaveTheBackgroundToTheSecondSet) {
  struct Case {
    uint8_t mode;
    uint32_t background[8];
  };
  for (const Case& c :
       {Case{3, {40, 41, 42, 43, 40, 41, 42, 43}}, Case{2, {82, 83, 86, 87, 82, 83, 86, 87}},
        Case{1, {172, 173, 174, 175, 172, 173, 174, 175}},
        Case{0, {344, 345, 346, 347, 348, 349, 350, 351}}}) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode));
    Mmc5 m;
    m.Low(0x5101, c.mode);
    for (uint16_t i = 0; i < 8; ++i) m.Low(0x5120 + i, static_cast<uint8_t>(10 + i));
    for (uint16_t i = 0; i < 4; ++i) m.Low(0x5128 + i, static_cast<uint8_t>(40 + i));
    uint32_t sprites[8];
    m.b.ChrBanks(false, sprites);
    m.ppu.show_sprites = true;
    m.ppu.loopy_v = 3 << 12;  // fine Y 3
    for (const bool tall : {true, false}) {
      m.ppu.tall_sprites = tall;
      m.b.DotRendered(1, 5);
      for (uint32_t i = 0; i < 8; ++i)
        EXPECT_TRUE(HoldsChr(m.ppu, m.b, static_cast<uint16_t>(i * 1024), sprites[i] * 1024, 1024))
            << i;
      // A tile in each eighth of the pattern tables, fetched at dot 15 (the background's) and at
      // dot 263 (a sprite's, left alone).
      for (uint32_t eighth = 0; eighth < 8; ++eighth) {
        m.ppu.background_table = static_cast<uint16_t>(eighth & 4 ? 0x1000 : 0);
        m.ppu.tileLatch = static_cast<uint8_t>((eighth & 3) * 64 + 5);
        m.ppu.patternLowLatch = m.ppu.vram[m.ppu.background_table + 16 * m.ppu.tileLatch + 3];
        m.ppu.patternHighLatch = m.ppu.vram[m.ppu.background_table + 16 * m.ppu.tileLatch + 11];
        const uint8_t low = m.ppu.patternLowLatch;
        const uint8_t high = m.ppu.patternHighLatch;
        m.b.DotRendered(263, 5);
        EXPECT_EQ(m.ppu.patternLowLatch, low);
        m.b.DotRendered(15, 5);
        const uint32_t at = (tall ? c.background[eighth] : sprites[eighth]) * 1024 + 5 * 16 + 3;
        EXPECT_EQ(m.ppu.patternLowLatch, tall ? m.b.chr[at] : low) << eighth;
        EXPECT_EQ(m.ppu.patternHighLatch, tall ? m.b.chr[at + 8] : high) << eighth;
      }
    }
  }
}

// Each quadrant shows CIRAM A or B, ExRAM or the fill; PPUDATA writes reach the source and every
// quadrant that shows it, and leave the fill alone.
TEST(Mapper5, NametableQuadrantsFollowTheirSources) {
  Mmc5 m;
  EXPECT_EQ(m.b.nametable_map, 0x44);  // the header's vertical arrangement at power-on
  m.PpuWrite(0x2005, 0x11);            // A
  m.PpuWrite(0x2406, 0x22);            // B
  EXPECT_EQ(m.Nametable(0x2805), 0x11);
  EXPECT_EQ(m.Nametable(0x2C06), 0x22);

  m.b.in_frame = true;  // ExRAM writes in mode 0 need a frame in progress
  m.Low(0x5C05, 0x33);
  m.Low(0x5106, 0x5E);
  m.Low(0x5107, 0x02);
  m.Low(0x5105, 0xE4);  // A, B, ExRAM, fill
  EXPECT_EQ(m.Nametable(0x2005), 0x11);
  EXPECT_EQ(m.Nametable(0x2405), 0x00);
  EXPECT_EQ(m.Nametable(0x2805), 0x33);
  EXPECT_EQ(m.Nametable(0x2C05), 0x5E);
  EXPECT_EQ(m.Nametable(0x2FBF), 0x5E);  // the last tile
  EXPECT_EQ(m.Nametable(0x2FC0), 0xAA);  // attributes: colour 2 in every field
  EXPECT_EQ(m.Nametable(0x2FFF), 0xAA);

  m.PpuWrite(0x2C05, 0x99);  // the fill keeps what it shows
  EXPECT_EQ(m.Nametable(0x2C05), 0x5E);
  m.PpuWrite(0x2807, 0x44);  // ExRAM as nametable in mode 0
  EXPECT_EQ(m.b.exram[7], 0x44);
  m.Low(0x5104, 2);  // ExRAM to the CPU: the PPU reads 0 there
  EXPECT_EQ(m.Nametable(0x2807), 0x00);
  m.PpuWrite(0x2807, 0x55);
  EXPECT_EQ(m.b.exram[7], 0x44);
  EXPECT_EQ(m.Nametable(0x2807), 0x00);
  m.Low(0x5106, 0x61);
  m.Low(0x5107, 0xFF);
  EXPECT_EQ(m.Nametable(0x2C00), 0x61);
  EXPECT_EQ(m.Nametable(0x2FC0), 0xFF);

  m.Low(0x5105, 0x00);       // all A; a write through any quadrant shows in all
  m.PpuWrite(0x3C08, 0x66);  // $3C08 is $2C08
  for (uint16_t q = 0; q < 4; ++q) EXPECT_EQ(m.Nametable(0x2008 + q * 0x400), 0x66) << q;
  EXPECT_EQ(m.b.ciram[0][8], 0x66);
  EXPECT_EQ(m.Nametable(0x2405), 0x11);
  m.Low(0x5105, 0x55);  // all B
  for (uint16_t q = 0; q < 4; ++q) EXPECT_EQ(m.Nametable(0x2006 + q * 0x400), 0x22) << q;
  // A PPUDATA read sees the quadrant's source (through the read buffer).
  m.ppu.WriteRegister(6, 0x28);
  m.ppu.WriteRegister(6, 0x06);
  m.ppu.ReadRegister(7);
  EXPECT_EQ(m.ppu.ReadRegister(7), 0x22);
}

// The counter: the first rendered line of a frame starts it, each later line moves it on and
// compares; line 240, a pre-render line and rendering off leave the frame.
TEST(Mapper5, ScanlineCounterAndInterrupt) {
  struct Case {
    uint8_t compare;
    bool enabled;
    int firesAt;  // the line whose start raises the flag, -1 none
  };
  for (const Case& c : {Case{100, true, 100}, Case{1, true, 1}, Case{239, true, 239},
                        Case{0, true, -1}, Case{240, true, -1}, Case{50, false, 50}}) {
    SCOPED_TRACE(testing::Message() << "compare " << int(c.compare));
    Mmc5 m;
    m.ppu.show_background = true;
    m.Low(0x5203, c.compare);
    m.Low(0x5204, c.enabled ? 0x80 : 0);
    int raised = -1;
    for (int s = -1; s <= 240; ++s) {
      m.b.DotRendered(1, s);
      EXPECT_EQ(m.b.in_frame, s >= 0 && s < 240) << s;
      if (m.b.irq_status && raised < 0) raised = s;
      EXPECT_EQ(m.b.irq_pending, c.enabled && m.b.irq_status) << s;
    }
    EXPECT_EQ(raised, c.firesAt);
  }
  // Rendering off in mid-frame leaves the frame; the next rendered line starts a new count.
  Mmc5 m;
  m.ppu.show_sprites = true;
  m.Low(0x5203, 3);
  for (int s = 0; s < 10; ++s) m.b.DotRendered(1, s);
  EXPECT_EQ(m.b.line_counter, 9);
  EXPECT_EQ(m.Peek(0x5204), 0xC0);  // raised at line 3; acknowledged
  m.ppu.show_sprites = false;
  m.b.DotRendered(1, 10);
  EXPECT_FALSE(m.b.in_frame);
  m.ppu.show_sprites = true;
  for (int s = 11; s < 15; ++s) m.b.DotRendered(1, s);
  EXPECT_TRUE(m.b.irq_status);  // lines 11..14 counted 0..3
  EXPECT_EQ(m.b.line_counter, 3);
}

// Mode 1: the tile just fetched takes pattern bytes from the 4 KB bank and the palette its ExRAM
// byte names, told at the last dot of its fetches.
TEST(Mapper5, ExtendedAttributesReplaceTheTilesPatternAndPalette) {
  Mmc5 m;
  m.Low(0x5104, 1);
  m.Low(0x5130, 1);
  m.b.exram[0x2A3] = 0xC5;            // palette 3, bank 5 | 1 << 6 = 69
  m.ppu.loopy_v = 0x2A3 | (5 << 12);  // that tile, fine Y 5
  m.ppu.tileLatch = 0x12;
  m.ppu.show_background = true;
  for (const uint32_t d : {7u, 255u, 327u}) {
    m.ppu.patternLowLatch = m.ppu.patternHighLatch = m.ppu.attributeByteLatch = 0;
    m.b.DotRendered(d, 10);
    const uint32_t at = 69 * 4096 + 16 * 0x12 + 5;
    EXPECT_EQ(m.ppu.patternLowLatch, m.b.chr[at]) << d;
    EXPECT_EQ(m.ppu.patternHighLatch, m.b.chr[at + 8]) << d;
    EXPECT_EQ(m.ppu.attributeByteLatch, 0xFF) << d;
  }
  // Sprite fetch time, and mode 0, leave the latches alone.
  m.ppu.patternLowLatch = 0;
  m.b.DotRendered(263, 10);
  EXPECT_EQ(m.ppu.patternLowLatch, 0);
  m.Low(0x5104, 0);
  m.b.DotRendered(7, 10);
  EXPECT_EQ(m.ppu.patternLowLatch, 0);
}

// The CPU reads $5000-$5FFF through the board; with another board (or none) they read 0.
TEST(Mapper5, TheBusAsksTheBoardForFiftyHundredReads) {
  PPU ppu;
  Memory memory;
  memory.ppuLink = &ppu;
  EXPECT_EQ(memory.Read(0x5205, 2), 0);
  auto board = std::make_unique<Mapper5>(&ppu);
  Cart<Mapper5>::Load(*board, ppu, 2, 1, Horizontal);
  board->MapPrg();
  memory.mapper = std::move(board);
  memory.lowWrites = true;  // as the loader sets it for this board
  memory.Write(0x5205, 0x12);
  memory.Write(0x5206, 0x34);
  EXPECT_EQ(memory.Read(0x5205, 2), 0xA8);  // $12 x $34 = $03A8
  EXPECT_EQ(memory.Read(0x5206, 2), 0x03);
  EXPECT_EQ(memory.Read(0x4015, 2), 0);
  EXPECT_EQ(memory.Peek(0x5205), Memory::kPeekPlaceholder);  // a peek has no effects to cause
}

// Every register with every value, on the smallest and largest images: nothing reads or copies
// outside the data (the sanitizer build catches a stray access), and the page table follows Read.
TEST(Mapper5, EveryRegisterValueStaysInsideTheData) {
  for (const int prgUnits : {1, 3, 255}) {
    for (const int chrUnits : {0, 1, 255}) {
      SCOPED_TRACE(testing::Message() << prgUnits << " PRG units, " << chrUnits << " CHR units");
      auto ppu = std::make_unique<PPU>();
      Mapper5 b(ppu.get());
      std::vector<uint8_t> ram(8192);
      b.cart_ram = ram.data();
      Cart<Mapper5>::Load(b, *ppu, prgUnits, chrUnits, Horizontal);
      b.MapPrg();
      ppu->show_background = true;
      for (uint16_t address = 0x5100; address <= 0x5206; ++address) {
        if (address == 0x5131) address = 0x5200;
        for (int value = 0; value < 256; value += 3) {
          b.WriteLow(address, static_cast<uint8_t>(value));
          b.Write(0x1234, static_cast<uint8_t>(value));
          if (value % 64 == 0) {
            ppu->tall_sprites = (value & 64) != 0;
            for (uint32_t d : {1u, 7u, 327u}) b.DotRendered(d, value % 240);
          }
        }
        for (uint32_t offset = 0; offset < 0x8000; offset += 0x1FF) {
          const uint8_t* page = b.prgPages[offset >> 13];
          ASSERT_NE(page, nullptr);
          ASSERT_EQ(page[offset & 0x1FFF], b.Read(static_cast<uint16_t>(offset))) << address;
        }
      }
    }
  }
}
