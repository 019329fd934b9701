/*
 * Runs a two-step register interface: one write stores a command number, and later parameter
 * writes act on it until it changes. Bank commands remap or copy memory at once. The $6000 window
 * is a shared buffer whose RAM contents are swapped out while something else is shown. Interrupt
 * commands bring the counter up to date, change it, then restart its timekeeping, in that order.
 */
#include "cartridge/Mapper69.h"

#include <cstring>

#include "foundation/StringUtils.h"

Mapper69::Mapper69(PPU* ppu) : Mapper8kPrg(ppu, "Mapper69: No PRG rom loaded") {
  low_writes = true;
}

void Mapper69::PrgBanks(uint32_t (&banks)[4]) const {
  const uint32_t n = PrgUnits() * 2;  // 8 KB banks
  for (uint32_t slot = 0; slot < 3; ++slot) banks[slot] = prg_regs[slot] % n;
  banks[3] = n - 1;
}

void Mapper69::MapPrg() {
  Mapper8kPrg::MapPrg();
  ShowLow();
}

// The console's cartridge RAM is the $6000 window the bus reads without asking the board; while
// the window shows ROM (or nothing) the RAM's bytes wait here and writes to the window are
// dropped.
void Mapper69::ShowLow() {
  // The PRG check also keeps the bank modulo below from dividing by zero.
  if (cart_ram == nullptr || prg_banks <= 0) return;
  // Bit 6 decides first: 0x05 shows ROM bank 5, 0xC0 the RAM, and 0x40 neither.
  const Low wanted = (low_reg & 0x40) ? ((low_reg & 0x80) ? Low::Ram : Low::Off) : Low::Rom;
  // Saves only on leaving RAM; at other times the window holds ROM or zeros, which would overwrite
  // the saved bytes. As shown_ starts as Ram, the first switch keeps what the window already held.
  if (shown_ == Low::Ram && wanted != Low::Ram) std::memcpy(savedRam_.data(), cart_ram, 8192);
  if (wanted == Low::Ram) {
    // Restoring while RAM is already shown would undo the CPU's writes since the last save.
    if (shown_ != Low::Ram) std::memcpy(cart_ram, savedRam_.data(), 8192);
  } else if (wanted == Low::Rom) {
    const uint32_t bank = (low_reg & 0x3Fu) % (PrgUnits() * 2);
    std::memcpy(cart_ram, prg.data() + bank * 8192u, 8192);
  } else {
    std::memset(cart_ram, 0, 8192);  // open bus is not modelled
  }
  shown_ = wanted;
}

bool Mapper69::WriteLow(uint16_t address, uint8_t) {
  return address >= 0x6000 && shown_ != Low::Ram;
}

void Mapper69::SyncCounter() {
  // With requests on, irq_counter is already current and is left alone. Otherwise the elapsed
  // cycles come off modulo 65536: 5 less 10 cycles gives 0xFFFB.
  if (counting && !irq_on) irq_counter = static_cast<uint16_t>(irq_counter - (Now() - countedTo_));
}

void Mapper69::ResumeCounter() {
  // The scheduler counts only while requests can come of it; otherwise the clock keeps track.
  irq_enabled = counting && irq_on;
  // Must follow each SyncCounter, or the same cycles would be subtracted again next time.
  countedTo_ = Now();
}

void Mapper69::Write(uint16_t offset, uint8_t value) {
  if (offset < 0x2000) {
    command = value & 0x0F;
    return;
  }
  if (offset >= 0x4000) return;  // the sound chip's registers
  if (command < 8) {
    if (chr_banks <= 0) return;
    chr_regs[command] = static_cast<uint8_t>(value % (ChrUnits() * 8));
    CopyChr1k(chr_regs);
    return;
  }
  switch (command) {
    case 8:
      low_reg = value;
      ShowLow();
      return;
    case 9:
    case 10:
    case 11:
      prg_regs[command - 9] = value & 0x3F;
      MapPrg();
      return;
    case 12: {
      static constexpr Mirroring kMirroring[4] = {Vertical, Horizontal, SingleLower, SingleUpper};
      SetMirroring(kMirroring[value & 3]);
      return;
    }
    default:
      break;
  }
  // Comes before the flags change, because it needs the old ones to tell who was counting, and
  // before a byte is replaced, because the other byte must be current.
  SyncCounter();
  if (command == 13) {
    irq_on = (value & 1) != 0;
    counting = (value & 0x80) != 0;
    irq_pending = false;  // any write of the control acknowledges
  } else if (command == 14) {
    irq_counter = static_cast<uint16_t>((irq_counter & 0xFF00) | value);
  } else {
    irq_counter = static_cast<uint16_t>((irq_counter & 0x00FF) | (value << 8));
  }
  ResumeCounter();
}

// Leaves irq_counter and countedTo_ untouched, so looking at the registers does not disturb the
// count.
uint16_t Mapper69::CounterNow() const {
  if (!counting || irq_on) return irq_counter;
  return static_cast<uint16_t>(irq_counter - (Now() - countedTo_));
}

void Mapper69::DescribeRegisters(ChipRows& rows) const {
  static constexpr const char* kCommands[16] = {
      "CHR $0000", "CHR $0400",   "CHR $0800",    "CHR $0C00",   "CHR $1000", "CHR $1400",
      "CHR $1800", "CHR $1C00",   "$6000 window", "PRG $8000",   "PRG $A000", "PRG $C000",
      "mirroring", "IRQ control", "counter low",  "counter high"};
  rows.push_back({"board", "69 FME-7"});
  rows.push_back({"command", FormatString("%X, %s", static_cast<unsigned>(command & 15),
                                          kCommands[command & 15])});
  rows.push_back({"CHR regs", chiprow::Banks(std::vector<int32_t>(chr_regs, chr_regs + 8))});
  rows.push_back({"PRG regs", chiprow::Banks({prg_regs[0], prg_regs[1], prg_regs[2]})});
  std::string low = FormatString("ROM bank %02X", static_cast<unsigned>(low_reg & 0x3F));
  if (low_reg & 0x40) low = (low_reg & 0x80) ? "RAM" : "RAM, disabled";
  rows.push_back({"$6000 window", chiprow::Hex2(low_reg) + ", " + low});
  DescribePrg(rows);
  DescribeChr(rows, 1, std::vector<int32_t>(chr_regs, chr_regs + 8));
  DescribeMirroring(rows);
  const uint16_t counter = CounterNow();
  rows.push_back({"IRQ counter", FormatString("%s (%u cycles)", chiprow::Hex4(counter).c_str(),
                                              static_cast<unsigned>(counter))});
  rows.push_back({"IRQ counting", chiprow::OnOff(counting)});
  rows.push_back({"IRQ enabled", chiprow::OnOff(irq_on)});
  rows.push_back({"IRQ pending", chiprow::SetClear(irq_pending)});
}
