#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cartridge/MapperVrc24.h"
#include "support/BoardFixture.h"

using boardtest::Cart;
using boardtest::HoldsChr;
using boardtest::Shows8k;

namespace {

// A VRC board of the given wiring as the loader leaves it: sixteen 8 KB PRG banks, 1 KB CHR
// banks 0..127 (or `chrUnits` x 8), vertical mirroring from the header.
struct Vrc {
  std::unique_ptr<PPU> ppu = std::make_unique<PPU>();
  std::unique_ptr<MapperVrc24> board;

  Vrc(uint16_t mapper, uint8_t submapper, int chrUnits = 16) {
    board = std::make_unique<MapperVrc24>(ppu.get(), VrcWiringFor(mapper, submapper));
    Cart<MapperVrc24>::Load(*board, *ppu, 8, chrUnits, Vertical);
    board->MapPrg();
  }
  void Write(uint16_t address, uint8_t value) { board->Write(address - 0x8000, value); }
  // The four 8 KB slots show these banks, through Read and through the page table alike.
  testing::AssertionResult Shows(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3) {
    const uint32_t banks[4] = {b0, b1, b2, b3};
    for (uint32_t slot = 0; slot < 4; ++slot) {
      const uint16_t address = static_cast<uint16_t>(0x8000 + slot * 0x2000);
      testing::AssertionResult shown = Shows8k(*board, address, banks[slot]);
      if (!shown) return shown;
      if (board->prgPages[slot] != board->prg.data() + banks[slot] * 8192u)
        return testing::AssertionFailure() << "page table slot " << slot << " disagrees";
    }
    return testing::AssertionSuccess();
  }
};

}  // namespace

// Which wiring each iNES number and submapper gets; unknown submappers fall back to the number's
// OR decode.
TEST(MapperVrc24, WiringForEachNumberAndSubmapper) {
  struct Case {
    uint16_t mapper;
    uint8_t submapper;
    const char* name;
    bool vrc2;
  };
  const Case cases[] = {
      {21, 0, "VRC4a/c", false}, {21, 1, "VRC4a", false},   {21, 2, "VRC4c", false},
      {21, 7, "VRC4a/c", false}, {22, 0, "VRC2a", true},    {22, 3, "VRC2a", true},
      {23, 0, "VRC4e/f", false}, {23, 1, "VRC4f", false},   {23, 2, "VRC4e", false},
      {23, 3, "VRC2b", true},    {25, 0, "VRC4b/d", false}, {25, 1, "VRC4b", false},
      {25, 2, "VRC4d", false},   {25, 3, "VRC2c", true},    {25, 15, "VRC4b/d", false},
  };
  for (const Case& c : cases) {
    const VrcWiring& w = VrcWiringFor(c.mapper, c.submapper);
    EXPECT_EQ(std::string(w.name), c.name) << c.mapper << "." << int(c.submapper);
    EXPECT_EQ(w.mapper, c.mapper);
    EXPECT_EQ(w.vrc2, c.vrc2) << c.name;
    EXPECT_EQ(w.chrHalved, c.mapper == 22) << c.name;
  }
}

// The register each address reaches under each wiring: the two select lines of the variant, or
// the OR of the variants' lines under a plain iNES number.
TEST(MapperVrc24, AddressDecodingPerWiring) {
  struct Case {
    uint16_t mapper;
    uint8_t submapper;
    uint16_t select[4];                // the lowest address (from $9000) of each register select
    std::vector<uint16_t> selectZero;  // addresses that reach select 0 here (other wirings')
  };
  const Case cases[] = {
      {21, 1, {0x9000, 0x9002, 0x9004, 0x9006}, {0x9001, 0x9040, 0x9080, 0x90C0}},
      {21, 2, {0x9000, 0x9040, 0x9080, 0x90C0}, {0x9001, 0x9002, 0x9004, 0x9006}},
      {21, 0, {0x9000, 0x9002, 0x9004, 0x9006}, {0x9001, 0x9008, 0x9010}},
      {22, 0, {0x9000, 0x9002, 0x9001, 0x9003}, {0x9004, 0x9008, 0x9040}},
      {23, 1, {0x9000, 0x9001, 0x9002, 0x9003}, {0x9004, 0x9008, 0x900C}},
      {23, 2, {0x9000, 0x9004, 0x9008, 0x900C}, {0x9001, 0x9002, 0x9003}},
      {23, 3, {0x9000, 0x9001, 0x9002, 0x9003}, {0x9004, 0x9008}},
      {23, 0, {0x9000, 0x9001, 0x9002, 0x9003}, {0x9010, 0x9040}},
      {25, 1, {0x9000, 0x9002, 0x9001, 0x9003}, {0x9004, 0x9008, 0x900C}},
      {25, 2, {0x9000, 0x9008, 0x9004, 0x900C}, {0x9001, 0x9002, 0x9003}},
      {25, 3, {0x9000, 0x9002, 0x9001, 0x9003}, {0x9004, 0x9008}},
      {25, 0, {0x9000, 0x9002, 0x9001, 0x9003}, {0x9010, 0x9040}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mapper << "." << int(c.submapper));
    Vrc v(c.mapper, c.submapper);
    for (uint16_t select = 0; select < 4; ++select) {
      EXPECT_EQ(v.board->RegisterOf(c.select[select]), 0x9000 + select);
      // Lines outside the decode change nothing; the upper address nibble picks the group.
      EXPECT_EQ(v.board->RegisterOf(static_cast<uint16_t>(c.select[select] | 0x0F00)),
                0x9000 + select);
      EXPECT_EQ(v.board->RegisterOf(static_cast<uint16_t>(c.select[select] + 0x6000)),
                0xF000 + select);
    }
    for (uint16_t address : c.selectZero) EXPECT_EQ(v.board->RegisterOf(address), 0x9000);
  }
  // Under the plain numbers, either variant's lines reach the same register.
  Vrc plain21(21, 0);
  EXPECT_EQ(plain21.board->RegisterOf(0x9040), 0x9001);
  EXPECT_EQ(plain21.board->RegisterOf(0x9080), 0x9002);
  EXPECT_EQ(plain21.board->RegisterOf(0x90C0), 0x9003);
  Vrc plain23(23, 0);
  EXPECT_EQ(plain23.board->RegisterOf(0x9004), 0x9001);
  EXPECT_EQ(plain23.board->RegisterOf(0x9008), 0x9002);
  Vrc plain25(25, 0);
  EXPECT_EQ(plain25.board->RegisterOf(0x9008), 0x9001);
  EXPECT_EQ(plain25.board->RegisterOf(0x9004), 0x9002);
}

