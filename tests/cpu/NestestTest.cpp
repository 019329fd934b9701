#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cartridge/Mapper0.h"
#include "cpu/CPU.h"
#include "support/TestPaths.h"

namespace {

// The fields of one nestest.log line that the comparison uses, in the log's own text form.
std::string Fields(uint16_t pc, uint8_t a, uint8_t x, uint8_t y, uint8_t p, uint8_t sp,
                   uint64_t cycles) {
  char text[96];
  std::snprintf(text, sizeof text, "%04X A:%02X X:%02X Y:%02X P:%02X SP:%02X CYC:%llu", pc, a, x, y,
                p, sp, static_cast<unsigned long long>(cycles));
  return text;
}

// "C000  4C F5 C5  JMP $C5F5    A:00 X:00 Y:00 P:24 SP:FD PPU:  0, 21 CYC:7" -> same form as
// Fields(); empty when the line does not have that shape.
std::string ExpectedFields(const std::string& line) {
  const size_t registers = line.find("A:");
  const size_t ppu = line.find(" PPU:");
  const size_t cycles = line.find("CYC:");
  if (line.size() < 4 || registers == std::string::npos || ppu == std::string::npos ||
      cycles == std::string::npos || ppu < registers) {
    return {};
  }
  return line.substr(0, 4) + " " + line.substr(registers, ppu - registers) + " " +
         line.substr(cycles);
}

}  // namespace

// nestest in its automation mode: every instruction of the official and unofficial suites, from
// $C000, checked register by register and cycle by cycle against the reference log.
TEST(Nestest, EveryLineOfTheReferenceLogMatches) {
  const auto romPath = testpaths::SharedRom("cpu/nestest.nes");
  const auto logPath = testpaths::SharedRom("cpu/nestest.log");
  SKIP_WITHOUT_SHARED(romPath);
  SKIP_WITHOUT_SHARED(logPath);

  std::ifstream romFile(romPath, std::ios::binary);
  const std::vector<uint8_t> rom((std::istreambuf_iterator<char>(romFile)),
                                 std::istreambuf_iterator<char>());
  ASSERT_GE(rom.size(), 16u + 16384u);

  auto console = std::make_unique<CPU_interpreter>();
  auto board = std::make_unique<Mapper0>(&console->ppu);
  board->prg.assign(rom.begin() + 16, rom.begin() + 16 + 16384);
  board->prg_banks = 1;
  console->memory.ppuLink = &console->ppu;
  console->memory.apuLink = &console->apu;
  console->memory.mapper = std::move(board);
  console->Reset();
  console->PC = 0xC000;

  std::ifstream log(logPath);
  std::string line;
  uint64_t cycles = 7;  // the reset sequence
  int lineNumber = 0;
  while (std::getline(log, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    ++lineNumber;
    const std::string expected = ExpectedFields(line);
    ASSERT_FALSE(expected.empty()) << "unreadable log line " << lineNumber << ": " << line;
    const CPU_interpreter& c = *console;
    const std::string actual = Fields(c.PC, c.A, c.X, c.Y, c.P, c.SP, cycles);
    ASSERT_EQ(actual, expected) << "first difference at line " << lineNumber
                                << "\n  expected: " << line;
    ASSERT_FALSE(console->jammed) << "jammed before line " << lineNumber;
    cycles += static_cast<uint64_t>(console->Step());
  }
  EXPECT_EQ(lineNumber, 8991);
  // The ROM's own verdicts: $02 and $03 hold the failing test numbers of its two halves.
  EXPECT_EQ(console->memory.Read(0x0002, 0), 0);
  EXPECT_EQ(console->memory.Read(0x0003, 0), 0);
}
