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

  const bool isNes2 = (bytes[7] & 0x0C) == 0x08;
  if (isNes2) {
    log.Info("iNES: NES 2.0 header");
  } else if (bytes[12] != 0 || bytes[13] != 0 || bytes[14] != 0 || bytes[15] != 0) {
    // Many old dumps carry a ripper's text here ("DiskDude!" is the common one); its byte 7
    // would make a board-1 game board 65 and PAL. The rule iNES readers have long used: an
    // iNES 1.0 header whose last four bytes are not all zero has nothing meant in bytes 7-15.
    log.Info("iNES: Header bytes 7-15 hold other data (a ripper's text?), read as zero");
    std::memset(bytes + 7, 0, kHeaderSize - 7);
  }

  // NES 2.0 puts the upper bits of both counts in byte 9; 0xF there means the exponent form
  // (2^E * (2M + 1) bytes), which no cartridge on the boards we build uses.
  const uint8_t prgHigh = isNes2 ? (bytes[9] & 0x0F) : 0;
  const uint8_t chrHigh = isNes2 ? (bytes[9] >> 4) : 0;
  if (prgHigh == 0x0F || chrHigh == 0x0F) {
    log.Error("iNES: NES 2.0 %s size in exponent form is not supported",
              prgHigh == 0x0F ? "PRG" : "CHR");
    return 3;  // like a wrong magic: the header and the running console stay as they were
  }
  nes2 = isNes2;
  prg_units = static_cast<uint16_t>(prgHigh << 8 | bytes[4]);
  chr_units = static_cast<uint16_t>(chrHigh << 8 | bytes[5]);

  // NES 2.0 gives the timing in byte 12: 0 NTSC, 1 PAL, 2 either (run as NTSC), 3 Dendy (a
  // 50 Hz console, paced as PAL). An iNES 1.0 header has its TV flag in byte 9.
  pal = nes2 ? ((bytes[12] & 0x03) == 1 || (bytes[12] & 0x03) == 3) : (bytes[9] & 1);
  log.Info(pal ? "iNES: PAL" : "iNES: NTSC");

  flags6 = bytes[6];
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

  mapper = static_cast<uint16_t>((bytes[7] & 0xF0) | (flags6 >> 4));
  if (nes2) mapper |= static_cast<uint16_t>((bytes[8] & 0x0F) << 8);
  submapper = nes2 ? static_cast<uint8_t>(bytes[8] >> 4) : 0;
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
