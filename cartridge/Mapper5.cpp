#include "cartridge/Mapper5.h"

#include <cstring>

Mapper5::Mapper5(PPU* ppu) : Mapper(ppu) {
  prg_bank_size = 8192;
  low_writes = true;
}

Mapper5::Slot Mapper5::SlotOf(uint32_t slot) const {
  slot &= 3;
  uint8_t reg = prg_regs[4];  // $5117: always ROM
  uint32_t bank = 0;
  bool ram = false;
  switch (prg_mode & 3) {
    case 0:  // 32 KB from $5117
      bank = (reg & 0x7Cu) + slot;
      break;
    case 1:  // 16 KB from $5115 and $5117
      if (slot < 2) {
        reg = prg_regs[2];
        ram = (reg & 0x80) == 0;
      }
      bank = (reg & 0x7Eu) + (slot & 1);
      break;
    case 2:  // 16 KB from $5115, 8 KB from $5116 and $5117
      if (slot < 2) {
        reg = prg_regs[2];
        ram = (reg & 0x80) == 0;
        bank = (reg & 0x7Eu) + slot;
        break;
      }
      if (slot == 2) {
        reg = prg_regs[3];
        ram = (reg & 0x80) == 0;
      }
      bank = reg & 0x7Fu;
      break;
    default:  // 8 KB each from $5114-$5117
      if (slot < 3) {
        reg = prg_regs[1 + slot];
        ram = (reg & 0x80) == 0;
      }
      bank = reg & 0x7Fu;
      break;
  }
  // 64 KB of RAM in eight banks; ROM bank numbers wrap at the image's size.
  if (ram) return {true, bank & 7u};
  const uint32_t n = PrgUnits() * 2;
  return {false, n > 0 ? bank % n : 0};
}

uint8_t Mapper5::Read(uint16_t offset) {
  const Slot slot = SlotOf(offset >> 13);
  const uint32_t index = slot.bank * 8192u + (offset & 0x1FFFu);
  if (slot.ram) return prg_ram[index];
  if (prg_banks <= 0) return NoPrg("Mapper5: No PRG rom loaded");
  return PrgAt(index);
}

void Mapper5::MapPrg() {
  for (uint32_t page = 0; page < 4; ++page) {
    const Slot slot = SlotOf(page);
    if (slot.ram) {
      prgPages[page] = prg_ram.data() + slot.bank * 8192u;
    } else if (prg_banks > 0) {
      MapPrgPage(page, slot.bank * 8192u);
    } else {
      prgPages[page] = nullptr;
    }
  }
  if (!loaded_) {
    // The loader's first call: the data is in place, the PPU's memory can show the board.
    loaded_ = true;
    if (ppu != nullptr) {
      nametable_map = ppu->mirroring == Vertical ? 0x44 : 0x50;
      ppu->mirroring = FourScreen;
      ppu->renderWatcher = this;
    }
    ShowLowBank();
    ShowNametables();
    CopyChrSets();
  }
}

void Mapper5::Write(uint16_t offset, uint8_t value) {
  const Slot slot = SlotOf(offset >> 13);
  if (!slot.ram || !RamWritable()) return;
  const uint32_t within = offset & 0x1FFFu;
  prg_ram[slot.bank * 8192u + within] = value;
  // The same bank may be the one at $6000 too.
  if (slot.bank == LowBank() && cart_ram != nullptr) cart_ram[within] = value;
}

// The console's cartridge RAM is the $6000 window the bus reads without asking the board; it
// always holds a copy of the selected RAM bank, and writes through it reach the bank too.
void Mapper5::ShowLowBank() {
  if (cart_ram != nullptr) std::memcpy(cart_ram, prg_ram.data() + LowBank() * 8192u, 8192);
}

bool Mapper5::WriteLow(uint16_t address, uint8_t value) {
  if (address >= 0x6000) {
    if (!RamWritable()) return true;
    prg_ram[LowBank() * 8192u + (address & 0x1FFFu)] = value;
    return false;
  }
  if (address >= 0x5C00) {
    WriteExram(address & 0x3FF, value);
  } else if (address >= 0x5100 && address <= 0x5206) {
    WriteRegister(address, value);
  }
  return false;  // the sound registers ($5000-$5015) and the rest: nothing
}

void Mapper5::WriteExram(uint16_t offset, uint8_t value) {
  // Modes 0 and 1 lend ExRAM to the PPU: the CPU can write it only while a frame is being
  // drawn, and a write at other times stores 0. Mode 3 is read-only.
  if (exram_mode == 3) return;
  if (exram_mode < 2 && !in_frame) value = 0;
  exram[offset] = value;
  ShowNametableByte(offset);
}

void Mapper5::WriteRegister(uint16_t address, uint8_t value) {
  if (address >= 0x5120 && address <= 0x512B) {
    chr_regs[address - 0x5120] = static_cast<uint16_t>(value | (chr_upper << 8));
    last_set_b = address >= 0x5128;
    CopyChrSets();
    return;
  }
  if (address >= 0x5113 && address <= 0x5117) {
    prg_regs[address - 0x5113] = value;
    if (address == 0x5113) ShowLowBank();
    MapPrg();
    return;
  }
  switch (address) {
    case 0x5100:
      prg_mode = value & 3;
      MapPrg();
      return;
    case 0x5101:
      chr_mode = value & 3;
      CopyChrSets();
      return;
    case 0x5102:
    case 0x5103:
      ram_protect[address - 0x5102] = value & 3;
      return;
    case 0x5104:
      exram_mode = value & 3;
      ShowSource(2);
      return;
    case 0x5105:
      nametable_map = value;
      ShowNametables();
      return;
    case 0x5106:
      fill_tile = value;
      ShowSource(3);
      return;
    case 0x5107:
      fill_colour = value & 3;
      ShowSource(3);
      return;
    case 0x5130:
      chr_upper = value & 3;
      return;
    case 0x5203:
      irq_compare = value;
      return;
    case 0x5204:
      irq_enabled = (value & 0x80) != 0;
      irq_pending = irq_enabled && irq_status;  // the line follows status and enable
      return;
    case 0x5205:
      multiplicand = value;
      return;
    case 0x5206:
      multiplier = value;
      return;
    default:
      return;  // the vertical split ($5200-$5202) is not emulated
  }
}

uint8_t Mapper5::ReadLow(uint16_t address) {
  if (address >= 0x5C00) {
    // Modes 2 and 3 let the CPU read ExRAM; in modes 0 and 1 the bus is open (read as 0 here).
    return exram_mode >= 2 ? exram[address & 0x3FF] : 0;
  }
  switch (address) {
    case 0x5204:
      return ReadStatus();
    case 0x5205:
      return static_cast<uint8_t>(multiplicand * multiplier);
    case 0x5206:
      return static_cast<uint8_t>((multiplicand * multiplier) >> 8);
    default:
      return 0;
  }
}

uint8_t Mapper5::ReadStatus() {
  const uint8_t value = static_cast<uint8_t>((irq_status ? 0x80 : 0) | (in_frame ? 0x40 : 0));
  irq_status = false;  // the read acknowledges
  irq_pending = false;
  return value;
}

bool Mapper5::DecodesWrite(uint16_t address) const {
  return address >= 0x5000 && address < 0x6000;
}
