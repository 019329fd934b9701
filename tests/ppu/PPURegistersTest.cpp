#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Logger.h"
#include "ppu/PPU.h"
#include "support/ChildProcess.h"

namespace {

// A PPU past its first frame, so that every register write takes effect.
std::unique_ptr<PPU> ReadyPPU(Mirroring mirroring = Horizontal) {
  auto ppu = std::make_unique<PPU>();
  ppu->ignore_writes = false;
  ppu->mirroring = mirroring;
  return ppu;
}

void SetAddress(PPU& ppu, uint16_t address) {
  ppu.WriteRegister(6, address >> 8);
  ppu.WriteRegister(6, address & 0xFF);
}

void WriteAt(PPU& ppu, uint16_t address, uint8_t value) {
  SetAddress(ppu, address);
  ppu.WriteRegister(7, value);
}

// A buffered read: the first read after setting the address only fills the buffer.
uint8_t ReadAt(PPU& ppu, uint16_t address) {
  SetAddress(ppu, address);
  ppu.ReadRegister(7);
  return ppu.ReadRegister(7);
}

}  // namespace

TEST(PPURegisters, PowerOnState) {
  auto ppu = std::make_unique<PPU>();
  EXPECT_TRUE(ppu->ignore_writes);
  EXPECT_EQ(ppu->frame_count, 0u);
  EXPECT_EQ(ppu->scanline, -1);
  EXPECT_EQ(ppu->dot, 0u);
  EXPECT_EQ(ppu->vram_increment, 1);
  EXPECT_EQ(ppu->nametable_base, 0x2000);
  EXPECT_FALSE(ppu->vblank || ppu->nmi_enabled || ppu->show_background || ppu->show_sprites ||
               ppu->sprite0_hit || ppu->sprite_overflow || ppu->tall_sprites ||
               ppu->show_sprites_left || ppu->show_background_left || ppu->loopy_w);
  EXPECT_EQ(ppu->loopy_v | ppu->loopy_t | ppu->loopy_x | ppu->read_buffer | ppu->oam_addr, 0);
  for (int a = 0; a < 0x3F00; ++a) {
    const uint8_t expected = (a >= 0x2000 && a < 0x2C00) ? 0xFF : 0;
    ASSERT_EQ(ppu->vram[a], expected) << std::hex << a;
  }
  const uint8_t palette[32] = {0x09, 0x2C, 0x01, 0x2C, 0x00, 0x2C, 0x01, 0x2C, 0x00, 0x2C, 0x02,
                               0x2C, 0x02, 0x2C, 0x0D, 0x2C, 0x08, 0x2C, 0x10, 0x2C, 0x08, 0x2C,
                               0x24, 0x2C, 0x00, 0x2C, 0x00, 0x2C, 0x04, 0x2C, 0x2C, 0x2C};
  for (int i = 0; i < 32; ++i) EXPECT_EQ(ppu->vram[0x3F00 + i], palette[i]) << i;
  for (int a = 0x3F20; a < 0x4000; ++a) ASSERT_EQ(ppu->vram[a], 0) << std::hex << a;
  for (uint8_t b : ppu->oam) ASSERT_EQ(b, 0);
  for (uint8_t b : ppu->frame_buffer) ASSERT_EQ(b, 63);
}

