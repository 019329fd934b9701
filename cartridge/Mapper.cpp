#include "cartridge/Mapper.h"

#include <cstring>

#include "foundation/Logger.h"
#include "ppu/PPU.h"

namespace {

constexpr uint32_t kPatternMemorySize = 0x2000;

}  // namespace

void Mapper::CopyChr(uint32_t source, uint16_t dest, uint32_t length) {
  if (ppu == nullptr || dest >= kPatternMemorySize || source >= chr.size()) return;
  chr_copied = true;
  if (length > kPatternMemorySize - dest) length = kPatternMemorySize - dest;
  if (length > chr.size() - source) length = static_cast<uint32_t>(chr.size() - source);
  std::memcpy(ppu->vram + dest, chr.data() + source, length);
}

void Mapper::SetMirroring(Mirroring mirroring) {
  if (ppu != nullptr) ppu->mirroring = mirroring;
}

bool Mapper::WriteLow(uint16_t, uint8_t) {
  return false;
}

uint8_t Mapper::ReadLow(uint16_t) {
  return 0;
}

uint8_t Mapper::NoPrg(const char* message) {
  // Every read of the missing PRG data comes here, as often as a program or a view reads.
  Logger::Instance().OncePerFrame(kLogError, "%s", message);
  return 0;
}
