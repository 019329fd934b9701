#include "cartridge/INesHeader.h"

#include <cstdio>
#include <cstring>

#include "foundation/Logger.h"

namespace {

constexpr size_t kHeaderSize = 16;
constexpr long kTrainerSize = 512;
constexpr size_t kPrgUnit = 16384;
constexpr size_t kChrUnit = 8192;
constexpr uint8_t kMagic[4] = {0x4E, 0x45, 0x53, 0x1A};
constexpr char kGarbageMark[9] = {'Q', 'u', 'o', 'r', 'v', 'a', 'n', 'e', '!'};

}  // namespace

int INesHeader::Read(const std::string& path) {
  Logger& log = Logger::Instance();
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    log.Error("iNES: Cannot open %s", path.c_str());
    return 1;
  }

  // A short file leaves the rest of the header zero, like every other byte it fails to supply.
  uint8_t bytes[kHeaderSize] = {};
  if (std::fread(bytes, 1, kHeaderSize, file) != kHeaderSize) std::clearerr(file);
  if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
    log.Error("iNES: Wrong magic: expected NES\\x1a");
    std::fclose(file);
    return 2;
  }
  if (std::memcmp(bytes + 7, kGarbageMark, sizeof kGarbageMark) == 0) {
    log.Error("iNES: Garbage header, please use another ROM, will try to boot");
    std::memset(bytes + 7, 0, sizeof kGarbageMark);
  }

  prg_units = bytes[4];
  chr_units = bytes[5];

  pal = bytes[9] & 1;
  log.Info(pal ? "iNES: PAL" : "iNES: NTSC");

  const uint8_t flags6 = bytes[6];
  if (flags6 & 0x08) {
    mirroring = FourScreen;
    log.Info("iNES: 4 screen mirroring");
  } else if (flags6 & 0x01) {
    mirroring = Vertical;
    log.Info("iNES: Vertical mirroring");
  } else {
    mirroring = Horizontal;
    log.Info("iNES: Horizontal mirroring");
  }

  mapper = static_cast<uint8_t>((bytes[7] & 0xF0) | (flags6 >> 4));
  log.Info("iNES: Mapper %d", mapper);

  // The trainer is skipped, never read; a file that ends inside it simply supplies no data.
  if (flags6 & 0x04) std::fseek(file, kTrainerSize, SEEK_CUR);

  // assign() also zeroes what an earlier, longer file left in the vectors' storage.
  prg.assign(kPrgUnit * prg_units, 0);
  chr.assign(kChrUnit * chr_units, 0);
  if (prg_units != 0) std::fread(prg.data(), 1, prg.size(), file);
  if (chr_units != 0) std::fread(chr.data(), 1, chr.size(), file);

  std::fclose(file);
  return 0;
}