TEST(PPURegisters, FoldForEveryMirroring) {
  struct Case {
    Mirroring mirroring;
    uint16_t expected[4];  // where 0x2005, 0x2405, 0x2805 and 0x2C05 land
  };
  const Case cases[] = {
      {Horizontal, {0x2005, 0x2005, 0x2805, 0x2805}},
      {Vertical, {0x2005, 0x2405, 0x2005, 0x2405}},
      {FourScreen, {0x2005, 0x2405, 0x2805, 0x2C05}},
      {SingleLower, {0x2005, 0x2005, 0x2005, 0x2005}},
      {SingleUpper, {0x2405, 0x2405, 0x2405, 0x2405}},
  };
  for (const Case& c : cases) {
    for (int n = 0; n < 4; ++n) {
      const uint16_t address = 0x2005 + 0x400 * n;
      auto ppu = ReadyPPU(c.mirroring);
      EXPECT_EQ(ppu->Fold(address), c.expected[n]) << c.mirroring << " " << std::hex << address;
      // Through PPUDATA: the write lands on the folded byte, and a read of the same logical
      // address (after the buffer delay) gives it back.
      WriteAt(*ppu, address, 0x5A);
      EXPECT_EQ(ppu->vram[c.expected[n]], 0x5A) << c.mirroring << " " << std::hex << address;
      EXPECT_EQ(ReadAt(*ppu, address), 0x5A) << c.mirroring << " " << std::hex << address;
      // The $3000 mirror below the palette reaches the same byte.
      EXPECT_EQ(ReadAt(*ppu, address + 0x1000), 0x5A) << c.mirroring << " " << std::hex << address;
    }
  }
}

TEST(PPURegisters, ThirtyHundredRangeIsMovedDownAndFolded) {
  auto ppu = ReadyPPU(Horizontal);
  WriteAt(*ppu, 0x3123, 0x42);
  EXPECT_EQ(ppu->vram[0x2123], 0x42);
  EXPECT_EQ(ppu->vram[0x3123], 0);
  WriteAt(*ppu, 0x3523, 0x43);  // 0x2523 folds onto 0x2123 under horizontal mirroring
  EXPECT_EQ(ppu->vram[0x2123], 0x43);
  EXPECT_EQ(ppu->vram[0x3523], 0);
  EXPECT_EQ(ReadAt(*ppu, 0x3123), 0x43);
  WriteAt(*ppu, 0x3EFF, 0x44);
  EXPECT_EQ(ppu->vram[0x2AFF], 0x44);
}

TEST(PPURegisters, PaletteAliasesAndUnbufferedReads) {
  // Each pair: the address written, and the vram byte that must hold the value.
  const std::vector<std::pair<uint16_t, uint16_t>> cases = {
      {0x3F10, 0x3F00}, {0x3F14, 0x3F04}, {0x3F18, 0x3F08}, {0x3F1C, 0x3F0C},
      {0x3F00, 0x3F00}, {0x3F11, 0x3F11}, {0x3F1F, 0x3F1F}, {0x3F30, 0x3F00},
      {0x3F25, 0x3F05}, {0x3FFC, 0x3F0C}, {0x3FF3, 0x3F13},
  };
  for (const auto& [written, stored] : cases) {
    auto ppu = ReadyPPU();
    const uint8_t before = ppu->vram[written];
    WriteAt(*ppu, written, 0x21);
    EXPECT_EQ(ppu->vram[stored], 0x21) << std::hex << written;
    if (written != stored) {
      EXPECT_EQ(ppu->vram[written], before) << std::hex << written;
    }
    // Palette reads return at once, without the buffer, and leave the buffer alone.
    ppu->read_buffer = 0x77;
    SetAddress(*ppu, stored);
    EXPECT_EQ(ppu->ReadRegister(7), 0x21) << std::hex << written;
    SetAddress(*ppu, written);
    EXPECT_EQ(ppu->ReadRegister(7), 0x21) << std::hex << written;
    EXPECT_EQ(ppu->read_buffer, 0x77);
  }
  // The whole byte is kept, even above the 64 colours.
  auto ppu = ReadyPPU();
  WriteAt(*ppu, 0x3F01, 0xC5);
  SetAddress(*ppu, 0x3F01);
  EXPECT_EQ(ppu->ReadRegister(7), 0xC5);
}

TEST(PPURegisters, BufferedReadsReturnThePreviousContent) {
  auto ppu = ReadyPPU();
  ppu->vram[0x0100] = 0x11;
  ppu->vram[0x0101] = 0x22;
  ppu->vram[0x0102] = 0x33;
  ppu->read_buffer = 0x99;
  SetAddress(*ppu, 0x0100);
  EXPECT_EQ(ppu->ReadRegister(7), 0x99);
  EXPECT_EQ(ppu->ReadRegister(7), 0x11);
  EXPECT_EQ(ppu->ReadRegister(7), 0x22);
  EXPECT_EQ(ppu->read_buffer, 0x33);
  EXPECT_EQ(ppu->loopy_v, 0x0103);
}

