/*
 * Pins down how the CPU's address space is divided among work RAM, PPU and APU registers, pad
 * ports, cartridge RAM and the mapper. Reads pass the address and its 8 KB region number, while
 * writes pass the address alone. Tests on a bare Memory run with no mapper, PPU or APU linked;
 * those that need the devices take a CpuHarness, which supplies a CPU with its PPU, APU and a
 * board. Each test builds its own objects, so no state carries over between them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "apu/APU.h"
#include "console/Memory.h"
#include "cpu/CPU.h"
#include "ppu/PPU.h"
#include "support/CpuHarness.h"

namespace {

// The region is the top three bits of the address, as a matching read needs: 0x5000 gives 2,
// 0x7F00 gives 3 and 0xFF00 gives 7.
uint8_t ReadAt(Memory& memory, uint16_t address) {
  return memory.Read(address, address >> 13);
}

}  // namespace

TEST(Memory, PowerOnState) {
  auto memory = std::make_unique<Memory>();
  EXPECT_EQ(memory->controller, 0);
  EXPECT_EQ(memory->controllerShift, 0);
  EXPECT_EQ(memory->controller2, 0);
  EXPECT_EQ(memory->controller2Shift, 0);
  EXPECT_EQ(memory->Read(0x0008, 0), 0xF7);
  EXPECT_EQ(memory->Read(0x0009, 0), 0xEF);
  EXPECT_EQ(memory->Read(0x000A, 0), 0xDF);
  EXPECT_EQ(memory->Read(0x000F, 0), 0xBF);
  EXPECT_EQ(memory->Read(0x0010, 0), 0);
  // With the four non-zero bytes read above, a count of exactly 4 proves that the rest of work RAM
  // starts at 0.
  int nonZero = 0;
  for (int i = 0; i < 2048; ++i) nonZero += memory->ram[i] != 0;
  EXPECT_EQ(nonZero, 4);
  for (int i = 0; i < 2048; ++i) ASSERT_EQ(memory->ramLock[i], 0) << i;
  EXPECT_EQ(memory->sram.size(), 8192u);
  EXPECT_EQ(memory->Read(0x6000, 3), 0);
  EXPECT_EQ(memory->mapper, nullptr);
  EXPECT_EQ(memory->ppuLink, nullptr);
  EXPECT_EQ(memory->apuLink, nullptr);
}

TEST(Memory, WorkRamIsMirroredEvery2K) {
  auto memory = std::make_unique<Memory>();
  memory->Write(0x0805, 0x12);
  // All four addresses keep the same low 11 bits, 0x0005, so a write through one mirror must show
  // in the others.
  for (uint16_t a : {0x0005, 0x0805, 0x1005, 0x1805}) EXPECT_EQ(memory->Read(a, 0), 0x12) << a;
  memory->Write(0x1FFF, 0x34);
  EXPECT_EQ(memory->ram[0x07FF], 0x34);
}

TEST(Memory, LockedRamBytesIgnoreWrites) {
  CpuHarness h;
  Memory& memory = h.cpu->memory;
  memory.ram[0x0005] = 0x11;
  memory.ramLock[0x0005] = 1;
  memory.Write(0x0005, 0x34);
  memory.Write(0x1805, 0x35);  // through a mirror too
  EXPECT_EQ(memory.Read(0x0005, 0), 0x11);
  h.cpu->A = 0x36;
  // The lock must also hold for a store made by a running instruction, not only for direct calls
  // to Write.
  h.Run(0x8000, {0x85, 0x05});  // STA $05
  EXPECT_EQ(memory.ram[0x0005], 0x11);
  memory.Write(0x0006, 0x37);  // the neighbour is not locked
  EXPECT_EQ(memory.ram[0x0006], 0x37);
  memory.ramLock[0x0005] = 0;
  memory.Write(0x0005, 0x38);
  EXPECT_EQ(memory.ram[0x0005], 0x38);
}

TEST(Memory, PpuRegistersAreMirroredEveryEightBytes) {
  CpuHarness h;
  Memory& memory = h.cpu->memory;
  PPU& ppu = h.cpu->ppu;
  ppu.ignore_writes = false;
  memory.Write(0x2008, 0x80);  // register 0
  EXPECT_TRUE(ppu.nmi_enabled);
  // 0x3FF9 & 7 is 1, and 0x18 sets bits 3 and 4, one for the background and one for sprites.
  memory.Write(0x3FF9, 0x18);  // register 1
  EXPECT_TRUE(ppu.show_background);
  EXPECT_TRUE(ppu.show_sprites);
  ppu.vblank = true;
  // The read has two effects to check in this order: it returns the flag in bit 7, then leaves it
  // cleared.
  EXPECT_EQ(memory.Read(0x3FFA, 1) & 0x80, 0x80);  // register 2
  EXPECT_FALSE(ppu.vblank);
  ppu.oam_addr = 0x21;
  ppu.oam[0x21] = 0x5C;
  EXPECT_EQ(memory.Read(0x200C, 1), 0x5C);  // register 4
}

TEST(Memory, ApuRegistersAndSilentAddresses) {
  CpuHarness h;
  Memory& memory = h.cpu->memory;
  APU& apu = h.cpu->apu;
  memory.Write(0x4015, 0x0F);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(apu.channels[c].enabled, 1) << c;
  memory.Write(0x4015, 0x00);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(apu.channels[c].enabled, 0) << c;

  for (uint16_t a : {0x4000, 0x4004, 0x4013, 0x4014, 0x4015, 0x4017, 0x4018, 0x5000, 0x5FFF}) {
    EXPECT_EQ(memory.Read(a, 2), 0) << a;
  }
  // Nothing answers $4018-$5FFF: no APU channel, no controller, no OAM, no RAM changes.
  memory.Write(0x4015, 0x0F);
  const uint8_t oamBefore = h.cpu->ppu.oam[0];
  // The channels are switched on first and the value written is 0, so a write that strayed to
  // $4015 would turn them off and be noticed.
  for (uint16_t a : {0x4018, 0x401F, 0x5000, 0x5FFF}) memory.Write(a, 0x00);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(apu.channels[c].enabled, 1) << c;
  // A write that reached the pad port would have left 7 here.
  EXPECT_EQ(memory.controllerShift, 0);
  EXPECT_EQ(h.cpu->ppu.oam[0], oamBefore);
}

TEST(Memory, GamePadShiftsOutAFirstAndZerosAfterRight) {
  auto memory = std::make_unique<Memory>();
  memory->controller = 0x81;  // A and Right
  memory->Write(0x4016, 0x01);
  // The shift is the number of the bit that the next read returns. It counts down from 7, so 0x81
  // gives 1, six zeros, then 1.
  EXPECT_EQ(memory->controllerShift, 7);
  const uint8_t expected[] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(memory->Read(0x4016, 2), expected[i]) << i;
  for (int i = 10; i < 256; ++i) ASSERT_EQ(memory->Read(0x4016, 2), 0) << i;
  EXPECT_EQ(memory->Read(0x4017, 2), 0);  // no second pad

  // Any written value restarts the sequence; there is no strobe level.
  memory->controller = 0x40;  // B
  memory->Write(0x4016, 0x00);
  EXPECT_EQ(memory->Read(0x4016, 2), 0);
  EXPECT_EQ(memory->Read(0x4016, 2), 1);
  // Only two of the eight buttons have been read, so this restarts the sequence from the middle:
  // bit 7 comes next, not bit 5.
  memory->Write(0x4016, 0x00);
  EXPECT_EQ(memory->Read(0x4016, 2), 0);
  EXPECT_EQ(memory->Read(0x4016, 2), 1);
}

TEST(Memory, EveryButtonInOrder) {
  auto memory = std::make_unique<Memory>();
  for (int button = 0; button < 8; ++button) {
    // Button 0 is 0x80 and button 7 is 0x01, so the single set bit must come out on the read with
    // the button's own number.
    memory->controller = static_cast<uint8_t>(0x80 >> button);
    memory->Write(0x4016, 0);
    for (int read = 0; read < 8; ++read) {
      EXPECT_EQ(memory->Read(0x4016, 2), read == button ? 1 : 0) << button << " " << read;
    }
  }
}

TEST(Memory, CartridgeRamKeepsWhatIsWritten) {
  auto memory = std::make_unique<Memory>();
  memory->Write(0x6000, 0xAB);
  memory->Write(0x7FFF, 0xCD);
  EXPECT_EQ(memory->Read(0x6000, 3), 0xAB);
  EXPECT_EQ(memory->Read(0x7FFF, 3), 0xCD);
  // The array index is the address less 0x6000, which puts 0x7FFF at the last byte, 0x1FFF.
  EXPECT_EQ(memory->sram[0], 0xAB);
  EXPECT_EQ(memory->sram[0x1FFF], 0xCD);
  EXPECT_EQ(memory->Read(0x6001, 3), 0);
}

TEST(Memory, CartridgeSpaceGoesToTheMapperAndIsEmptyWithout) {
  auto memory = std::make_unique<Memory>();
  EXPECT_EQ(memory->Read(0x8000, 4), 0);
  EXPECT_EQ(memory->Read(0xFFFF, 7), 0);
  memory->Write(0x8000, 0x12);  // dropped, no crash

  CpuHarness h;
  h.Poke(0x8000, {0x11});
  h.Poke(0xFFFF, {0x22});
  EXPECT_EQ(h.cpu->memory.Read(0x8000, 4), 0x11);
  EXPECT_EQ(h.cpu->memory.Read(0xFFFF, 7), 0x22);
  h.cpu->memory.Write(0xC000, 0x33);
  // The board's PRG starts at 0x8000, so 0xC000 is offset 0x4000. The count of 1 below also shows
  // that the two pokes are not counted as bus writes.
  EXPECT_EQ(h.board->prg[0x4000], 0x33);
  EXPECT_EQ(h.board->writes, 1);
}

TEST(Memory, UnlinkedDevicesReadZeroAndDropWrites) {
  auto memory = std::make_unique<Memory>();
  EXPECT_EQ(memory->Read(0x2002, 1), 0);
  memory->Write(0x2000, 0x80);
  memory->Write(0x4000, 0x3F);
  memory->Write(0x4014, 0x02);
  // None of the dropped writes may land in work RAM instead.
  EXPECT_EQ(memory->Read(0x0000, 0), 0);
}

// A caller that names the wrong region still reads inside the device it named.
TEST(Memory, MismatchedRegionStaysInsideTheNamedDevice) {
  auto memory = std::make_unique<Memory>();
  memory->sram[0x0010] = 0x42;
  memory->ram[0x0010] = 0x24;
  // The region picks the device and the address is then cut to that device's size: 0x6010 in
  // region 0 becomes RAM offset 0x0010.
  EXPECT_EQ(memory->Read(0x0010, 3), 0x42);
  EXPECT_EQ(memory->Read(0x6010, 0), 0x24);
  EXPECT_EQ(memory->Read(0x0010, 4), 0);     // no mapper
  EXPECT_EQ(memory->Read(0x6010, 8), 0x24);  // regions above 7 fold onto 0-7
}

TEST(Memory, SpriteDmaWrapsInOamAndLeavesOamAddr) {
  CpuHarness h;
  Memory& memory = h.cpu->memory;
  PPU& ppu = h.cpu->ppu;
  // The XOR gives each of the 256 bytes a different value, so a byte copied to the wrong place
  // cannot go unnoticed.
  for (int k = 0; k < 256; ++k) memory.ram[0x0200 + k] = static_cast<uint8_t>(k ^ 0x5A);
  ppu.oam_addr = 0x10;
  h.cpu->A = 0x02;
  EXPECT_EQ(h.Run(0x8000, {0x8D, 0x14, 0x40}), 4);  // STA $4014: no extra cycles
  for (int k = 0; k < 256; ++k) {
    // The copy starts at oam_addr and wraps: byte 0xF0 lands at (0x10 + 0xF0) & 0xFF, which is
    // entry 0.
    ASSERT_EQ(ppu.oam[(0x10 + k) & 0xFF], k ^ 0x5A) << k;
  }
  EXPECT_EQ(ppu.oam_addr, 0x10);
}

// Pages $08 and above are past the 2 KB of work RAM; they are copied through the bus, so they
// show what the CPU would read there: RAM mirrors, cartridge RAM, PRG, and 0 where nothing
// answers.
TEST(Memory, SpriteDmaFromHighPagesReadsThroughTheBus) {
  struct Case {
    const char* name;
    uint8_t page;
    uint16_t source;  // where the CPU would find the same bytes
  };
  const Case cases[] = {
      {"RAM mirror", 0x08, 0x0000},    {"last RAM mirror", 0x1F, 0x0700},
      {"cartridge RAM", 0x60, 0x6000}, {"cartridge RAM top", 0x7F, 0x7F00},
      {"PRG", 0x80, 0x8000},           {"PRG top", 0xFF, 0xFF00},
      {"silent I/O", 0x50, 0x5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new console for each case keeps bytes copied or poked by the case before from making this
    // one pass.
    CpuHarness h;
    Memory& memory = h.cpu->memory;
    for (int k = 0; k < 256; ++k) {
      // Since 7 is odd, the 256 values are all different modulo 256.
      const uint8_t v = static_cast<uint8_t>(k * 7 + 3);
      h.Poke(static_cast<uint16_t>(c.source + k), {v});
    }
    h.cpu->ppu.oam_addr = 0x80;
    memory.Write(0x4014, c.page);
    for (int k = 0; k < 256; ++k) {
      // The comparison is with a bus read, not with the poked value, because on page $50 nothing
      // answers and both sides must be 0.
      ASSERT_EQ(h.cpu->ppu.oam[(0x80 + k) & 0xFF], ReadAt(memory, c.source + k)) << k;
    }
    EXPECT_EQ(h.cpu->ppu.oam_addr, 0x80);
  }
}

TEST(Memory, SpriteDmaFromPpuRegistersStaysInBounds) {
  CpuHarness h;
  h.cpu->ppu.vblank = true;
  // Page $20 covers the eight registers 32 times over. Register 2 is first read as byte 2, which
  // is why the flag is looked for in entry 2; later passes find it already cleared.
  h.cpu->memory.Write(0x4014, 0x20);
  // Register 2 was read: vblank is gone, and its first read returned the flag.
  EXPECT_FALSE(h.cpu->ppu.vblank);
  EXPECT_EQ(h.cpu->ppu.oam[2] & 0x80, 0x80);
}
