#include "console/Memory.h"

#include <cstring>

#include "cartridge/Mapper.h"
#include "console/FrameEvents.h"
#include "console/MemoryInline.h"

Memory::Memory() : sram(8192, 0) {
  std::memset(ram, 0, sizeof ram);
  std::memset(ramLock, 0, sizeof ramLock);
  // The power-on pattern some games read before they ever write these bytes.
  ram[0x0008] = 0xF7;
  ram[0x0009] = 0xEF;
  ram[0x000A] = 0xDF;
  ram[0x000F] = 0xBF;
}

Memory::~Memory() = default;

uint8_t Memory::Read(uint16_t address, uint8_t region) {
  return BusRead(*this, address, region);
}

uint8_t Memory::Peek(uint16_t address) const {
  switch (address >> 13) {
    case 0:
      return ram[address & 0x07FF];
    case 3:
      return sram.size() == 0x2000 ? sram[address & 0x1FFF] : kPeekPlaceholder;
    case 1:
    case 2:
      return kPeekPlaceholder;
    default: {
      Mapper* board = mapper.get();
      if (board == nullptr || board->prg_banks <= 0) return kPeekPlaceholder;
      const uint8_t* page = board->prgPages[(address >> 13) & 3];
      return page != nullptr ? page[address & 0x1FFF] : board->Read(address & 0x7FFF);
    }
  }
}

void Memory::Write(uint16_t address, uint8_t value) {
  BusWrite(*this, address, value);
}

namespace {

// No strobe level: a $4016 write restarts the sequence at A (bit 7), and every read moves one
// button on. Past Right the port reads 0 until the next write.
uint8_t ShiftOut(uint8_t pad, uint8_t& shift) {
  const uint8_t position = shift;
  shift = static_cast<uint8_t>(shift - 1);
  return position <= 7 ? (pad >> position) & 1 : 0;
}

}  // namespace

uint8_t Memory::ReadController() {
  return ShiftOut(controller, controllerShift);
}

uint8_t Memory::ReadController2() {
  return ShiftOut(controller2, controller2Shift);
}

void Memory::WriteIO(uint16_t address, uint8_t value) {
  if (address == 0x4014) {
    PayPPUDebt(*this);
    SpriteDMA(value);
    statusQuiet = 0;
  } else if (address == 0x4016) {
    // Both pads latch; the written value is not examined.
    controllerShift = 7;
    controller2Shift = 7;
  } else if (address <= 0x4017) {
    if (apuLink != nullptr) apuLink->WriteRegister(address, value);
  } else if (address >= 0x4020 && lowWrites) {
    WriteBoardLow(address, value);
  }
  // Otherwise nothing answers.
}

bool Memory::WriteBoardLow(uint16_t address, uint8_t value) {
  // Such a write can switch pattern memory: the PPU catches up first, as for $8000-$FFFF.
  PayPPUDebt(*this);
  runBudget = 0;  // as for $8000-$FFFF, the board may map other pages
  return mapper != nullptr && mapper->WriteLow(address, value);
}

uint8_t Memory::ReadPad2OrBoard(uint16_t address) {
  if (address == 0x4017) return ReadController2();
  if (address < 0x5000) return 0;
  // The board's status can follow the rendering: the PPU catches up first.
  PayPPUDebt(*this);
  return mapper != nullptr ? mapper->ReadLow(address) : 0;
}

void Memory::SyncPPU() {
  // The debt never reaches an event (the scheduler pays it in full before one), so these dots
  // raise no interrupt and never end the frame: the PPU alone runs them.
  const int32_t dots = static_cast<int32_t>(ppuDebt * 3);
  ppuDebt = 0;
  dotsToEvent -= dots;
  statusQuiet = statusQuiet > dots ? statusQuiet - dots : 0;
  if (ppuLink != nullptr) ppuLink->Run(static_cast<uint32_t>(dots));
}

void Memory::SpriteDMA(uint8_t page) {
  if (ppuLink == nullptr) return;
  PPU& ppu = *ppuLink;
  uint8_t destination = ppu.oam_addr;  // a copy: the DMA leaves oam_addr where it was
  const uint16_t source = static_cast<uint16_t>(page << 8);
  if (page < 8) {
    // Work RAM itself, copied directly as the console does.
    for (int k = 0; k < 256; ++k) ppu.oam[destination++] = ram[source + k];
    return;
  }
  // Pages $08 and above lie past the 2 KB of work RAM; they are copied through the bus, so the
  // RAM mirrors, cartridge RAM and the cartridge's PRG arrive as the CPU would see them and
  // nothing is read outside valid memory. Register pages are read through their registers too.
  const uint8_t region = page >> 5;
  for (int k = 0; k < 256; ++k) {
    ppu.oam[destination++] = BusRead(*this, static_cast<uint16_t>(source + k), region);
  }
}

uint8_t Memory::ReadNoted(uint16_t address, uint8_t region) {
  // The plain path does the access; the recorder is away meanwhile so that it is not taken again.
  FrameEvents* const recorder = events;
  events = nullptr;
  const uint8_t value = BusRead(*this, address, region);
  events = recorder;
  if (region == 1) {
    recorder->Access(EventKind::kPpuRead, address, value);
  } else if (address == 0x4016 || address == 0x4017) {
    recorder->Access(EventKind::kPadRead, address, value);
  }
  return value;
}

void Memory::WriteNoted(uint16_t address, uint8_t value) {
  FrameEvents* const recorder = events;
  events = nullptr;
  BusWrite(*this, address, value);
  events = recorder;
  if (address < 0x2000) return;
  EventKind kind = EventKind::kBoardWrite;
  if (address < 0x4000) {
    kind = EventKind::kPpuWrite;
  } else if (address == 0x4014) {
    kind = EventKind::kSpriteDma;
  } else if (address <= 0x4017) {
    kind = EventKind::kApuWrite;
  } else if (address < 0x4020 || mapper == nullptr || !mapper->DecodesWrite(address)) {
    return;  // nothing there, cartridge RAM, or a board without registers
  }
  recorder->Access(kind, address, value);
}
