#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "cartridge/CycleIrq.h"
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
#include "cartridge/RomFile.h"
#include "console/NES.h"
#include "support/ChildProcess.h"
#include "support/INesFile.h"
#include "support/LogCapture.h"

namespace {

using inesfile::Image;
namespace fs = std::filesystem;

constexpr size_t kPrgUnit = 16384;
constexpr size_t kChrUnit = 8192;

// One bad or unusual file and what loading it must give.
struct LoadCase {
  const char* name;                             // also the file's base name
  std::function<std::vector<uint8_t>()> bytes;  // empty function: the file does not exist
  bool loaded;
  bool newConsole;                    // a console was built (even when the load then failed)
  std::vector<std::string> logLines;  // "LEVEL|message" that must be there, in any order
  std::vector<std::string> absent;    // substrings that must not be logged
  std::function<void(const NES&)> check;
};

// Log text with each line's time stamp cut off, so two runs compare equal.
std::string WithoutTimes(const std::string& text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    out += line.substr(std::min(line.find(']') + 1, line.size())) + "\n";
    at = end + 1;
  }
  return out;
}

std::vector<uint8_t> Filled(size_t size, uint8_t value) {
  return std::vector<uint8_t>(size, value);
}

std::vector<uint8_t> Garbage(uint8_t flags6) {
  Image image(1, 1, flags6);
  const char mark[] = "Quorvane!";
  for (int i = 0; i < 9; ++i) image.bytes[7 + i] = static_cast<uint8_t>(mark[i]);
  return image.Append(Filled(kPrgUnit + kChrUnit, 0x11)).bytes;
}

// An image with header bytes 7..15 set as given (the rest of the header from Image).
std::vector<uint8_t> WithTail(Image image, const std::vector<uint8_t>& tail, size_t dataBytes) {
  for (size_t i = 0; i < tail.size() && 7 + i < 16; ++i) image.bytes[7 + i] = tail[i];
  return image.Append(Filled(dataBytes, 0x11)).bytes;
}

std::vector<uint8_t> Text(const char* text) {
  return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text));
}