TEST(PPURegisters, IncrementOfOneOrThirtyTwo) {
  for (bool wide : {false, true}) {
    auto ppu = ReadyPPU();
    ppu->WriteRegister(0, wide ? 0x04 : 0x00);
    const uint16_t step = wide ? 32 : 1;
    SetAddress(*ppu, 0x2000);
    ppu->WriteRegister(7, 1);
    EXPECT_EQ(ppu->loopy_v, 0x2000 + step);
    ppu->ReadRegister(7);
    EXPECT_EQ(ppu->loopy_v, 0x2000 + 2 * step);
    ppu->WriteRegister(7, 2);
    EXPECT_EQ(ppu->vram[0x2000 + 2 * step], 2);
    // Palette accesses step the same way.
    SetAddress(*ppu, 0x3F00);
    ppu->ReadRegister(7);
    EXPECT_EQ(ppu->loopy_v, 0x3F00 + step);
  }
  // loopy_v wraps at 16 bits.
  auto ppu = ReadyPPU();
  ppu->WriteRegister(0, 0x04);
  ppu->loopy_v = 0xFFF0;
  ppu->ReadRegister(7);
  EXPECT_EQ(ppu->loopy_v, 0x0010);
}

TEST(PPURegisters, AddressesPastFourteenBitsReachTheSameBytes) {
  // The increment can carry loopy_v past 0x3FFF; the byte reached is that of the low 14 bits,
  // palette aliases included.
  auto ppu = ReadyPPU();
  ppu->loopy_v = 0x7F10;
  ppu->WriteRegister(7, 0x30);
  EXPECT_EQ(ppu->vram[0x3F00], 0x30);
  EXPECT_EQ(ppu->vram[0x3F10], 0x08);  // the power-on byte, untouched
  ppu->loopy_v = 0x7123;
  ppu->WriteRegister(7, 0x31);
  EXPECT_EQ(ppu->vram[0x2123], 0x31);
  ppu->loopy_v = 0xC005;
  ppu->WriteRegister(7, 0x32);
  EXPECT_EQ(ppu->vram[0x0005], 0x32);
  ppu->loopy_v = 0x7F00;
  EXPECT_EQ(ppu->ReadRegister(7), 0x30);
}

TEST(PPURegisters, IgnoredWritesBeforeTheFirstFrameEnds) {
  auto ppu = std::make_unique<PPU>();
  ppu->oam_addr = 0x10;
  ppu->WriteRegister(0, 0xBF);  // PPUCTRL: ignored
  ppu->WriteRegister(3, 0x40);  // OAMADDR: ignored
  ppu->WriteRegister(4, 0x55);  // OAMDATA: ignored
  ppu->WriteRegister(1, 0x1E);  // PPUMASK: takes effect
  ppu->WriteRegister(5, 0x7D);  // PPUSCROLL: takes effect
  ppu->WriteRegister(5, 0x5E);
  ppu->WriteRegister(6, 0x21);  // PPUADDR: takes effect
  ppu->WriteRegister(6, 0x08);
  ppu->show_background = ppu->show_sprites = false;  // keep the INFO line out of this test
  ppu->WriteRegister(7, 0x66);                       // PPUDATA: ignored, no increment
  EXPECT_FALSE(ppu->nmi_enabled);
  EXPECT_FALSE(ppu->tall_sprites);
  EXPECT_EQ(ppu->vram_increment, 1);
  EXPECT_EQ(ppu->nametable_base, 0x2000);
  EXPECT_EQ(ppu->background_table, 0);
  EXPECT_EQ(ppu->sprite_table, 0);
  EXPECT_EQ(ppu->oam_addr, 0x10);
  EXPECT_EQ(ppu->oam[0x10], 0);
  EXPECT_EQ(ppu->oam[0x40], 0);
  EXPECT_EQ(ppu->loopy_x, 5);
  EXPECT_EQ(ppu->loopy_t, 0x2108);
  EXPECT_EQ(ppu->loopy_v, 0x2108);
  EXPECT_EQ(ppu->vram[0x2108], 0xFF);

  // Once ignore_writes drops, the same writes act.
  ppu->ignore_writes = false;
  ppu->WriteRegister(0, 0x80);
  ppu->WriteRegister(3, 0x40);
  ppu->WriteRegister(4, 0x55);
  ppu->WriteRegister(7, 0x66);
  EXPECT_TRUE(ppu->nmi_enabled);
  EXPECT_EQ(ppu->oam[0x40], 0x55);
  EXPECT_EQ(ppu->vram[0x2108], 0x66);
}

