#include <cstring>
#include <memory>
#include <optional>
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
#include "cartridge/RomFile.h"
#include "console/NES.h"
#include "foundation/Logger.h"
#include "foundation/StringUtils.h"

namespace {

constexpr size_t kPrgUnit = 16384;
constexpr size_t kChrUnit = 8192;
constexpr size_t kPatternMemory = 8192;

// The board for the header's mapper number (and, for the boards wired in several ways, its NES
// 2.0 submapper); empty for the numbers we do not build.
std::unique_ptr<Mapper> CreateMapper(const INesHeader& header, PPU* ppu) {
  switch (header.mapper) {
    case 0:
      return std::make_unique<Mapper0>(ppu);
    case 1:
      return std::make_unique<Mapper1>(ppu);
    case 2:
      return std::make_unique<Mapper2>(ppu);
    case 3:
      return std::make_unique<Mapper3>(ppu);
    case 4:
      return std::make_unique<Mapper4>(ppu);
    case 5:
      return std::make_unique<Mapper5>(ppu);
    case 7:
      return std::make_unique<Mapper7>(ppu);
    case 9:
      return std::make_unique<Mapper9>(ppu);
    case 10:
      return std::make_unique<Mapper10>(ppu);
    case 11:
      return std::make_unique<Mapper11>(ppu);
    case 21:
    case 22:
    case 23:
    case 25:
      return std::make_unique<MapperVrc24>(ppu, VrcWiringFor(header.mapper, header.submapper));
    case 28:
      return std::make_unique<Mapper28>(ppu);
    case 30:
      // The board reads the header's mirroring and battery bits its own way.
      return std::make_unique<Mapper30>(ppu, header.flags6);
    case 34:
      return std::make_unique<Mapper34>(ppu);
    case 65:
      return std::make_unique<Mapper65>(ppu);
    case 66:
      return std::make_unique<Mapper66>(ppu);
    case 69:
      return std::make_unique<Mapper69>(ppu);
    case 71:
      return std::make_unique<Mapper71>(ppu);
    case 79:
      return std::make_unique<Mapper79>(ppu);
    case 111:
      return std::make_unique<Mapper111>(ppu);
    case 206:
      return std::make_unique<Mapper206>(ppu);
    case 232:
      return std::make_unique<Mapper232>(ppu);
    default:
      return nullptr;
  }
}

}  // namespace

bool NES::LoadROM(const std::string& path) {
  const std::optional<std::vector<uint8_t>> bytes = ReadRomFile(path);
  if (!bytes) {
    Logger::Instance().Error("Cannot load %s", FileBaseName(path).c_str());
    return false;
  }
  return LoadROMFromMemory(*bytes, FileBaseName(path));
}

bool NES::LoadROMFromMemory(std::span<const uint8_t> bytes, const std::string& name) {
  Logger& log = Logger::Instance();

  // A file that fails the header check leaves both the running console and the header alone.
  if (header.Parse(bytes) != 0) {
    log.Error("Cannot load %s", name.c_str());
    return false;
  }
  log.Success("%s opened", name.c_str());

  // From here on the new console replaces the old one even if the load fails later, so the host
  // never runs a console that belongs to a different file than `header`. Toolboxes that still
  // hold the old console keep it alive through their shared pointers.
  console = std::make_shared<CPU_interpreter>();
  frame = FrameProgress{};
  framesRun = 0;
  mapper4 = nullptr;
  mapper65 = nullptr;
  cycleIrq = nullptr;
  irqPending = nullptr;
  latchBoard = false;
  cpuCycles = 0;
  CPU_interpreter& cpu = *console;

  cpu.memory.ppuLink = &cpu.ppu;
  cpu.memory.apuLink = &cpu.apu;
  cpu.ppu.mirroring = header.mirroring;

  std::unique_ptr<Mapper> board = CreateMapper(header, &cpu.ppu);
  if (board == nullptr) {
    log.Error("Unsupported mapper");
    log.Error("iNES: Mapper %d is not one of the boards this program emulates", header.mapper);
    return false;
  }
  // The scheduler's interrupt hooks look at these instead of testing the board's type per dot.
  mapper4 = dynamic_cast<Mapper4*>(board.get());
  mapper65 = dynamic_cast<Mapper65*>(board.get());
  cycleIrq = dynamic_cast<CycleIrq*>(board.get());
  if (mapper4 != nullptr) irqPending = &mapper4->irq_pending;
  if (cycleIrq != nullptr) irqPending = &cycleIrq->irq_pending;
  if (auto* fme7 = dynamic_cast<Mapper69*>(board.get())) fme7->clock = &cpuCycles;
  cpu.ppu.patternLatch = dynamic_cast<PatternLatch*>(board.get());
  latchBoard = cpu.ppu.patternLatch != nullptr;
  // Board 5 follows the rendering dot by dot like the latch boards; it tells the PPU of itself
  // once its data is in place (MapPrg).
  if (auto* mmc5 = dynamic_cast<Mapper5*>(board.get())) {
    irqPending = &mmc5->irq_pending;
    latchBoard = true;
  }
  // Boards with registers or memory below $8000 see those writes; the others cost the bus nothing.
  cpu.memory.lowWrites = board->low_writes;
  // Only board 4's interrupt registers ($C000-$FFFF) feed the scheduler's next event; the cycle
  // counters of boards 65, 69 and the VRC4 are counted per instruction instead.
  cpu.memory.eventWritesFrom = mapper4 != nullptr ? 0xC000 : 0x10000;
  board->cart_ram = cpu.memory.sram.data();
  cpu.memory.mapper = std::move(board);
  Mapper& mapper = *cpu.memory.mapper;

  if (header.prg_units == 0) {
    log.Error("Rom has no PRG ROM, nothing to execute!");
    return false;
  }
  mapper.prg = header.prg;
  mapper.prg_banks = static_cast<int32_t>(mapper.prg.size() / kPrgUnit);
  log.Success("%zuB PRG_ROM copied", kPrgUnit * header.prg_units);
  mapper.MapPrg();

  if (header.chr_units != 0) {
    mapper.chr = header.chr;
    mapper.chr_banks = static_cast<int32_t>(mapper.chr.size() / kChrUnit);
    std::memcpy(cpu.ppu.vram, mapper.chr.data(), kPatternMemory);
    cpu.ppu.chr_rom = true;
    log.Success("%zuB CHR_ROM copied", kChrUnit * header.chr_units);
  }

  // The reset vector is fetched through the board, so it comes last.
  cpu.Reset();
  cpuCycles = kPowerOnCycles;
  return true;
}
