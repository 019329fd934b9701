#include "cartridge/INesHeader.h"

#include <algorithm>
#include <cstring>

#include "cartridge/RomFile.h"
#include "foundation/Logger.h"

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kTrainerSize = 512;
constexpr size_t kPrgUnit = 16384;
constexpr size_t kChrUnit = 8192;
constexpr uint8_t kMagic[4] = {0x4E, 0x45, 0x53, 0x1A};
constexpr char kGarbageMark[9] = {'Q', 'u', 'o', 'r', 'v', 'a', 'n', 'e', '!'};

// Copies what the file has of [offset, offset + out.size()) into out; the rest stays as it is.
void CopyFrom(std::span<const uint8_t> bytes, size_t offset, std::span<uint8_t> out) {
  if (out.empty() || offset >= bytes.size()) return;
  const size_t n = std::min(out.size(), bytes.size() - offset);
  std::memcpy(out.data(), bytes.data() + offset, n);
}

}  // namespace

int INesHeader::Read(const std::string& path) {
  const std::optional<std::vector<uint8_t>> bytes = ReadRomFile(path);
  return bytes ? Parse(*bytes) : 1;
}

int INesHeader::Parse(std::span<const uint8_t> file) {
  Logger& log = Logger::Instance();

  // A short file leaves the rest of the header zero, like every other byte it fails to supply.
  uint8_t bytes[kHeaderSize] = {};
  CopyFrom(file, 0, bytes);
  if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
    log.Error("iNES: Wrong magic: expected NES\\x1a");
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
  const size_t prgAt = kHeaderSize + ((flags6 & 0x04) ? kTrainerSize : 0);
  const size_t chrAt = prgAt + kPrgUnit * prg_units;
  const size_t end = chrAt + kChrUnit * chr_units;
  // The load goes on with zeros, but a truncated download must not pass for a working game.
  if (file.size() < end) {
    log.Warning("iNES: File is %zu bytes shorter than its header says, the missing bytes are zero",
                end - file.size());
  }

  // assign() also zeroes what an earlier, longer file left in the vectors' storage.
  prg.assign(kPrgUnit * prg_units, 0);
  chr.assign(kChrUnit * chr_units, 0);
  CopyFrom(file, prgAt, prg);
  CopyFrom(file, chrAt, chr);
  return 0;
}
