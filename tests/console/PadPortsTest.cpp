// The two pad ports: pad 1 through $4016, pad 2 through $4017, one strobe ($4016 write) for both.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/FrameEvents.h"
#include "console/Memory.h"
#include "console/NES.h"
#include "cpu/CPU.h"
#include "debug/ChipRegisters.h"
#include "support/TestPaths.h"

namespace {

// Steps on the ports: W a $4016 write (the strobe), F a $4017 write (the APU's frame counter),
// 1 a read of $4016, 2 a read of $4017. Every read adds its bit 0 to the result; a blank adds a
// blank, to keep groups of reads apart.
std::string RunPorts(Memory& memory, const std::string& steps) {
  std::string bits;
  for (const char step : steps) {
    switch (step) {
      case 'W':
        memory.Write(0x4016, 0x01);
        break;
      case 'F':
        memory.Write(0x4017, 0x40);
        break;
      case ' ':
        bits.push_back(' ');
        break;
      case '1':
      case '2': {
        const uint16_t port = step == '1' ? 0x4016 : 0x4017;
        const uint8_t value = memory.Read(port, 2);
        if ((value & 0xFE) != 0) return "a read set bits 1-7";
        bits.push_back(static_cast<char>('0' + value));
        break;
      }
      default:
        return "bad step";
    }
  }
  return bits;
}

}  // namespace

TEST(PadPorts, BothPadsShiftOutAsThePortsAreRead) {
  const struct {
    const char* what;
    uint8_t pad1;
    uint8_t pad2;
    std::string steps;
    std::string bits;
  } cases[] = {
      {"A first, Right last, pad 1 then pad 2", 0x81, 0x42, "W11111111 22222222",
       "10000001 01000010"},
      {"pad 2 first, pad 1 after", 0x81, 0x42, "W22222222 11111111", "01000010 10000001"},
      {"interleaved reads keep their own positions", 0xA0, 0x05, "W1212121212121212",
       "1000100000010001"},
      {"every button of pad 2 alone", 0x00, 0xFF, "W22222222 11111111", "11111111 00000000"},
      {"past the eighth read both give 0", 0xFF, 0xFF, "W11111111 22222222 11122212",
       "11111111 11111111 00000000"},
      {"the strobe restarts both in the middle", 0x40, 0x20, "W111 222 W11 22", "010 001 01 00"},
      {"the strobe restarts both after the end", 0x80, 0x80, "W11111111 22222222 12 W12",
       "10000000 10000000 00 11"},
      {"a $4017 write is not a strobe", 0x01, 0x01, "W1111 222 F1111 222222",
       "0000 000 0001 000010"},
      {"before any strobe: Right, then 0", 0x01, 0x01, "11 22", "10 10"},
      {"no second pad: $4017 reads 0 throughout", 0xFF, 0x00, "22 W22222222 11111111 2222 W2121",
       "00 00000000 11111111 0000 0101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A whole console, so that the $4017 write reaches the APU's frame counter as in a game.
    auto console = std::make_unique<CPU_interpreter>();
    Memory& memory = console->memory;
    memory.controller = c.pad1;
    memory.controller2 = c.pad2;
    EXPECT_EQ(RunPorts(memory, c.steps), c.bits);
    EXPECT_EQ(memory.controller, c.pad1) << "reads leave the buttons";
    EXPECT_EQ(memory.controller2, c.pad2);
  }
}

// Looking at the ports (the debugger's peek, the chip view) shifts neither pad.
TEST(PadPorts, LookingShiftsNeitherPad) {
  auto memory = std::make_unique<Memory>();
  memory->controller = 0x81;
  memory->controller2 = 0x42;
  EXPECT_EQ(RunPorts(*memory, "W12"), "10");
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(memory->Peek(0x4016), Memory::kPeekPlaceholder);
    EXPECT_EQ(memory->Peek(0x4017), Memory::kPeekPlaceholder);
  }
  ChipRows rows;
  DescribePad(*memory, rows);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name + " = " + rows[0].value, "buttons = $81 A Right");
  EXPECT_EQ(rows[1].name + " = " + rows[1].value, "shift = 6, next read: B");
  EXPECT_EQ(rows[2].name + " = " + rows[2].value, "pad 2 buttons = $42 B Left");
  EXPECT_EQ(rows[3].name + " = " + rows[3].value, "pad 2 shift = 6, next read: B");
  EXPECT_EQ(RunPorts(*memory, "1111111 222222"), "0000001 100001");
}