TEST(PPURegisters, ControlAndMaskBits) {
  struct CtrlCase {
    uint8_t value;
    bool nmi, tall;
    uint16_t background, sprites;
    uint8_t increment;
    uint16_t base;
  };
  const CtrlCase ctrl[] = {
      {0x00, false, false, 0, 0, 1, 0x2000},          {0x80, true, false, 0, 0, 1, 0x2000},
      {0x20, false, true, 0, 0, 1, 0x2000},           {0x10, false, false, 0x1000, 0, 1, 0x2000},
      {0x08, false, false, 0, 0x1000, 1, 0x2000},     {0x04, false, false, 0, 0, 32, 0x2000},
      {0x01, false, false, 0, 0, 1, 0x2400},          {0x02, false, false, 0, 0, 1, 0x2800},
      {0xFF, true, true, 0x1000, 0x1000, 32, 0x2C00}, {0x40, false, false, 0, 0, 1, 0x2000},
  };
  for (const CtrlCase& c : ctrl) {
    auto ppu = ReadyPPU();
    ppu->loopy_t = 0x7FFF;
    ppu->WriteRegister(0, c.value);
    EXPECT_EQ(ppu->nmi_enabled, c.nmi) << int(c.value);
    EXPECT_EQ(ppu->tall_sprites, c.tall) << int(c.value);
    EXPECT_EQ(ppu->background_table, c.background) << int(c.value);
    EXPECT_EQ(ppu->sprite_table, c.sprites) << int(c.value);
    EXPECT_EQ(ppu->vram_increment, c.increment) << int(c.value);
    EXPECT_EQ(ppu->nametable_base, c.base) << int(c.value);
    EXPECT_EQ(ppu->loopy_t, 0x73FF | ((c.value & 3) << 10)) << int(c.value);
  }

  struct MaskCase {
    uint8_t value;
    bool sprites, background, spritesLeft, backgroundLeft;
  };
  const MaskCase mask[] = {
      {0x10, true, false, false, false},  {0x08, false, true, false, false},
      {0x04, false, false, true, false},  {0x02, false, false, false, true},
      {0xE1, false, false, false, false}, {0xFF, true, true, true, true},
  };
  for (const MaskCase& c : mask) {
    auto ppu = ReadyPPU();
    ppu->WriteRegister(1, c.value);
    EXPECT_EQ(ppu->show_sprites, c.sprites) << int(c.value);
    EXPECT_EQ(ppu->show_background, c.background) << int(c.value);
    EXPECT_EQ(ppu->show_sprites_left, c.spritesLeft) << int(c.value);
    EXPECT_EQ(ppu->show_background_left, c.backgroundLeft) << int(c.value);
  }
}

