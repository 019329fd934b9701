#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cartridge/Mapper.h"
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
#include "foundation/Logger.h"
#include "support/BoardFixture.h"
#include "support/ChildProcess.h"

namespace {

struct BoardKind {
  const char* name;
  std::function<std::unique_ptr<Mapper>(PPU*)> make;
};

template <class Board>
BoardKind Kind(const char* name) {
  return {name, [](PPU* ppu) { return std::unique_ptr<Mapper>(std::make_unique<Board>(ppu)); }};
}

// A VRC board in one of its wirings.
template <uint16_t kMapper, uint8_t kSubmapper>
BoardKind VrcKind() {
  return {"MapperVrc24", [](PPU* ppu) {
            return std::unique_ptr<Mapper>(
                std::make_unique<MapperVrc24>(ppu, VrcWiringFor(kMapper, kSubmapper)));
          }};
}

const std::vector<BoardKind>& AllBoards() {
  static const std::vector<BoardKind> boards = {
      Kind<Mapper0>("Mapper0"),
      Kind<Mapper1>("Mapper1"),
      Kind<Mapper2>("Mapper2"),
      Kind<Mapper3>("Mapper3"),
      Kind<Mapper4>("Mapper4"),
      Kind<Mapper7>("Mapper7"),
      Kind<Mapper65>("Mapper65"),
      Kind<Mapper71>("Mapper71"),
      Kind<Mapper9>("Mapper9"),
      Kind<Mapper10>("Mapper10"),
      Kind<Mapper11>("Mapper11"),
      Kind<Mapper34>("Mapper34"),
      Kind<Mapper66>("Mapper66"),
      Kind<Mapper69>("Mapper69"),
      Kind<Mapper79>("Mapper79"),
      Kind<Mapper206>("Mapper206"),
      Kind<Mapper232>("Mapper232"),
      Kind<Mapper5>("Mapper5"),
      VrcKind<21, 0>(),
      VrcKind<21, 2>(),
      VrcKind<22, 0>(),
      VrcKind<23, 0>(),
      VrcKind<23, 3>(),
      VrcKind<25, 0>(),
      VrcKind<25, 2>(),
      Kind<Mapper28>("Mapper28"),
      Kind<Mapper30>("Mapper30"),
      Kind<Mapper111>("Mapper111"),
      // Board 30 with the header's battery bit: the self-flashing variant.
      {"Mapper30",
       [](PPU* ppu) { return std::unique_ptr<Mapper>(std::make_unique<Mapper30>(ppu, 0x0A)); }},
  };
  return boards;
}

// Every CPU address some board decodes, plus neighbours and the ends of the range.
const uint16_t kRegisterAddresses[] = {
    0x8000, 0x8001, 0x8002, 0x9000, 0x9001, 0x9002, 0x9003, 0x9004, 0x9005, 0x9006,
    0x9007, 0x9FFF, 0xA000, 0xA001, 0xB000, 0xB001, 0xB002, 0xB003, 0xB004, 0xB005,
    0xB006, 0xB007, 0xB008, 0xBFFF, 0xC000, 0xC001, 0xDFFF, 0xE000, 0xE001, 0xF000,
    0xFFFF, 0x9008, 0x9040, 0x9080, 0xB0C0, 0xC00C, 0xE006, 0xF002, 0xF003,
};
// The same below $8000, for the boards that take writes there (WriteLow).
const uint16_t kLowAddresses[] = {0x4020, 0x4100, 0x41FF, 0x4200, 0x5F00,
                                  0x6000, 0x7FFC, 0x7FFD, 0x7FFE, 0x7FFF};

// Each 8 KB slot of the CPU window shows one whole 8 KB-aligned bank of PRG (every board maps
// in units of at least 8 KB). `full` compares all 8192 bytes, otherwise a sample of each slot.
testing::AssertionResult WindowComesFromPrg(Mapper& m, bool full) {
  const uint32_t banks = static_cast<uint32_t>(m.prg.size() / 8192);
  for (uint32_t slot = 0; slot < 4; ++slot) {
    const uint16_t base = static_cast<uint16_t>(slot * 0x2000);
    uint8_t head[16];
    for (uint16_t i = 0; i < 16; ++i) head[i] = m.Read(base + i);
    uint32_t bank = banks;
    for (uint32_t b = 0; b < banks && bank == banks; ++b)
      if (std::memcmp(head, m.prg.data() + b * 8192, 16) == 0) bank = b;
    if (bank == banks)
      return testing::AssertionFailure() << "slot " << slot << " shows no bank of the data";
    const uint32_t step = full ? 1 : 0x0FF7;
    for (uint32_t i = 16; i < 8192; i += step)
      if (m.Read(static_cast<uint16_t>(base + i)) != m.prg[bank * 8192 + i])
        return testing::AssertionFailure() << "slot " << slot << " is not bank " << bank;
    if (m.Read(static_cast<uint16_t>(base + 0x1FFF)) != m.prg[bank * 8192 + 0x1FFF])
      return testing::AssertionFailure() << "slot " << slot << " ends outside bank " << bank;
  }
  return testing::AssertionSuccess();
}

// Each 1 KB of the pattern memory holds a 1 KB-aligned piece of CHR, or, without CHR data, the
// CHR RAM contents the game left there.
// Boards with more CHR RAM than the pattern memory keep the other banks themselves: bank 0 is
// brought back first, and must hold what the game left there.
testing::AssertionResult PatternMemoryComesFromChr(Mapper& m, PPU& ppu) {
  if (m.chr.empty()) {
    BankedRam* banks = nullptr;
    if (auto* b = dynamic_cast<Mapper28*>(&m)) banks = &b->chr_ram;
    if (auto* b = dynamic_cast<Mapper30*>(&m)) banks = &b->chr_ram;
    if (auto* b = dynamic_cast<Mapper111*>(&m)) banks = &b->chr_ram;
    if (banks != nullptr) banks->Select(ppu.vram, 0);
    return boardtest::HoldsChrRam(ppu);
  }
  const size_t pieces = m.chr.size() / 1024;
  for (uint32_t slot = 0; slot < 8; ++slot) {
    bool found = false;
    for (size_t p = 0; p < pieces && !found; ++p)
      found = std::memcmp(ppu.vram + slot * 1024, m.chr.data() + p * 1024, 1024) == 0;
    if (!found) return testing::AssertionFailure() << "pattern slot " << slot << " is not CHR";
  }
  return testing::AssertionSuccess();
}

}  // namespace