namespace {

// Our ROM tests/roms/two_pads.s: it reads both pads in its NMI, keeps them at $0010 and $0011 and
// shows them as two rows of eight cells (a solid white cell for a button held).
class TwoPadsRom : public testing::TestWithParam<SchedulerMode> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(nes.LoadROM((testpaths::TestRomDir() / "two_pads.nes").string()));
    nes.scheduler = GetParam();
    RunFrames(kStartFrames, 0, 0);
  }

  // The ROM's start: two frames to warm the PPU up, one to fill the screen; then its NMI reads.
  static constexpr int kStartFrames = 5;

  void RunFrames(int frames, uint8_t pad1, uint8_t pad2) {
    for (int i = 0; i < frames; ++i) {
      nes.console->memory.controller = pad1;
      nes.console->memory.controller2 = pad2;
      ASSERT_TRUE(nes.RunFrame());
    }
  }

  // The byte a row of cells shows: a cell's centre pixel is white ($30) when its bit is set, the
  // backdrop inside a ring ($0F) when clear; anything else is not a picture of a byte.
  int ShownByte(const uint8_t* picture, int tileRow) const {
    int byte = 0;
    for (int bit = 0; bit < 8; ++bit) {
      const int x = (12 + bit) * 8 + 4;
      const int y = tileRow * 8 + 4;
      const uint8_t colour = picture[y * 256 + x] & 0x3F;
      if (colour != 0x30 && colour != 0x0F) return -1;
      byte = byte << 1 | (colour == 0x30 ? 1 : 0);
    }
    return byte;
  }

  NES nes;
};

TEST_P(TwoPadsRom, KeepsAndShowsBothPads) {
  const struct {
    uint8_t pad1;
    uint8_t pad2;
  } cases[] = {{0x00, 0x00}, {0x81, 0x00}, {0x00, 0x81}, {0x80, 0x40},
               {0x12, 0xED}, {0xFF, 0xFF}, {0x5A, 0xA5}, {0x00, 0x00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pad 1 " << int{c.pad1} << ", pad 2 " << int{c.pad2});
    RunFrames(3, c.pad1, c.pad2);
    EXPECT_EQ(nes.console->memory.ram[0x10], c.pad1);
    EXPECT_EQ(nes.console->memory.ram[0x11], c.pad2);
    EXPECT_EQ(ShownByte(nes.console->ppu.frame_buffer, 10), c.pad1);
    EXPECT_EQ(ShownByte(nes.console->ppu.frame_buffer, 14), c.pad2);
  }
  // The reset button changes nothing about the pads: the game reads them as before.
  nes.Reset();
  RunFrames(kStartFrames, 0x24, 0x42);
  EXPECT_EQ(nes.console->memory.ram[0x10], 0x24);
  EXPECT_EQ(nes.console->memory.ram[0x11], 0x42);
}

// The event recorder sees the sixteen reads in the order the ROM makes them, each with its bit.
TEST_P(TwoPadsRom, TheRecorderSeesBothPortsRead) {
  FrameEvents recorder;
  recorder.Attach(nes.console);
  RunFrames(2, 0xC1, 0x26);
  std::string ports;
  std::string bits;
  for (const FrameEvent& e : recorder.LastFrame()) {
    if (e.kind != EventKind::kPadRead) continue;
    ports += e.address == 0x4016 ? '1' : e.address == 0x4017 ? '2' : '?';
    bits += static_cast<char>('0' + e.value);
  }
  recorder.Detach();
  EXPECT_EQ(ports, "1212121212121212");
  // 0xC1 = 11000001 and 0x26 = 00100110, bit by bit in turns.
  EXPECT_EQ(bits, "1010010000010110");
  EXPECT_EQ(nes.console->memory.ram[0x10], 0xC1);
  EXPECT_EQ(nes.console->memory.ram[0x11], 0x26);
}

INSTANTIATE_TEST_SUITE_P(BothSchedulers, TwoPadsRom,
                         testing::Values(SchedulerMode::Reference, SchedulerMode::CatchUp),
                         [](const testing::TestParamInfo<SchedulerMode>& info) {
                           return info.param == SchedulerMode::Reference ? "Reference" : "CatchUp";
                         });

}  // namespace