TEST(PPURegisters, ScrollAndAddressBits) {
  auto ppu = ReadyPPU();
  ppu->WriteRegister(5, 0x7D);
  EXPECT_TRUE(ppu->loopy_w);
  ppu->WriteRegister(5, 0x5E);
  EXPECT_FALSE(ppu->loopy_w);
  EXPECT_EQ(ppu->loopy_x, 5);
  EXPECT_EQ(ppu->loopy_t, 0x616F);  // coarse X 15, coarse Y 11, fine Y 6
  EXPECT_EQ(ppu->loopy_v, 0);       // scrolling alone never touches loopy_v

  // The nametable bits survive both scroll writes.
  ppu->loopy_t = 0x0C00;
  ppu->WriteRegister(5, 0xFF);
  ppu->WriteRegister(5, 0xFF);
  EXPECT_EQ(ppu->loopy_t, 0x7FFF);
  EXPECT_EQ(ppu->loopy_x, 7);

  // The first address write keeps six bits and clears bit 14; the second completes loopy_v.
  ppu->WriteRegister(6, 0xFF);
  EXPECT_EQ(ppu->loopy_t, 0x3FFF);
  EXPECT_EQ(ppu->loopy_v, 0);
  ppu->WriteRegister(6, 0x12);
  EXPECT_EQ(ppu->loopy_t, 0x3F12);
  EXPECT_EQ(ppu->loopy_v, 0x3F12);
  EXPECT_EQ(ppu->loopy_x, 7);  // the address never touches fine X

  // Scroll and address share the write toggle.
  ppu->WriteRegister(5, 0x08);  // first write: coarse X 1
  ppu->WriteRegister(6, 0x00);  // taken as the second write: loopy_v = loopy_t
  EXPECT_FALSE(ppu->loopy_w);
  EXPECT_EQ(ppu->loopy_v, 0x3F00);
}

TEST(PPURegisters, StatusReadReportsAndClears) {
  auto ppu = ReadyPPU();
  ppu->vblank = true;
  ppu->sprite0_hit = true;
  ppu->sprite_overflow = true;
  ppu->loopy_w = true;
  EXPECT_EQ(ppu->ReadRegister(2), 0xE0);
  EXPECT_FALSE(ppu->vblank);
  EXPECT_FALSE(ppu->loopy_w);
  EXPECT_EQ(ppu->ReadRegister(2), 0x60);  // hit and overflow stay until the pre-render line
  ppu->sprite_overflow = false;
  EXPECT_EQ(ppu->ReadRegister(2), 0x40);
  ppu->WriteRegister(2, 0xFF);  // read-only
  EXPECT_EQ(ppu->ReadRegister(2), 0x40);
  // The write-only registers read as zero without side effects.
  ppu->loopy_w = true;
  for (uint8_t reg : {0, 1, 3, 5, 6}) EXPECT_EQ(ppu->ReadRegister(reg), 0) << int(reg);
  EXPECT_TRUE(ppu->loopy_w);
}

TEST(PPURegisters, OamDataWritesAndReads) {
  auto ppu = ReadyPPU();
  ppu->WriteRegister(3, 0xFE);
  ppu->WriteRegister(4, 0xAA);
  ppu->WriteRegister(4, 0xBB);
  ppu->WriteRegister(4, 0xCC);  // wraps to entry 0
  EXPECT_EQ(ppu->oam[0xFE], 0xAA);
  EXPECT_EQ(ppu->oam[0xFF], 0xBB);
  EXPECT_EQ(ppu->oam[0x00], 0xCC);
  EXPECT_EQ(ppu->oam_addr, 1);

  for (int i = 0; i < 8; ++i) ppu->oam[i] = 0xFF;
  for (uint8_t address = 0; address < 8; ++address) {
    ppu->WriteRegister(3, address);
    const uint8_t expected = (address % 4 == 2) ? 0xE3 : 0xFF;
    EXPECT_EQ(ppu->ReadRegister(4), expected) << int(address);
    EXPECT_EQ(ppu->oam_addr, address);  // reading does not advance
  }
  EXPECT_EQ(ppu->oam[2], 0xFF);  // the stored byte keeps every bit
}

TEST(PPURegisters, RegisterNumbersAreTakenModuloEight) {
  auto ppu = ReadyPPU();
  ppu->vblank = true;
  EXPECT_EQ(ppu->ReadRegister(10), 0x80);
  ppu->WriteRegister(9, 0x18);
  EXPECT_TRUE(ppu->show_background && ppu->show_sprites);
}

