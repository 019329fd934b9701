#pragma once

#include <cstdint>
#include <string>

class CPU_interpreter;

// The address spaces the Memory toolbox shows, in the order of its space bar.
enum class MemorySpace : int {
  kCpuBus,     // $0000-$FFFF as the CPU sees it, registers as Memory::Peek gives them
  kCartRam,    // $6000-$7FFF
  kPrgMapped,  // $8000-$FFFF through the board's current banks
  kPrgFile,    // the whole PRG image by offset
  kPpu,        // $0000-$3FFF as PPUDATA reaches it: mirrored nametables, palette aliases
  kPattern,    // $0000-$1FFF of the pattern memory (CHR ROM copies or CHR RAM)
  kOam,        // the 256 sprite bytes
  kPalette,    // the 32 palette bytes as stored (what the Palette toolbox shows)
};
constexpr int kMemorySpaceCount = 8;

struct MemorySpaceInfo {
  const char* name;  // short, for the space bar
  const char* what;  // one line describing it
  uint32_t base;     // the address of offset 0
};
const MemorySpaceInfo& InfoOf(MemorySpace space);

// Reading and writing never go through a register: a read changes nothing in the console, and a
// write lands in the storage behind the address or is refused.
// Bytes in the space now (0 when the console has no such storage, e.g. no PRG).
uint32_t SpaceSize(const CPU_interpreter& console, MemorySpace space);
// The byte at `offset` (below SpaceSize).
uint8_t PeekSpace(const CPU_interpreter& console, MemorySpace space, uint32_t offset);
// Why a byte at `offset` cannot be written ("PRG ROM cannot be written" ...), or "" when it can.
std::string WriteRefusal(const CPU_interpreter& console, MemorySpace space, uint32_t offset);
// Writes the byte at `offset`; returns "" when it landed, else why it was refused (ROM, a
// register area, an offset outside the space).
std::string PokeSpace(CPU_interpreter& console, MemorySpace space, uint32_t offset, uint8_t value);