const LoadCase kCases[] = {
    {"missing",
     nullptr,
     false,
     false,
     {"ERROR|Cannot load missing", "ERROR|iNES: Reason: the file does not exist"},
     {"opened"},
     nullptr},
    {"empty",
     [] { return std::vector<uint8_t>(); },
     false,
     false,
     {"ERROR|iNES: Wrong magic: expected NES\\x1a", "ERROR|Cannot load empty"},
     {"opened"},
     nullptr},
    {"short_magic",
     [] {
       return std::vector<uint8_t>{0x4E, 0x45};
     },
     false,
     false,
     {"ERROR|iNES: Wrong magic: expected NES\\x1a", "ERROR|Cannot load short_magic"},
     {},
     nullptr},
    {"wrong_magic",
     [] {
       Image image(1, 1);
       image.bytes[3] = 0x1B;
       return image.Append(Filled(kPrgUnit + kChrUnit, 0)).bytes;
     },
     false,
     false,
     {"ERROR|iNES: Wrong magic: expected NES\\x1a", "ERROR|Cannot load wrong_magic"},
     {"iNES: NTSC", "opened"},
     nullptr},
    // Nothing but the header: every data byte the file lacks reads as zero.
    {"header_only",
     [] { return Image(1, 1).bytes; },
     true,
     true,
     {"SUCCESS|header_only opened", "SUCCESS|16384B PRG_ROM copied", "SUCCESS|8192B CHR_ROM copied",
      "WARNING|iNES: File is 24576 bytes shorter than its header says, the missing bytes are zero"},
     {"ERROR"},
     [](const NES& nes) {
       EXPECT_EQ(nes.header.prg, std::vector<uint8_t>(kPrgUnit, 0));
       EXPECT_EQ(nes.header.chr, std::vector<uint8_t>(kChrUnit, 0));
       EXPECT_EQ(nes.console->PC, 0x0000);  // the reset vector is zero too
     }},
    // "Quorvane!" would otherwise give mapper $51 and PAL (its third letter is odd).
    {"garbage",
     [] { return Garbage(0x10); },
     true,
     true,
     {"ERROR|iNES: Garbage header, please use another ROM, will try to boot", "INFO|iNES: NTSC",
      "INFO|iNES: Mapper 1", "SUCCESS|garbage opened"},
     {"iNES: PAL"},
     [](const NES& nes) {
       EXPECT_EQ(nes.header.mapper, 1);
       EXPECT_EQ(nes.header.pal, 0);
       EXPECT_NE(dynamic_cast<Mapper1*>(nes.console->memory.mapper.get()), nullptr);
     }},
    // Ripper text in bytes 7..15 is ignored (bytes 12..15 are not zero): "DiskDude!" would give
    // mapper $41 (65) and, through byte 9 ('u' is odd), PAL.
    {"diskdude",
     [] { return WithTail(Image(1, 1, 0x10), Text("DiskDude!"), kPrgUnit + kChrUnit); },
     true,
     true,
     {"INFO|iNES: Header bytes 7-15 hold other data (a ripper's text?), read as zero",
      "INFO|iNES: NTSC", "INFO|iNES: Mapper 1", "SUCCESS|diskdude opened"},
     {"Garbage header", "iNES: PAL", "Mapper 65"},
     [](const NES& nes) {
       EXPECT_EQ(nes.header.mapper, 1);
       EXPECT_EQ(nes.header.pal, 0);
       EXPECT_FALSE(nes.header.nes2);
       EXPECT_NE(dynamic_cast<Mapper1*>(nes.console->memory.mapper.get()), nullptr);
     }},
    // Any non-zero byte in 12..15 of an iNES 1.0 header is enough.
    {"dirty_byte15",
     [] {
       return WithTail(Image(1, 1, 0x40, 0x40), {0x40, 0, 1, 0, 0, 0, 0, 0, 0x20},
                       kPrgUnit + kChrUnit);
     },
     true,
     true,
     {"INFO|iNES: Mapper 4", "INFO|iNES: NTSC"},
     {"Mapper 68"},
     [](const NES& nes) { EXPECT_EQ(nes.header.mapper, 4); }},
    // A clean iNES 1.0 header keeps its byte 7 and byte 9.
    {"clean_tail",
     [] {
       return WithTail(Image(1, 1, 0x10), {0x40, 0, 1}, kPrgUnit + kChrUnit);
     },
     true,
     true,
     {"INFO|iNES: Mapper 65", "INFO|iNES: PAL"},
     {"read as zero"},
     nullptr},
    // NES 2.0: byte 9 holds the upper bits of the counts (PRG 0x101 units, CHR 0x102), not the TV
    // system; byte 8's low nibble holds mapper bits 8..11 and its high nibble a submapper.
    {"nes2_sizes",
     [] {
       return WithTail(Image(1, 2, 0x40, 0x08), {0x08, 0x10, 0x11, 0, 0, 0, 0, 0, 0},
                       kPrgUnit + kChrUnit);
     },
     true,
     true,
     {"INFO|iNES: NES 2.0 header", "INFO|iNES: NTSC", "INFO|iNES: Mapper 4",
      "SUCCESS|4210688B PRG_ROM copied", "SUCCESS|2113536B CHR_ROM copied"},
     {"read as zero", "iNES: PAL"},
     [](const NES& nes) {
       EXPECT_TRUE(nes.header.nes2);
       EXPECT_EQ(nes.header.prg_units, 0x101);
       EXPECT_EQ(nes.header.chr_units, 0x102);
       EXPECT_EQ(nes.console->memory.mapper->prg_banks, 0x101);
       EXPECT_EQ(nes.console->memory.mapper->chr_banks, 0x102);
       EXPECT_EQ(nes.header.prg[0], 0x11);
     }},
    // A NES 2.0 header with a timing byte: its non-zero byte 12 does not make it a dirty one.
    {"nes2_pal",
     [] {
       return WithTail(Image(1, 1, 0x11, 0x08), {0x08, 0, 0, 0, 0, 1, 0, 0, 0},
                       kPrgUnit + kChrUnit);
     },
     true,
     true,
     {"INFO|iNES: PAL", "INFO|iNES: Mapper 1", "INFO|iNES: Vertical mirroring"},
     {"read as zero"},
     [](const NES& nes) { EXPECT_EQ(nes.header.pal, 1); }},
    // Mapper numbers past 255 exist only in NES 2.0; none is a board of ours.
    {"nes2_mapper256",
     [] {
       return WithTail(Image(1, 1, 0x00, 0x08), {0x08, 0x01}, kPrgUnit + kChrUnit);
     },
     false,
     true,
     {"INFO|iNES: Mapper 256", "ERROR|Unsupported mapper",
      "ERROR|iNES: Mapper 256 is not one of the boards this program emulates"},
     {"PRG_ROM copied"},
     [](const NES& nes) { EXPECT_EQ(nes.header.mapper, 256); }},
    // The exponent form of a size is refused before anything is built.
    {"nes2_exponent_prg",
     [] {
       return WithTail(Image(1, 1, 0, 0x08), {0x08, 0, 0x0F}, kPrgUnit + kChrUnit);
     },
     false,
     false,
     {"ERROR|iNES: NES 2.0 PRG size in exponent form is not supported",
      "ERROR|Cannot load nes2_exponent_prg"},
     {"opened"},
     nullptr},
    {"nes2_exponent_chr",
     [] {
       return WithTail(Image(1, 1, 0, 0x08), {0x08, 0, 0xF0}, kPrgUnit + kChrUnit);
     },
     false,
     false,
     {"ERROR|iNES: NES 2.0 CHR size in exponent form is not supported"},
     {"opened"},
     nullptr},
    // The trainer is skipped: PRG data starts at file offset 528.
    {"trainer",
     [] {
       std::vector<uint8_t> prg = Filled(kPrgUnit, 0x22);
       prg[0] = 0xA1;
       prg[kPrgUnit - 1] = 0xA2;
       return Image(1, 0, 0x04).Append(Filled(512, 0xEE)).Append(prg).bytes;
     },
     true,
     true,
     {"SUCCESS|trainer opened"},
     {"ERROR", "WARNING"},
     [](const NES& nes) {
       EXPECT_EQ(nes.header.prg.front(), 0xA1);
       EXPECT_EQ(nes.header.prg.back(), 0xA2);
       EXPECT_EQ(nes.console->memory.Read(0x8000, 4), 0xA1);
       EXPECT_EQ(nes.console->memory.Read(0xFFFF, 7), 0xA2);
     }},
    // The board is still created before the missing PRG data is noticed.
    {"no_prg",
     [] { return Image(0, 1).Append(Filled(kChrUnit, 0x33)).bytes; },
     false,
     true,
     {"SUCCESS|no_prg opened", "ERROR|Rom has no PRG ROM, nothing to execute!"},
     {"PRG_ROM copied", "CHR_ROM copied"},
     [](const NES& nes) {
       const Mapper* mapper = nes.console->memory.mapper.get();
       ASSERT_NE(mapper, nullptr);
       EXPECT_EQ(mapper->prg_banks, 0);
       EXPECT_TRUE(mapper->prg.empty());
     }},
    // Without CHR data the pattern memory is CHR RAM: zero, and writable through PPUDATA.
    {"no_chr",
     [] { return Image(2, 0).Append(Filled(2 * kPrgUnit, 0xEA)).bytes; },
     true,
     true,
     {"SUCCESS|32768B PRG_ROM copied"},
     {"CHR_ROM copied", "ERROR", "WARNING"},
     [](const NES& nes) {
       PPU& ppu = nes.console->ppu;
       EXPECT_EQ(nes.console->memory.mapper->chr_banks, 0);
       EXPECT_TRUE(nes.console->memory.mapper->chr.empty());
       EXPECT_FALSE(ppu.chr_rom);
       for (int a = 0; a < 0x2000; ++a) ASSERT_EQ(ppu.vram[a], 0) << a;
       ppu.ignore_writes = false;
       ppu.WriteRegister(6, 0x12);
       ppu.WriteRegister(6, 0x34);
       ppu.WriteRegister(7, 0x5A);
       EXPECT_EQ(ppu.vram[0x1234], 0x5A);
     }},
    {"mapper68",
     [] { return Image(1, 1, 0x41, 0x40).Append(Filled(kPrgUnit + kChrUnit, 0)).bytes; },
     false,
     true,
     {"INFO|iNES: Mapper 68", "ERROR|Unsupported mapper",
      "ERROR|iNES: Mapper 68 is not one of the boards this program emulates"},
     {"PRG_ROM copied"},
     [](const NES& nes) { EXPECT_EQ(nes.console->memory.mapper, nullptr); }},
    {"mapper13",
     [] { return Image(1, 1, 0xD0).Append(Filled(kPrgUnit + kChrUnit, 0)).bytes; },
     false,
     true,
     {"ERROR|Unsupported mapper"},
     {},
     [](const NES& nes) { EXPECT_EQ(nes.console->memory.mapper, nullptr); }},
    {"mapper255",
     [] { return Image(1, 1, 0xF0, 0xF0).Append(Filled(kPrgUnit + kChrUnit, 0)).bytes; },
     false,
     true,
     {"INFO|iNES: Mapper 255", "ERROR|Unsupported mapper"},
     {},
     nullptr},
    // The file ends inside the PRG data: what is there is kept, the rest is zero.
    {"short_prg",
     [] { return Image(2, 1).Append(Filled(20000, 0x44)).bytes; },
     true,
     true,
     {"SUCCESS|32768B PRG_ROM copied", "SUCCESS|8192B CHR_ROM copied",
      "WARNING|iNES: File is 20960 bytes shorter than its header says, the missing bytes are zero"},
     {"ERROR"},
     [](const NES& nes) {
       const std::vector<uint8_t>& prg = nes.console->memory.mapper->prg;
       ASSERT_EQ(prg.size(), 2 * kPrgUnit);
       EXPECT_EQ(prg[19999], 0x44);
       EXPECT_EQ(prg[20000], 0x00);
       EXPECT_EQ(nes.console->ppu.vram[0], 0x00);
     }},
    // The largest counts the header can state, with a file far shorter than that.
    {"largest_counts",
     [] { return Image(255, 255).Append(Filled(100, 0x55)).bytes; },
     true,
     true,
     {"SUCCESS|4177920B PRG_ROM copied", "SUCCESS|2088960B CHR_ROM copied",
      "WARNING|iNES: File is 6266780 bytes shorter than its header says, the missing bytes are "
      "zero"},
     {"ERROR"},
     [](const NES& nes) {
       const Mapper& mapper = *nes.console->memory.mapper;
       EXPECT_EQ(mapper.prg_banks, 255);
       EXPECT_EQ(mapper.chr_banks, 255);
       EXPECT_EQ(mapper.prg.size(), 255 * kPrgUnit);
       EXPECT_EQ(mapper.chr.size(), 255 * kChrUnit);
       EXPECT_EQ(mapper.prg[99], 0x55);
       EXPECT_EQ(mapper.prg[100], 0x00);
     }},
    // A trainer that is announced but cut off counts as missing too; so does all the PRG data.
    {"short_trainer",
     [] { return Image(1, 0, 0x04).Append(Filled(100, 0xEE)).bytes; },
     true,
     true,
     {"WARNING|iNES: File is 16796 bytes shorter than its header says, the missing bytes are zero"},
     {"ERROR"},
     [](const NES& nes) { EXPECT_EQ(nes.header.prg, std::vector<uint8_t>(kPrgUnit, 0)); }},
    // Bytes after the CHR data are ignored, and a file with more than it needs is not short.
    {"trailing_bytes",
     [] { return Image(1, 1).Append(Filled(kPrgUnit + kChrUnit + 777, 0x66)).bytes; },
     true,
     true,
     {"SUCCESS|trailing_bytes opened"},
     {"WARNING", "ERROR"},
     [](const NES& nes) { EXPECT_EQ(nes.header.chr.back(), 0x66); }},
    // Four-screen wins over the vertical bit.
    {"four_screen",
     [] { return Image(1, 1, 0x09).Append(Filled(kPrgUnit + kChrUnit, 0)).bytes; },
     true,
     true,
     {"INFO|iNES: 4 screen mirroring"},
     {"Vertical mirroring"},
     [](const NES& nes) {
       EXPECT_EQ(nes.header.mirroring, FourScreen);
       EXPECT_EQ(nes.console->ppu.mirroring, FourScreen);
     }},
    {"vertical",
     [] { return Image(1, 1, 0x01).Append(Filled(kPrgUnit + kChrUnit, 0)).bytes; },
     true,
     true,
     {"INFO|iNES: Vertical mirroring", "INFO|iNES: NTSC"},
     {},
     [](const NES& nes) { EXPECT_EQ(nes.console->ppu.mirroring, Vertical); }},
    {"pal",
     [] {
       Image image(1, 1);
       image.bytes[9] = 0x03;  // only bit 0 counts
       return image.Append(Filled(kPrgUnit + kChrUnit, 0)).bytes;
     },
     true,
     true,
     {"INFO|iNES: PAL", "INFO|iNES: Horizontal mirroring", "INFO|iNES: Mapper 0"},
     {"iNES: NTSC"},
     [](const NES& nes) {
       EXPECT_EQ(nes.header.pal, 1);
       EXPECT_EQ(nes.console->ppu.mirroring, Horizontal);
     }},
};

class LoaderCaseTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoaderCaseTest, LoadsOrRefusesCleanly) {
  const LoadCase& c = GetParam();
  const fs::path dir = MakeScratchDir(std::string("loader-") + c.name);
  const fs::path path = dir / (std::string(c.name) + ".nes");
  if (c.bytes) {
    Image file(0, 0);
    file.bytes = c.bytes();
    file.Write(path);
  }

  NES nes;
  testlog::LogCapture log;
  EXPECT_EQ(nes.LoadROM(path.string()), c.loaded);
  const std::string text = log.Text();

  if (!c.bytes) {
    EXPECT_EQ(log.Count("ERROR", "iNES: Cannot open " + path.string()), 1) << text;
  }
  for (const std::string& line : c.logLines) {
    const size_t bar = line.find('|');
    EXPECT_EQ(log.Count(line.substr(0, bar), line.substr(bar + 1)), 1) << line << "\n" << text;
  }
  for (const std::string& missing : c.absent) {
    EXPECT_EQ(text.find(missing), std::string::npos) << missing << "\n" << text;
  }
  ASSERT_EQ(nes.console != nullptr, c.newConsole);
  if (c.newConsole) {
    // The console is wired to its own units, whatever became of the load.
    EXPECT_EQ(nes.console->memory.ppuLink, &nes.console->ppu);
    EXPECT_EQ(nes.console->memory.apuLink, &nes.console->apu);
  }
  if (c.check) c.check(nes);