TEST(PPURegisters, DataWritesDuringRenderingAreReported) {
  const auto dir = MakeScratchDir("ppu-render-update");
  ASSERT_EQ(RunInChild(dir,
                       [] {
                         Logger::Instance().verbose = true;
                         auto ppu = ReadyPPU();
                         // Rendering off: silent.
                         ppu->scanline = 100;
                         WriteAt(*ppu, 0x2000, 1);
                         // Visible line, background on: reported, yet written and stepped.
                         ppu->show_background = true;
                         WriteAt(*ppu, 0x2001, 2);
                         if (ppu->vram[0x2001] != 2 || ppu->loopy_v != 0x2002) std::exit(3);
                         // The line is limited to one a frame: the next write is in the next.
                         Logger::Instance().EndFrame();
                         // Pre-render line with sprites only: reported.
                         ppu->show_background = false;
                         ppu->show_sprites = true;
                         ppu->scanline = -1;
                         WriteAt(*ppu, 0x2002, 3);
                         // Idle line and vertical blank: silent.
                         for (int16_t line : {240, 241, 260}) {
                           ppu->scanline = line;
                           WriteAt(*ppu, 0x2003, 4);
                         }
                       }),
            0);
  const std::string log = ReadTextFile(dir / "log.txt");
  size_t count = 0;
  for (size_t at = log.find("[INFO]\tUpdate of loopy_v during rendering\n");
       at != std::string::npos;
       at = log.find("[INFO]\tUpdate of loopy_v during rendering\n", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 2u) << log;
}

// With CHR ROM the pattern tables take no PPUDATA writes, but the address steps as for any
// other write; with CHR RAM they take them. Nametables and palette take writes either way.
TEST(PPURegisters, PatternTableWritesDependOnChrRom) {
  struct Case {
    uint16_t address;  // as written to PPUADDR, or put into loopy_v
    uint16_t byte;     // the vram byte it reaches
    bool pattern;      // inside $0000-$1FFF
  };
  const Case cases[] = {
      {0x0000, 0x0000, true},  {0x0FFF, 0x0FFF, true},  {0x1000, 0x1000, true},
      {0x1FFF, 0x1FFF, true},  {0x4005, 0x0005, true},  {0x2000, 0x2000, false},
      {0x23FF, 0x23FF, false}, {0x3F01, 0x3F01, false}, {0x3123, 0x2123, false},
  };
  for (bool chrRom : {false, true}) {
    for (uint8_t increment : {1, 32}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chr_rom " << chrRom << " +" << int(increment) << " $"
                                        << std::hex << c.address);
        auto ppu = ReadyPPU(Vertical);
        ppu->chr_rom = chrRom;
        ppu->WriteRegister(0, increment == 32 ? 0x04 : 0x00);
        ppu->vram[c.byte] = 0x5A;  // as the cartridge's pattern data would have it
        ppu->loopy_v = c.address;
        ppu->WriteRegister(7, 0x00);
        EXPECT_EQ(ppu->vram[c.byte], (chrRom && c.pattern) ? 0x5A : 0x00);
        EXPECT_EQ(ppu->loopy_v, static_cast<uint16_t>(c.address + increment));
      }
    }
  }
}

TEST(PPURegisters, AClearLoopFromZeroLeavesChrRomReadable) {
  // 8 KB of zeros through $2007 from $0000, as a game's init loop writes them; afterwards the
  // pattern bytes read back as the cartridge had them and the address has moved on to $2000.
  auto ppu = ReadyPPU();
  ppu->chr_rom = true;
  for (int a = 0; a < 0x2000; ++a) ppu->vram[a] = static_cast<uint8_t>(a * 7 + 1);
  SetAddress(*ppu, 0x0000);
  for (int i = 0; i < 0x2000; ++i) ppu->WriteRegister(7, 0);
  EXPECT_EQ(ppu->loopy_v, 0x2000);
  ppu->WriteRegister(7, 0x77);  // the next write lands in the nametable
  EXPECT_EQ(ppu->vram[0x2000], 0x77);
  for (int a = 0; a < 0x2000; ++a) ASSERT_EQ(ppu->vram[a], static_cast<uint8_t>(a * 7 + 1)) << a;
  EXPECT_EQ(ReadAt(*ppu, 0x1234), static_cast<uint8_t>(0x1234 * 7 + 1));
}