// $8000 and $A000 switch, the second-last and the last bank stay; 5-bit registers taken modulo
// the data; VRC4's swap mode exchanges $8000 and $C000; a VRC2 has no swap mode (its $9000
// group is mirroring only).
TEST(MapperVrc24, PrgBanksAndSwapMode) {
  Vrc v(23, 1);  // VRC4f: selects on A0, A1
  EXPECT_TRUE(v.Shows(0, 0, 14, 15));
  v.Write(0x8000, 5);
  v.Write(0xA003, 6);  // any select
  EXPECT_TRUE(v.Shows(5, 6, 14, 15));
  v.Write(0x8001, 0x37);  // five bits: 23, modulo 16: 7
  EXPECT_TRUE(v.Shows(7, 6, 14, 15));
  v.Write(0x9002, 0x02);
  EXPECT_TRUE(v.Shows(14, 6, 7, 15));
  EXPECT_TRUE(v.board->swap_mode);
  v.Write(0x8000, 3);
  EXPECT_TRUE(v.Shows(14, 6, 3, 15));
  v.Write(0x9003, 0x01);  // select 3 is the same register: swap off, the RAM bit kept
  EXPECT_TRUE(v.Shows(3, 6, 14, 15));
  EXPECT_EQ(v.board->ram_control, 1);

  Vrc two(23, 3);  // VRC2b: the same lines
  two.Write(0x8000, 5);
  two.Write(0x9002, 0x02);
  EXPECT_TRUE(two.Shows(5, 0, 14, 15));
  EXPECT_EQ(two.ppu->mirroring, Vertical);  // bit 0 clear

  // 16 KB of PRG: two 8 KB banks, the second-last is bank 0.
  Vrc small(25, 1);
  Cart<MapperVrc24>::Load(*small.board, *small.ppu, 1, 1, Vertical);
  small.board->MapPrg();
  small.Write(0x8000, 31);
  small.Write(0xA000, 30);
  EXPECT_TRUE(small.Shows(1, 0, 0, 1));
}