  // The same bytes from memory: the same result, the same header and the same log lines.
  if (!c.bytes) return;
  NES fromMemory;
  testlog::LogCapture memoryLog;
  const std::vector<uint8_t> bytes = c.bytes();
  EXPECT_EQ(fromMemory.LoadROMFromMemory(bytes, c.name), c.loaded);
  EXPECT_EQ(WithoutTimes(memoryLog.Text()), WithoutTimes(text));
  EXPECT_EQ(fromMemory.console != nullptr, c.newConsole);
  EXPECT_EQ(fromMemory.header.prg, nes.header.prg);
  EXPECT_EQ(fromMemory.header.chr, nes.header.chr);
  EXPECT_EQ(fromMemory.header.mapper, nes.header.mapper);
  EXPECT_EQ(fromMemory.header.mirroring, nes.header.mirroring);
  if (c.check) c.check(fromMemory);
}

INSTANTIATE_TEST_SUITE_P(Files, LoaderCaseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A small NROM image whose reset vector points at $8123 and whose first PRG byte marks it.
Image MarkedImage(uint8_t mark, uint8_t prgUnits = 2, uint8_t chrUnits = 1, uint8_t mapperLow = 0,
                  uint8_t mapperHigh = 0) {
  std::vector<uint8_t> prg = inesfile::Prg(prgUnits, 0xEA, 0x8000, 0x8123, 0x8000);
  prg[0] = mark;
  std::vector<uint8_t> chr(kChrUnit * chrUnits, 0);
  for (size_t i = 0; i < chr.size(); ++i) chr[i] = static_cast<uint8_t>(i / kChrUnit + 1);
  return Image(prgUnits, chrUnits, static_cast<uint8_t>(mapperLow << 4),
               static_cast<uint8_t>(mapperHigh << 4))
      .Append(prg)
      .Append(chr);
}

TEST(LoaderTest, BuildsAPowerOnConsoleAndResetsThroughTheBoard) {
  const fs::path path = MakeScratchDir("loader-power-on") / "marked.nes";
  MarkedImage(0x77, 2, 2).Write(path);
  NES nes;
  ASSERT_TRUE(nes.LoadROM(path.string()));
  const CPU_interpreter& cpu = *nes.console;
  EXPECT_EQ(cpu.PC, 0x8123);
  EXPECT_EQ(cpu.SP, 0xFD);
  EXPECT_EQ(cpu.P, 0x24);
  EXPECT_EQ(nes.cpuCycles, NES::kPowerOnCycles);
  EXPECT_EQ(nes.console->memory.Read(0x8000, 4), 0x77);
  // Only the first 8 KB of CHR data reach the pattern memory.
  EXPECT_EQ(cpu.ppu.vram[0x0000], 1);
  EXPECT_EQ(cpu.ppu.vram[0x1FFF], 1);
  EXPECT_EQ(cpu.memory.mapper->chr_banks, 2);
  EXPECT_EQ(cpu.memory.mapper->chr.size(), 2 * kChrUnit);
  EXPECT_EQ(cpu.memory.mapper->prg_banks, 2);
  // CHR data makes the pattern memory read-only for PPUDATA.
  EXPECT_TRUE(cpu.ppu.chr_rom);
}

TEST(LoaderTest, CreatesTheBoardForEachSupportedNumberAndFindsTheInterruptBoards) {
  struct Board {
    uint8_t number;
    std::function<bool(Mapper*)> isClass;
  };
  const Board boards[] = {
      {0, [](Mapper* m) { return dynamic_cast<Mapper0*>(m) != nullptr; }},
      {1, [](Mapper* m) { return dynamic_cast<Mapper1*>(m) != nullptr; }},
      {2, [](Mapper* m) { return dynamic_cast<Mapper2*>(m) != nullptr; }},
      {3, [](Mapper* m) { return dynamic_cast<Mapper3*>(m) != nullptr; }},
      {4, [](Mapper* m) { return dynamic_cast<Mapper4*>(m) != nullptr; }},
      {5, [](Mapper* m) { return dynamic_cast<Mapper5*>(m) != nullptr; }},
      {7, [](Mapper* m) { return dynamic_cast<Mapper7*>(m) != nullptr; }},
      {65, [](Mapper* m) { return dynamic_cast<Mapper65*>(m) != nullptr; }},
      {71, [](Mapper* m) { return dynamic_cast<Mapper71*>(m) != nullptr; }},
      {9, [](Mapper* m) { return typeid(*m) == typeid(Mapper9); }},
      {10, [](Mapper* m) { return dynamic_cast<Mapper10*>(m) != nullptr; }},
      {11, [](Mapper* m) { return dynamic_cast<Mapper11*>(m) != nullptr; }},
      {34, [](Mapper* m) { return dynamic_cast<Mapper34*>(m) != nullptr; }},
      {66, [](Mapper* m) { return dynamic_cast<Mapper66*>(m) != nullptr; }},
      {69, [](Mapper* m) { return dynamic_cast<Mapper69*>(m) != nullptr; }},
      {79, [](Mapper* m) { return dynamic_cast<Mapper79*>(m) != nullptr; }},
      {206, [](Mapper* m) { return dynamic_cast<Mapper206*>(m) != nullptr; }},
      {232, [](Mapper* m) { return dynamic_cast<Mapper232*>(m) != nullptr; }},
      {21, [](Mapper* m) { return dynamic_cast<MapperVrc24*>(m) != nullptr; }},
      {22, [](Mapper* m) { return dynamic_cast<MapperVrc24*>(m) != nullptr; }},
      {23, [](Mapper* m) { return dynamic_cast<MapperVrc24*>(m) != nullptr; }},
      {25, [](Mapper* m) { return dynamic_cast<MapperVrc24*>(m) != nullptr; }},
      {28, [](Mapper* m) { return dynamic_cast<Mapper28*>(m) != nullptr; }},
      {30, [](Mapper* m) { return dynamic_cast<Mapper30*>(m) != nullptr; }},
      {111, [](Mapper* m) { return dynamic_cast<Mapper111*>(m) != nullptr; }},
  };
  const fs::path dir = MakeScratchDir("loader-boards");
  NES nes;  // one NES for all: each load must also drop the previous board's cached pointers
  for (const Board& board : boards) {
    SCOPED_TRACE(static_cast<int>(board.number));
    const fs::path path = dir / ("mapper" + std::to_string(board.number) + ".nes");
    MarkedImage(0x01, 2, 1, board.number & 0x0F, board.number >> 4).Write(path);
    ASSERT_TRUE(nes.LoadROM(path.string()));
    Mapper* mapper = nes.console->memory.mapper.get();
    EXPECT_TRUE(board.isClass(mapper));
    EXPECT_EQ(mapper->ppu, &nes.console->ppu);
    EXPECT_EQ(nes.mapper4, board.number == 4 ? dynamic_cast<Mapper4*>(mapper) : nullptr);
    EXPECT_EQ(nes.mapper65, board.number == 65 ? dynamic_cast<Mapper65*>(mapper) : nullptr);
    // The VRC2 (22) has the VRC4's counter type too, never enabled.
    const bool cycleCounter = board.number == 65 || board.number == 69 || board.number == 21 ||
                              board.number == 22 || board.number == 23 || board.number == 25;
    EXPECT_EQ(nes.cycleIrq, cycleCounter ? dynamic_cast<CycleIrq*>(mapper) : nullptr);
    auto* mmc5 = dynamic_cast<Mapper5*>(mapper);
    bool* pending = board.number == 4 ? &nes.mapper4->irq_pending
                    : cycleCounter    ? &nes.cycleIrq->irq_pending
                    : mmc5 != nullptr ? &mmc5->irq_pending
                                      : nullptr;
    EXPECT_EQ(nes.irqPending, pending);
    // The latch boards and board 5 run dot by dot; the latch boards hear of the fetched tiles,
    // board 5 of the rendering. The boards with registers or memory below $8000 see the bus's
    // writes there.
    const bool latch = board.number == 9 || board.number == 10;
    EXPECT_EQ(nes.latchBoard, latch || board.number == 5);
    EXPECT_EQ(nes.console->ppu.patternLatch != nullptr, latch);
    EXPECT_EQ(nes.console->ppu.renderWatcher, mmc5);
    const bool low = board.number == 34 || board.number == 69 || board.number == 79 ||
                     board.number == 28 || board.number == 111 || board.number == 5;
    EXPECT_EQ(nes.console->memory.lowWrites, low);
    EXPECT_EQ(mapper->cart_ram, nes.console->memory.sram.data());
  }
}

// A NES 2.0 header's submapper (byte 8, upper nibble) picks the VRC board's wiring; an iNES 1.0
// header has none, whatever byte 8 holds, and gets the number's OR decode.
TEST(LoaderTest, TheSubmapperPicksTheVrcWiring) {
  struct Case {
    uint8_t number;
    bool nes2;
    uint8_t byte8;
    uint8_t submapper;
    const char* wiring;
  };
  const Case cases[] = {
      {21, true, 0x20, 2, "VRC4c"},    {21, true, 0x10, 1, "VRC4a"},
      {21, true, 0x00, 0, "VRC4a/c"},  {22, true, 0x00, 0, "VRC2a"},
      {23, true, 0x30, 3, "VRC2b"},    {23, true, 0x20, 2, "VRC4e"},
      {25, true, 0x10, 1, "VRC4b"},    {25, true, 0x60, 6, "VRC4b/d"},
      {25, false, 0x20, 0, "VRC4b/d"}, {23, false, 0x30, 0, "VRC4e/f"},
  };
  const fs::path dir = MakeScratchDir("loader-submapper");
  NES nes;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.number) << ", byte 8 " << int(c.byte8));
    Image image = MarkedImage(0x01, 2, 1, c.number & 0x0F, c.number >> 4);
    if (c.nes2) image.bytes[7] |= 0x08;
    image.bytes[8] = c.byte8;
    image.Write(dir / "vrc.nes");
    ASSERT_TRUE(nes.LoadROM((dir / "vrc.nes").string()));
    EXPECT_EQ(nes.header.mapper, c.number);
    EXPECT_EQ(nes.header.submapper, c.submapper);
    auto* board = dynamic_cast<MapperVrc24*>(nes.console->memory.mapper.get());
    ASSERT_NE(board, nullptr);
    EXPECT_STREQ(board->wiring->name, c.wiring);
  }
}

