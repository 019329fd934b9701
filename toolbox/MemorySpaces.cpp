/*
 * Turns an offset within a named address space into the byte of the console's storage that lies
 * there. Reads either use the bus's Peek or index the arrays directly. Writes first ask
 * WriteRefusal, and PokeSpace then stores without further checks, relying on that answer for both
 * the bounds and the presence of cartridge RAM. Nothing is cached between calls, so sizes and
 * refusals follow the cartridge and mapper present at that moment.
 */
#include "toolbox/MemorySpaces.h"

#include "cartridge/Mapper.h"
#include "cpu/CPU.h"

namespace {

// Indexed by the enumerator's value, so the entries must stay in the order of MemorySpace.
constexpr MemorySpaceInfo kSpaces[kMemorySpaceCount] = {
    {"CPU", "CPU bus $0000-$FFFF (registers show $00)", 0x0000},
    {"Cart RAM", "Cartridge RAM $6000-$7FFF", 0x6000},
    {"PRG", "PRG ROM as mapped at $8000-$FFFF", 0x8000},
    {"PRG file", "Whole PRG ROM by offset", 0x0000},
    {"PPU", "PPU bus $0000-$3FFF (mirrors folded)", 0x0000},
    {"Pattern", "Pattern memory $0000-$1FFF", 0x0000},
    {"OAM", "Sprite memory (OAM), 256 bytes", 0x00},
    {"Palette", "Palette $3F00-$3F1F as stored", 0x3F00},
};

constexpr const char* kPrgRefusal = "PRG ROM cannot be written";
constexpr const char* kChrRefusal = "CHR ROM cannot be written";

// Cartridge RAM counts only at exactly 8 KB, which is what lets the callers index it with offsets
// masked by 0x1FFF.
bool HasCartRam(const CPU_interpreter& console) {
  return console.memory.sram.size() == 0x2000;
}

// The vram byte behind an offset of the PPU, pattern or palette space.
uint16_t VramIndexOf(const CPU_interpreter& console, MemorySpace space, uint32_t offset) {
  // The PPU space goes through VramIndex to fold mirrors, while the palette space bypasses it to
  // reach each of the 32 stored bytes: offset 0x10 is index 0x3F10 itself.
  switch (space) {
    case MemorySpace::kPpu:
      return console.ppu.VramIndex(static_cast<uint16_t>(offset));
    case MemorySpace::kPalette:
      return static_cast<uint16_t>(0x3F00 + (offset & 0x1F));
    default:
      return static_cast<uint16_t>(offset & 0x1FFF);
  }
}

}  // namespace

const MemorySpaceInfo& InfoOf(MemorySpace space) {
  // The mask keeps any value inside the eight entries; it works as a wrap because the count is a
  // power of two.
  return kSpaces[static_cast<int>(space) & 7];
}

uint32_t SpaceSize(const CPU_interpreter& console, MemorySpace space) {
  switch (space) {
    case MemorySpace::kCpuBus:
      return 0x10000;
    case MemorySpace::kCartRam:
      return HasCartRam(console) ? 0x2000 : 0;
    case MemorySpace::kPrgMapped:
      return 0x8000;
    case MemorySpace::kPrgFile: {
      // The mapper may be null, and the space then has size 0, so every offset in it is refused
      // for writing.
      const Mapper* board = console.memory.mapper.get();
      return board != nullptr ? static_cast<uint32_t>(board->prg.size()) : 0;
    }
    case MemorySpace::kPpu:
      return 0x4000;
    case MemorySpace::kPattern:
      return 0x2000;
    case MemorySpace::kOam:
      return 256;
    case MemorySpace::kPalette:
      return 32;
  }
  return 0;
}

uint8_t PeekSpace(const CPU_interpreter& console, MemorySpace space, uint32_t offset) {
  const PPU& ppu = console.ppu;
  switch (space) {
    case MemorySpace::kCpuBus:
      return console.memory.Peek(static_cast<uint16_t>(offset));
    case MemorySpace::kCartRam:
      return HasCartRam(console) ? console.memory.sram[offset & 0x1FFF] : 0;
    case MemorySpace::kPrgMapped:
      // The offset wraps within 32 KB before the base is added: 0x8001 reads $8001 again, not an
      // address past the bus.
      return console.memory.Peek(static_cast<uint16_t>(0x8000 + (offset & 0x7FFF)));
    case MemorySpace::kPrgFile: {
      const Mapper* board = console.memory.mapper.get();
      return board != nullptr && offset < board->prg.size() ? board->prg[offset] : 0;
    }
    case MemorySpace::kOam:
      return ppu.oam[offset & 0xFF];
    case MemorySpace::kPpu:
    case MemorySpace::kPattern:
    case MemorySpace::kPalette:
      return ppu.vram[VramIndexOf(console, space, offset)];
  }
  return 0;
}

std::string WriteRefusal(const CPU_interpreter& console, MemorySpace space, uint32_t offset) {
  // Tested before the size, which is 0 in this case and would otherwise give the vaguer "No byte
  // there".
  if (space == MemorySpace::kCartRam && !HasCartRam(console)) return "No cartridge RAM";
  if (offset >= SpaceSize(console, space)) return "No byte there";
  switch (space) {
    case MemorySpace::kCpuBus:
      if (offset >= 0x2000 && offset < 0x6000)
        return "Registers at $2000-$5FFF cannot be written here";
      if (offset >= 0x8000) return kPrgRefusal;
      // Cartridge RAM seen on the bus follows the rules of its own space: $6010 is asked again as
      // offset 0x10. The test for $8000 and up must come first, since those addresses also pass
      // this one.
      if (offset >= 0x6000) return WriteRefusal(console, MemorySpace::kCartRam, offset - 0x6000);
      return "";
    case MemorySpace::kPrgMapped:
    case MemorySpace::kPrgFile:
      return kPrgRefusal;
    case MemorySpace::kPpu:
    case MemorySpace::kPattern:
      // The folded index decides, not the offset. With chr_rom set, indices below 0x2000 are
      // refused, while nametable and palette bytes stay writable.
      return VramIndexOf(console, space, offset) < 0x2000 && console.ppu.chr_rom ? kChrRefusal : "";
    default:
      return "";
  }
}

std::string PokeSpace(CPU_interpreter& console, MemorySpace space, uint32_t offset, uint8_t value) {
  std::string refusal = WriteRefusal(console, space, offset);
  if (!refusal.empty()) return refusal;
  // Straight into the storage behind the address: a write through the bus or PPUDATA could reach
  // a register, a board or the PPU's address.
  switch (space) {
    case MemorySpace::kCpuBus:
      if (offset < 0x2000) {
        // The 2 KB of work RAM repeats up to $1FFF, so $1234 lands in byte 0x234.
        console.memory.ram[offset & 0x07FF] = value;
      } else {
        // After the refusals, only $6000-$7FFF gets here: $6123 becomes byte 0x123.
        console.memory.sram[offset & 0x1FFF] = value;
      }
      break;
    case MemorySpace::kCartRam:
      // No mask is needed here or for OAM, because WriteRefusal has already turned away offsets
      // past the end.
      console.memory.sram[offset] = value;
      break;
    case MemorySpace::kOam:
      console.ppu.oam[offset] = value;
      break;
    default:  // PPU, pattern memory and palette: vram
      console.ppu.vram[VramIndexOf(console, space, offset)] = value;
      break;
  }
  return "";
}