// Eight 1 KB banks from nibble pairs: VRC4's high nibble has five bits, VRC2's four; the VRC2a
// drops the lowest bit of the bank number. Banks past the data wrap; without CHR data nothing is
// copied.
TEST(MapperVrc24, ChrBanksFromNibbles) {
  struct Case {
    uint16_t mapper;
    uint8_t submapper;
    uint16_t low, high;  // offsets of a bank's low and high nibble for the even banks (+ 2 selects)
    int chrUnits;
    uint8_t lowValue, highValue;
    uint32_t bank;  // the 1 KB bank then shown
  };
  const Case cases[] = {
      {23, 1, 0, 1, 16, 0x0B, 0x04, 0x4B},
      {23, 1, 0, 1, 64, 0xF3, 0x12, 0x123},  // bit 8 from the high nibble's fifth bit
      {23, 1, 0, 1, 16, 0x03, 0x12, 0x23},   // 0x123 modulo 128
      {23, 3, 0, 1, 64, 0x03, 0x12, 0x23},   // VRC2b: four bits
      {25, 1, 0, 2, 16, 0x05, 0x03, 0x35},
      {25, 2, 0, 8, 16, 0x05, 0x03, 0x35},
      {22, 0, 0, 2, 16, 0x0B, 0x04, 0x25},  // VRC2a: 0x4B >> 1
      {21, 2, 0, 0x40, 16, 0x01, 0x07, 0x71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mapper << "." << int(c.submapper) << " bank " << c.bank);
    Vrc v(c.mapper, c.submapper, c.chrUnits);
    const VrcWiring& w = *v.board->wiring;
    // select 2 (the odd bank's low nibble) is the address with select line 1 alone
    const uint16_t odd = (w.select1 & 0x0F) != 0 ? (w.select1 & 0x0F) : (w.select1 & 0xC0);
    for (uint16_t group = 0xB000; group <= 0xE000; group += 0x1000) {
      for (uint16_t half = 0; half < 2; ++half) {
        const uint16_t base = static_cast<uint16_t>(group + half * odd);
        v.Write(base + c.low, c.lowValue);
        v.Write(base + c.high, c.highValue);
        const uint16_t dest =
            static_cast<uint16_t>(((group - 0xB000) >> 12) * 0x800 + half * 0x400);
        EXPECT_TRUE(HoldsChr(*v.ppu, *v.board, dest, c.bank * 1024, 1024)) << std::hex << base;
      }
    }
  }

  // The first switch brings all eight in line with their registers; after that a low nibble
  // alone keeps the high one.
  Vrc v(23, 1);
  v.Write(0xB000, 0x09);
  EXPECT_TRUE(HoldsChr(*v.ppu, *v.board, 0x0000, 9 * 1024, 1024));
  for (uint16_t slot = 1; slot < 8; ++slot)
    EXPECT_TRUE(HoldsChr(*v.ppu, *v.board, slot * 0x400, 0, 1024)) << slot;
  v.Write(0xB001, 0x05);
  v.Write(0xB000, 0x02);
  EXPECT_TRUE(HoldsChr(*v.ppu, *v.board, 0x0000, 0x52 * 1024, 1024));

  Vrc ram(25, 1, 0);
  boardtest::FillChrRam(*ram.ppu);
  ram.Write(0xB000, 3);
  ram.Write(0xE003, 1);
  EXPECT_TRUE(boardtest::HoldsChrRam(*ram.ppu));
}

// VRC2: one bit, vertical or horizontal, at any select. VRC4: two bits with the single screens,
// at selects 0 and 1.
TEST(MapperVrc24, Mirroring) {
  struct Case {
    uint16_t mapper;
    uint8_t submapper;
    uint16_t address;
    uint8_t value;
    Mirroring expected;
  };
  const Case cases[] = {
      {22, 0, 0x9000, 0x01, Horizontal},  {22, 0, 0x9003, 0x01, Horizontal},
      {22, 0, 0x9001, 0x02, Vertical},    {23, 3, 0x9002, 0xFF, Horizontal},
      {25, 3, 0x9000, 0x03, Horizontal},  {23, 1, 0x9000, 0x00, Vertical},
      {23, 1, 0x9000, 0x01, Horizontal},  {23, 1, 0x9000, 0x02, SingleLower},
      {23, 1, 0x9001, 0x03, SingleUpper}, {21, 1, 0x9000, 0xFE, SingleLower},
      {21, 2, 0x9004, 0x01, Horizontal},  {25, 2, 0x9002, 0x03, SingleUpper},
  };
  for (const Case& c : cases) {
    Vrc v(c.mapper, c.submapper);
    v.ppu->mirroring = FourScreen;
    v.Write(c.address, c.value);
    EXPECT_EQ(v.ppu->mirroring, c.expected)
        << c.mapper << "." << int(c.submapper) << " $" << std::hex << c.address;
  }
}

// The interrupt registers under each wiring: latch nibbles, control, acknowledge; the VRC2
// ignores them.
TEST(MapperVrc24, InterruptRegistersPerWiring) {
  struct Case {
    uint16_t mapper;
    uint8_t submapper;
    uint16_t select[4];
  };
  const Case cases[] = {
      {21, 1, {0xF000, 0xF002, 0xF004, 0xF006}}, {21, 2, {0xF000, 0xF040, 0xF080, 0xF0C0}},
      {23, 2, {0xF000, 0xF004, 0xF008, 0xF00C}}, {25, 0, {0xF000, 0xF002, 0xF001, 0xF003}},
      {25, 2, {0xF000, 0xF008, 0xF004, 0xF00C}}, {22, 0, {0xF000, 0xF002, 0xF001, 0xF003}},
      {23, 3, {0xF000, 0xF001, 0xF002, 0xF003}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mapper << "." << int(c.submapper));
    Vrc v(c.mapper, c.submapper);
    const bool vrc2 = v.board->wiring->vrc2;
    v.Write(c.select[0], 0x1E);
    v.Write(c.select[1], 0x2F);
    v.Write(c.select[2], 0x06);  // cycle mode, enabled, off after acknowledge
    EXPECT_EQ(v.board->latch, vrc2 ? 0x00 : 0xFE);
    EXPECT_EQ(v.board->irq_enabled, !vrc2);
    CountCycles(v.board.get(), 2);
    EXPECT_EQ(v.board->irq_pending, !vrc2);
    v.Write(c.select[3], 0);
    EXPECT_FALSE(v.board->irq_pending);
    EXPECT_FALSE(v.board->irq_enabled);
  }
}