// Board 30 reads byte 6's mirroring bits its own way (%10 one-screen, %11 four-screen) and its
// battery bit as the self-flashing board; board 111 has four screens whatever the header says.
TEST(LoaderTest, Boards30And111TakeTheirMirroringFromTheBoard) {
  struct Case {
    uint8_t mapper;
    uint8_t bits;  // byte 6 bits 0-3
    Mirroring mirroring;
    bool flash;
  };
  const Case cases[] = {
      {30, 0x00, Horizontal, false},  {30, 0x01, Vertical, false},
      {30, 0x08, SingleLower, false}, {30, 0x09, FourScreen, false},
      {30, 0x0A, SingleLower, true},  {30, 0x03, Vertical, true},
      {111, 0x00, FourScreen, false}, {111, 0x01, FourScreen, false},
  };
  const fs::path dir = MakeScratchDir("loader-header-bits");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mapper) << ", bits " << int(c.bits));
    const fs::path path = dir / "board.nes";
    Image(4, 0, static_cast<uint8_t>((c.mapper & 0x0F) << 4 | c.bits),
          static_cast<uint8_t>(c.mapper & 0xF0))
        .Append(inesfile::Prg(4, 0xEA, 0x8000, 0x8000, 0x8000))
        .Write(path);
    NES nes;
    ASSERT_TRUE(nes.LoadROM(path.string()));
    EXPECT_EQ(nes.console->ppu.mirroring, c.mirroring);
    if (auto* board = dynamic_cast<Mapper30*>(nes.console->memory.mapper.get())) {
      EXPECT_EQ(board->flash, c.flash);
    } else {
      EXPECT_EQ(c.mapper, 111);
    }
  }
}