// Smallest and largest data sizes, every register address with every value, and every 5-bit
// value through the serial port: nothing may read or copy outside the data (the sanitizer build
// catches a stray access), and what the CPU and the PPU see must come from the data.
TEST(Mapper, EveryRegisterWriteStaysInsideTheDataForEverySize) {
  const int prgSizes[] = {1, 2, 3, 255};
  const int chrSizes[] = {0, 1, 255};
  for (const BoardKind& kind : AllBoards()) {
    for (int prgUnits : prgSizes) {
      for (int chrUnits : chrSizes) {
        SCOPED_TRACE(testing::Message() << kind.name << ", " << prgUnits << " PRG units, "
                                        << chrUnits << " CHR units");
        auto ppu = std::make_unique<PPU>();
        std::unique_ptr<Mapper> board = kind.make(ppu.get());
        std::vector<uint8_t> cartRam(8192);
        board->cart_ram = cartRam.data();
        boardtest::Cart<Mapper0>::Load(*board, *ppu, prgUnits, chrUnits, Horizontal);
        ASSERT_TRUE(WindowComesFromPrg(*board, true));
        for (uint16_t address : kLowAddresses) {
          for (int value = 0; value < 256; ++value) board->WriteLow(address, value);
          ASSERT_TRUE(WindowComesFromPrg(*board, true)) << std::hex << address;
          ASSERT_TRUE(PatternMemoryComesFromChr(*board, *ppu)) << std::hex << address;
        }
        for (uint16_t address : kRegisterAddresses) {
          for (int value = 0; value < 256; ++value) {
            board->Write(address - 0x8000, static_cast<uint8_t>(value));
            if (value < 32)
              for (int bit = 0; bit < 5; ++bit) board->Write(address - 0x8000, (value >> bit) & 1);
            if (value % 16 == 15) {
              ASSERT_TRUE(WindowComesFromPrg(*board, false)) << value;
            }
          }
          ASSERT_TRUE(WindowComesFromPrg(*board, true)) << std::hex << address;
          ASSERT_TRUE(PatternMemoryComesFromChr(*board, *ppu)) << std::hex << address;
          ASSERT_LE(ppu->mirroring, SingleUpper);
        }
      }
    }
  }
}

// A console without PRG data: every read logs the board's own line and returns 0. Runs in a
// child process so that the log file is this test's own.
TEST(Mapper, ReadWithoutPrgLogsAndReturnsZero) {
  const auto dir = MakeScratchDir("mapper-no-prg");
  const int status = RunInChild(dir, [] {
    PPU* ppu = new PPU();
    int nonZero = 0;
    for (const BoardKind& kind : AllBoards()) {
      std::unique_ptr<Mapper> board = kind.make(ppu);
      // Writes without data must not divide by zero or copy anything.
      for (uint16_t address : kRegisterAddresses) board->Write(address - 0x8000, 0x5F);
      for (uint16_t address : kLowAddresses) board->WriteLow(address, 0x5F);
      // The line is one a program could repeat at will: written once per frame, so each read
      // here stands in a frame of its own.
      nonZero += board->Read(0x0000) != 0;
      Logger::Instance().EndFrame();
      nonZero += board->Read(0x7FFC) != 0;
      Logger::Instance().EndFrame();
    }
    delete ppu;
    std::exit(nonZero == 0 ? 0 : 10);
  });
  ASSERT_EQ(status, 0);
  const std::string log = ReadTextFile(dir / "log.txt");
  size_t at = 0;
  for (const BoardKind& kind : AllBoards()) {
    const std::string line = std::string("[ERROR]\t") + kind.name + ": No PRG rom loaded\n";
    for (int read = 0; read < 2; ++read) {
      at = log.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << " (read " << read << ") in:\n" << log;
      at += line.size();
    }
  }
  EXPECT_EQ(log.find("[ERROR]", at), std::string::npos) << "extra lines:\n" << log.substr(at);
}