TEST(LoaderTest, AFileThatFailsTheHeaderCheckLeavesConsoleAndHeaderAlone) {
  const fs::path dir = MakeScratchDir("loader-keep");
  MarkedImage(0x42).Write(dir / "good.nes");
  Image bad(1, 1);
  bad.bytes[0] = 'X';
  bad.Write(dir / "bad.nes");

  NES nes;
  ASSERT_TRUE(nes.LoadROM((dir / "good.nes").string()));
  const CPU_interpreter* before = nes.console.get();
  for (const char* name : {"bad.nes", "absent.nes"}) {
    EXPECT_FALSE(nes.LoadROM((dir / name).string()));
    EXPECT_EQ(nes.console.get(), before);
    EXPECT_EQ(nes.header.prg_units, 2);
    EXPECT_EQ(nes.header.prg[0], 0x42);
  }
}

TEST(LoaderTest, AReplacedConsoleLivesOnForWhoeverStillHoldsIt) {
  const fs::path dir = MakeScratchDir("loader-replace");
  MarkedImage(0x11).Write(dir / "first.nes");
  MarkedImage(0x22, 2, 1, 4).Write(dir / "second.nes");

  NES nes;
  ASSERT_TRUE(nes.LoadROM((dir / "first.nes").string()));
  std::shared_ptr<CPU_interpreter> toolboxView = nes.console;
  toolboxView->memory.ram[0x10] = 0x99;
  ASSERT_TRUE(nes.LoadROM((dir / "second.nes").string()));

  ASSERT_NE(nes.console, toolboxView);
  EXPECT_EQ(toolboxView->memory.Read(0x8000, 4), 0x11);  // the old board is still there
  EXPECT_EQ(toolboxView->memory.ram[0x10], 0x99);
  EXPECT_EQ(nes.console->memory.ram[0x10], 0x00);  // nothing carried over
  EXPECT_EQ(nes.console->memory.Read(0xFFFC, 7), 0x23);
  EXPECT_NE(nes.mapper4, nullptr);
  // An unsupported board after that still replaces the console, and forgets the cached board.
  MarkedImage(0x33, 2, 1, 13).Write(dir / "third.nes");  // mapper 13
  EXPECT_FALSE(nes.LoadROM((dir / "third.nes").string()));
  EXPECT_EQ(nes.mapper4, nullptr);
  EXPECT_EQ(nes.console->memory.mapper, nullptr);
}

// Paths that are not regular files are refused with the open error before anything is read: a
// named pipe with no writer used to block the load for ever (in the open or in the header read),
// and a directory was read as zero bytes and reported as a wrong magic. The line after the open
// error says why.
TEST(LoaderTest, RefusesWhatIsNotARegularFileWithoutWaitingAndSaysWhy) {
  const fs::path dir = MakeScratchDir("loader-not-regular");
  const fs::path pipe = dir / "pipe.nes";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const fs::path folder = dir / "folder.nes";
  fs::create_directory(folder);
  fs::create_symlink(dir / "loop-b.nes", dir / "loop-a.nes");
  fs::create_symlink(dir / "loop-a.nes", dir / "loop-b.nes");
  const fs::path locked = dir / "locked.nes";
  MarkedImage(0x42).Write(locked);
  fs::permissions(locked, fs::perms::none);
  MarkedImage(0x42).Write(dir / "good.nes");

  struct Case {
    fs::path path;
    const char* reason;
  };
  std::vector<Case> cases = {
      {pipe, "not a regular file: a named pipe (FIFO)"},
      {folder, "not a regular file: a directory"},
      {fs::path("/dev/zero"), "not a regular file: a device"},
      {dir / "loop-a.nes", "too many symbolic links (a loop?)"},
      {dir / "absent.nes", "the file does not exist"},
      {dir / "good.nes" / "below.nes", "a part of the path is not a folder"},
  };
  // Root reads a file whatever its permissions say: that case can only be seen by a user.
  if (::geteuid() != 0) cases.push_back({locked, "permission denied"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    NES nes;
    ASSERT_TRUE(nes.LoadROM((dir / "good.nes").string()));
    const CPU_interpreter* before = nes.console.get();
    testlog::LogCapture log;
    EXPECT_FALSE(nes.LoadROM(c.path.string()));
    EXPECT_EQ(log.Count("ERROR", "iNES: Cannot open " + c.path.string()), 1) << log.Text();
    EXPECT_EQ(log.Count("ERROR", std::string("iNES: Reason: ") + c.reason), 1) << log.Text();
    EXPECT_EQ(log.Count("ERROR", "Cannot load " + c.path.stem().string()), 1) << log.Text();
    EXPECT_EQ(log.Text().find("Wrong magic"), std::string::npos);
    EXPECT_EQ(nes.console.get(), before);
    EXPECT_EQ(nes.header.prg[0], 0x42);  // the header read failed: the last one stays
    EXPECT_EQ(INesHeader().Read(c.path.string()), 1);
  }
}

// Only what an iNES file can use is read: a huge file (here a sparse one of 1 GB) costs no more
// than the largest cartridge.
TEST(LoaderTest, ReadsNoMoreThanTheLargestCartridge) {
  const fs::path path = MakeScratchDir("loader-huge") / "huge.nes";
  Image(255, 255).Write(path);
  fs::resize_file(path, uintmax_t{1} << 30);
  testlog::LogCapture log;
  const std::optional<std::vector<uint8_t>> bytes = ReadRomFile(path.string());
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->size(), kINesMaxFileSize);
  EXPECT_EQ((*bytes)[4], 255);
  NES nes;
  EXPECT_TRUE(nes.LoadROM(path.string()));
  EXPECT_EQ(log.Text().find("WARNING"), std::string::npos);  // exactly as long as it needs
}

// A symbolic link to a ROM file is that file.
TEST(LoaderTest, FollowsALinkToARegularFile) {
  const fs::path dir = MakeScratchDir("loader-link");
  MarkedImage(0x42).Write(dir / "good.nes");
  fs::create_symlink(dir / "good.nes", dir / "link.nes");
  NES nes;
  testlog::LogCapture log;
  ASSERT_TRUE(nes.LoadROM((dir / "link.nes").string()));
  EXPECT_EQ(log.Count("SUCCESS", "link opened"), 1);
  EXPECT_EQ(nes.console->memory.Read(0x8000, 4), 0x42);
}

}  // namespace
