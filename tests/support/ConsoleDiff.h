/*
 * Walks two consoles in a fixed order and keeps a description of the first mismatch alone. The
 * Compare functions pass one Diff along, and once its text is filled the later Field and Bytes
 * calls do nothing, so the order of calls decides which difference is named. FirstDifference runs
 * them over the CPU, memory, PPU, APU and board, then sets each board's page table against its own
 * Read. RunFrameOnBoth drives both consoles through a frame with the same pads before it compares
 * them.
 */
#pragma once

// The first difference between two consoles' state (CPU, RAM and its freezes, PPU, APU, board),
// for the tests and the fuzz targets that hold the catch-up scheduler and the fast renderer to the
// reference, and for the check that looking at a console changes nothing. Header-only so that the
// fuzz targets, which link the core alone, can use it.

#include <cstdio>
#include <cstring>
#include <string>

#include "cartridge/Mapper.h"
#include "cartridge/Mapper1.h"
#include "cartridge/Mapper111.h"
#include "cartridge/Mapper2.h"
#include "cartridge/Mapper206.h"
#include "cartridge/Mapper232.h"
#include "cartridge/Mapper28.h"
#include "cartridge/Mapper3.h"
#include "cartridge/Mapper30.h"
#include "cartridge/Mapper32kPrg.h"
#include "cartridge/Mapper4.h"
#include "cartridge/Mapper5.h"
#include "cartridge/Mapper65.h"
#include "cartridge/Mapper69.h"
#include "cartridge/Mapper7.h"
#include "cartridge/Mapper71.h"
#include "cartridge/Mapper9.h"
#include "cartridge/MapperVrc24.h"
#include "console/NES.h"
#include "ppu/SystemPalette.h"

namespace consolediff {

// Collects the result of a comparison: an empty text means no difference so far. Field and Bytes
// return at once when it is filled, so callers can list their checks without testing between them.
// Code that writes the text directly has to make that test itself, or it would replace an earlier
// finding.
class Diff {
 public:
  template <typename T>
  void Field(const char* name, const T& a, const T& b) {
    if (!first.empty() || a == b) return;
    // Unary plus promotes narrow types such as bool and uint8_t to int, so values print as
    // numbers: true against false reads "1 vs 0".
    first = std::string(name) + ": " + std::to_string(+a) + " vs " + std::to_string(+b);
  }
  // Both pointers must have size readable bytes, as one length serves both sides. Callers with
  // buffers of variable size compare the sizes first.
  void Bytes(const char* name, const uint8_t* a, const uint8_t* b, size_t size) {
    if (!first.empty() || std::memcmp(a, b, size) == 0) return;
    // memcmp has just found a difference within size, so this walk ends in range without a bound
    // of its own.
    size_t i = 0;
    while (a[i] == b[i]) ++i;
    char text[96];
    std::snprintf(text, sizeof text, "%s[0x%zX]: %02X vs %02X", name, i, a[i], b[i]);
    first = text;
  }
  std::string first;
};

// Names the first differing pixel in reading order, unless an earlier check has already found
// something.
inline void ComparePixels(Diff& diff, const PPU& a, const PPU& b) {
  // Equal pictures, the common case, in one pass; the walk below only names the first pixel.
  if (!diff.first.empty() || std::memcmp(a.frame_buffer, b.frame_buffer, 256 * 240) == 0) return;
  for (int i = 0; i < 256 * 240; ++i) {
    if (a.frame_buffer[i] == b.frame_buffer[i]) continue;
    char text[96];
    // The buffer is stored row by row, 256 pixels to a row: i = 1000 is x = 232, y = 3, because 3
    // * 256 = 768.
    std::snprintf(text, sizeof text, "pixel x=%d y=%d: %02X vs %02X", i % 256, i / 256,
                  a.frame_buffer[i], b.frame_buffer[i]);
    diff.first = text;
    return;
  }
}

// Goes from registers through latches and memory to the picture. The pixels come last so that a
// differing register or memory byte is named ahead of the wrong pixels it may have caused.
inline void ComparePPU(Diff& d, const PPU& a, const PPU& b) {
// The field's name is used twice, as text and as member: VELMORA_FIELD(dot) compares a.dot with
// b.dot under "ppu.dot". The macro is undefined after the list so that it does not leak into files
// including this header.
#define VELMORA_FIELD(f) d.Field("ppu." #f, a.f, b.f)
  VELMORA_FIELD(scanline);
  VELMORA_FIELD(dot);
  VELMORA_FIELD(frame_count);
  VELMORA_FIELD(ignore_writes);
  VELMORA_FIELD(vblank);
  VELMORA_FIELD(sprite0_hit);
  VELMORA_FIELD(sprite_overflow);
  VELMORA_FIELD(nmi_enabled);
  VELMORA_FIELD(vram_increment);
  VELMORA_FIELD(show_background);
  VELMORA_FIELD(show_sprites);
  VELMORA_FIELD(tall_sprites);
  VELMORA_FIELD(show_sprites_left);
  VELMORA_FIELD(show_background_left);
  VELMORA_FIELD(nametable_base);
  VELMORA_FIELD(background_table);
  VELMORA_FIELD(sprite_table);
  VELMORA_FIELD(loopy_v);
  VELMORA_FIELD(loopy_t);
  VELMORA_FIELD(loopy_x);
  VELMORA_FIELD(loopy_w);
  VELMORA_FIELD(frame_start_v);
  VELMORA_FIELD(frame_start_x);
  VELMORA_FIELD(frame_started);
  VELMORA_FIELD(read_buffer);
  VELMORA_FIELD(oam_addr);
  d.Field("ppu.mirroring", static_cast<int>(a.mirroring), static_cast<int>(b.mirroring));
  VELMORA_FIELD(tileLatch);
  VELMORA_FIELD(attributeByteLatch);
  VELMORA_FIELD(attributeBits);
  VELMORA_FIELD(patternLowLatch);
  VELMORA_FIELD(patternHighLatch);
  VELMORA_FIELD(backgroundShift);
  VELMORA_FIELD(nextSpriteCount);
  VELMORA_FIELD(lineSpriteCount);
#undef VELMORA_FIELD
  // vram is split at 0x3F00 so that a palette difference gets its own name. This call takes the
  // 0x100 bytes from there on and the later one the 0x3F00 bytes below, so the two do not overlap.
  d.Bytes("ppu.palette", a.vram + 0x3F00, b.vram + 0x3F00, 0x100);
  d.Bytes("ppu.oam", a.oam, b.oam, sizeof a.oam);
  d.Bytes("ppu.vram", a.vram, b.vram, 0x3F00);
  // The sprite lists are compared whole, not just up to the counts above, so leftover entries past
  // the count must agree too.
  d.Bytes("ppu.nextSprites", &a.nextSprites[0][0], &b.nextSprites[0][0], sizeof a.nextSprites);
  d.Bytes("ppu.lineSprites", &a.lineSprites[0][0], &b.lineSprites[0][0], sizeof a.lineSprites);
  ComparePixels(d, a, b);
}

// The sound unit's state: every channel field, the sequencer and the instruction count.
inline void CompareAPU(Diff& d, const APU& a, const APU& b) {
  d.Field("apu.sequencerStep", a.sequencerStep, b.sequencerStep);
  d.Field("apu.progress", a.progress.load(), b.progress.load());
  // Stopping once a difference is found saves building names for the remaining channels.
  for (int c = 0; c < 4 && d.first.empty(); ++c) {
    const ApuChannel& x = a.channels[c];
    const ApuChannel& y = b.channels[c];
    const std::string n = "apu.channels[" + std::to_string(c) + "].";
// The joined name is a temporary that lives until the Field call ends. That is long enough,
// because Field copies the name into its own text.
#define VELMORA_CHANNEL(f) d.Field((n + #f).c_str(), x.f, y.f)
    VELMORA_CHANNEL(enabled);
    VELMORA_CHANNEL(period);
    VELMORA_CHANNEL(phase);
    VELMORA_CHANNEL(duty);
    VELMORA_CHANNEL(kind);
    VELMORA_CHANNEL(volume);
    VELMORA_CHANNEL(length);
    VELMORA_CHANNEL(constantVolume);
    VELMORA_CHANNEL(sweepReload);
    VELMORA_CHANNEL(sweepDivider);
    VELMORA_CHANNEL(sweepEnabled);
    VELMORA_CHANNEL(sweepNegate);
    VELMORA_CHANNEL(sweepPeriod);
    VELMORA_CHANNEL(sweepShift);
    VELMORA_CHANNEL(halt);
    VELMORA_CHANNEL(decay);
    VELMORA_CHANNEL(envelopePeriod);
    VELMORA_CHANNEL(envelopeDivider);
    VELMORA_CHANNEL(envelopeStart);
    VELMORA_CHANNEL(noiseMode);
    VELMORA_CHANNEL(lengthExpired);
    VELMORA_CHANNEL(linearReload);
    VELMORA_CHANNEL(linearReloadFlag);
    VELMORA_CHANNEL(linearCounter);
#undef VELMORA_CHANNEL
  }
}

// The RAM banks a board keeps beside the picture chip's memory (boards 28, 30 and 111).
inline void CompareBankedRam(Diff& d, const char* name, const BankedRam& x, const BankedRam& y) {
  // Bytes reads the same length from both sides, so banks of unequal size are reported by their
  // sizes and their contents left alone.
  if (x.banks.size() != y.banks.size()) {
    d.Field(name, x.banks.size(), y.banks.size());
    return;
  }
  d.Bytes(name, x.banks.data(), y.banks.data(), x.banks.size());
}

// Compares two boards by their run-time type. Two absent boards are equal, while one absent board
// is a difference. Fields of the particular board class come first, then those common to all
// boards, and finally what the CPU reads through them.
inline void CompareBoard(Diff& d, const Mapper* a, const Mapper* b) {
  if ((a == nullptr) != (b == nullptr)) {
    d.Field("board present", a != nullptr, b != nullptr);
    return;
  }
  if (a == nullptr) return;
// Does nothing when a is not a Type, and reports "board type" when a is one but b is not; that
// return leaves CompareBoard itself. Comparing raw bytes lets one macro serve single values and
// arrays, since sizeof covers the whole field. It suits only fields that hold their data in place:
// a vector's bytes would be its pointers, so vectors are compared separately below.
#define VELMORA_BOARD(Type, f)                                     \
  if (auto* x = dynamic_cast<const Type*>(a)) {                    \
    auto* y = dynamic_cast<const Type*>(b);                        \
    if (y == nullptr) {                                            \
      d.Field("board type", 0, 1);                                 \
      return;                                                      \
    }                                                              \
    d.Bytes(#Type "." #f, reinterpret_cast<const uint8_t*>(&x->f), \
            reinterpret_cast<const uint8_t*>(&y->f), sizeof x->f); \
  }
  // Each line expands to its own if, so the lines for a's class run one after another and the rest
  // are passed over. A new board field has to be added here to be compared by name.
  VELMORA_BOARD(Mapper1, write_count)
  VELMORA_BOARD(Mapper1, shift)
  VELMORA_BOARD(Mapper1, fix_last)
  VELMORA_BOARD(Mapper1, prg_16k)
  VELMORA_BOARD(Mapper1, chr_4k)
  VELMORA_BOARD(Mapper1, chr_bank0)
  VELMORA_BOARD(Mapper1, chr_bank1)
  VELMORA_BOARD(Mapper1, prg_bank)
  VELMORA_BOARD(Mapper2, bank)
  VELMORA_BOARD(Mapper7, bank)
  VELMORA_BOARD(Mapper71, bank)
  VELMORA_BOARD(Mapper4, prg_mode)
  VELMORA_BOARD(Mapper4, chr_invert)
  VELMORA_BOARD(Mapper4, regs)
  VELMORA_BOARD(Mapper4, irq_latch)
  VELMORA_BOARD(Mapper4, irq_enabled)
  VELMORA_BOARD(Mapper4, bank_select)
  VELMORA_BOARD(Mapper4, irq_pending)
  VELMORA_BOARD(Mapper65, prg_regs)
  VELMORA_BOARD(Mapper65, chr_regs)
  VELMORA_BOARD(Mapper65, irq_counter)
  VELMORA_BOARD(Mapper65, irq_enabled)
  VELMORA_BOARD(Mapper65, irq_reload_high)
  VELMORA_BOARD(Mapper65, irq_reload_low)
  VELMORA_BOARD(Mapper65, irq_pending)
  VELMORA_BOARD(Mapper3, chr_bank)
  VELMORA_BOARD(Mapper32kPrg, bank)
  VELMORA_BOARD(Mapper32kPrg, chr_shown)
  VELMORA_BOARD(Mapper9, prg_reg)
  VELMORA_BOARD(Mapper9, chr_regs)
  VELMORA_BOARD(Mapper9, latch)
  VELMORA_BOARD(Mapper69, command)
  VELMORA_BOARD(Mapper69, chr_regs)
  VELMORA_BOARD(Mapper69, low_reg)
  VELMORA_BOARD(Mapper69, prg_regs)
  VELMORA_BOARD(Mapper69, counting)
  VELMORA_BOARD(Mapper69, irq_on)
  VELMORA_BOARD(Mapper69, irq_counter)
  VELMORA_BOARD(Mapper69, irq_enabled)
  VELMORA_BOARD(Mapper69, irq_pending)
  VELMORA_BOARD(Mapper206, regs)
  VELMORA_BOARD(Mapper206, bank_select)
  VELMORA_BOARD(Mapper232, block)
  VELMORA_BOARD(Mapper232, inner)
  VELMORA_BOARD(MapperVrc24, prg_regs)
  VELMORA_BOARD(MapperVrc24, swap_mode)
  VELMORA_BOARD(MapperVrc24, ram_control)
  VELMORA_BOARD(MapperVrc24, chr_regs)
  VELMORA_BOARD(MapperVrc24, mirroring_reg)
  VELMORA_BOARD(MapperVrc24, latch)
  VELMORA_BOARD(MapperVrc24, enable_after_ack)
  VELMORA_BOARD(MapperVrc24, cycle_mode)
  VELMORA_BOARD(MapperVrc24, base_counter)
  VELMORA_BOARD(MapperVrc24, base_prescaler)
  VELMORA_BOARD(MapperVrc24, base_period)
  VELMORA_BOARD(MapperVrc24, irq_counter)
  VELMORA_BOARD(MapperVrc24, irq_enabled)
  VELMORA_BOARD(MapperVrc24, irq_pending)
  VELMORA_BOARD(Mapper28, select)
  VELMORA_BOARD(Mapper28, chr_reg)
  VELMORA_BOARD(Mapper28, inner)
  VELMORA_BOARD(Mapper28, mode)
  VELMORA_BOARD(Mapper28, outer)
  VELMORA_BOARD(Mapper28, units)
  VELMORA_BOARD(Mapper28, chr_ram.shown)
  VELMORA_BOARD(Mapper30, reg)
  VELMORA_BOARD(Mapper30, flash)
  VELMORA_BOARD(Mapper30, one_screen)
  VELMORA_BOARD(Mapper30, flash_told)
  VELMORA_BOARD(Mapper30, chr_ram.shown)
  VELMORA_BOARD(Mapper111, reg)
  VELMORA_BOARD(Mapper111, flash_told)
  VELMORA_BOARD(Mapper111, chr_ram.shown)
  VELMORA_BOARD(Mapper111, nt_ram.shown)
  VELMORA_BOARD(Mapper5, prg_mode)
  VELMORA_BOARD(Mapper5, chr_mode)
  VELMORA_BOARD(Mapper5, ram_protect)
  VELMORA_BOARD(Mapper5, exram_mode)
  VELMORA_BOARD(Mapper5, nametable_map)
  VELMORA_BOARD(Mapper5, fill_tile)
  VELMORA_BOARD(Mapper5, fill_colour)
  VELMORA_BOARD(Mapper5, prg_regs)
  VELMORA_BOARD(Mapper5, chr_regs)
  VELMORA_BOARD(Mapper5, chr_upper)
  VELMORA_BOARD(Mapper5, irq_compare)
  VELMORA_BOARD(Mapper5, irq_enabled)
  VELMORA_BOARD(Mapper5, irq_status)
  VELMORA_BOARD(Mapper5, in_frame)
  VELMORA_BOARD(Mapper5, line_counter)
  VELMORA_BOARD(Mapper5, multiplicand)
  VELMORA_BOARD(Mapper5, multiplier)
  VELMORA_BOARD(Mapper5, last_set_b)
  VELMORA_BOARD(Mapper5, irq_pending)
  VELMORA_BOARD(Mapper5, exram)
  VELMORA_BOARD(Mapper5, ciram)
#undef VELMORA_BOARD
  if (auto* x = dynamic_cast<const Mapper28*>(a))
    CompareBankedRam(d, "Mapper28.chr_ram", x->chr_ram, static_cast<const Mapper28*>(b)->chr_ram);
  // The static_cast of b relies on the list above: if a were a Mapper30 and b were not, the first
  // Mapper30 line would have returned already.
  if (auto* x = dynamic_cast<const Mapper30*>(a))
    CompareBankedRam(d, "Mapper30.chr_ram", x->chr_ram, static_cast<const Mapper30*>(b)->chr_ram);
  if (auto* x = dynamic_cast<const Mapper111*>(a)) {
    const auto* y = static_cast<const Mapper111*>(b);
    CompareBankedRam(d, "Mapper111.chr_ram", x->chr_ram, y->chr_ram);
    CompareBankedRam(d, "Mapper111.nt_ram", x->nt_ram, y->nt_ram);
  }
  // Board 5's PRG RAM is a vector: its bytes, not the vector's pointers.
  if (auto* x = dynamic_cast<const Mapper5*>(a)) {
    auto* y = dynamic_cast<const Mapper5*>(b);
    if (y == nullptr) {
      d.Field("board type", 0, 1);
      return;
    }
    // The length is the constant kPrgRamSize, so both vectors must hold at least that many bytes.
    d.Bytes("Mapper5.prg_ram", x->prg_ram.data(), y->prg_ram.data(), Mapper5::kPrgRamSize);
  }
  d.Field("board.prg_bank_size", a->prg_bank_size, b->prg_bank_size);
  d.Field("board.chr_copied", a->chr_copied, b->chr_copied);
  // The CPU's view of the whole PRG window, which covers any page table a board keeps.
  Mapper& ma = const_cast<Mapper&>(*a);
  // Read is not a const method, hence the casts. The consoles arrive as const, so Read must leave
  // a board's state as it was, or comparing would alter what is compared.
  Mapper& mb = const_cast<Mapper&>(*b);
  // Takes the first byte of each 1 KB, 32 reads in all. Read expects an offset from $8000, not a
  // CPU address.
  for (uint32_t offset = 0; offset < 0x8000 && d.first.empty(); offset += 0x400) {
    d.Field("board PRG window", ma.Read(static_cast<uint16_t>(offset)),
            mb.Read(static_cast<uint16_t>(offset)));
  }
}

// The bus reads PRG through the board's page table; Read is the definition it must follow.
inline void ComparePagesWithRead(Diff& d, const char* which, const Mapper* board) {
  if (board == nullptr || !d.first.empty()) return;
  Mapper& m = const_cast<Mapper&>(*board);
  // The step is odd, so the samples fall on varied low address bits. The top bits of the offset
  // pick the 8 KB slot and the low 13 the byte within it: offset 0x203F is byte 0x3F of slot 1.
  for (uint32_t offset = 0; offset < 0x8000; offset += 0x7F) {
    const uint8_t* page = m.prgPages[offset >> 13];
    // A slot without a page has nothing to hold against Read and is skipped, whereas
    // PagesMatchRead in the board fixture fails on one.
    if (page == nullptr) continue;
    const uint8_t viaTable = page[offset & 0x1FFF];
    const uint8_t viaRead = m.Read(static_cast<uint16_t>(offset));
    if (viaTable == viaRead) continue;
    char text[96];
    std::snprintf(text, sizeof text, "%s PRG page table at $%04X: %02X, Read gives %02X", which,
                  0x8000 + offset, viaTable, viaRead);
    d.first = text;
    return;
  }
}

// "" when the two consoles agree on everything a program or the host can observe.
inline void CompareRegisters(Diff& d, const CPU_interpreter& a, const CPU_interpreter& b) {
#define VELMORA_CPU(f) d.Field("cpu." #f, a.f, b.f)
  VELMORA_CPU(A);
  VELMORA_CPU(X);
  VELMORA_CPU(Y);
  VELMORA_CPU(P);
  VELMORA_CPU(PC);
  VELMORA_CPU(SP);
  VELMORA_CPU(jammed);
#undef VELMORA_CPU
}

// The registers are compared first and the board last, so a returned text names the earliest
// mismatch in that order, not the earliest in time.
inline std::string FirstDifference(const NES& left, const NES& right) {
  Diff d;
  const CPU_interpreter& a = *left.console;
  const CPU_interpreter& b = *right.console;
  CompareRegisters(d, a, b);
  d.Field("cpuCycles", left.cpuCycles, right.cpuCycles);
  d.Field("memory.ppuDebt", a.memory.ppuDebt, b.memory.ppuDebt);
  d.Field("memory.controller", a.memory.controller, b.memory.controller);
  d.Field("memory.controllerShift", a.memory.controllerShift, b.memory.controllerShift);
  d.Field("memory.controller2", a.memory.controller2, b.memory.controller2);
  d.Field("memory.controller2Shift", a.memory.controller2Shift, b.memory.controller2Shift);
  d.Bytes("ram", a.memory.ram, b.memory.ram, sizeof a.memory.ram);
  d.Bytes("ramLock", a.memory.ramLock, b.memory.ramLock, sizeof a.memory.ramLock);
  d.Field("sram size", a.memory.sram.size(), b.memory.sram.size());
  // If the sizes differed, the text is filled by now and the shorter buffer is not read past its
  // end.
  if (d.first.empty())
    d.Bytes("sram", a.memory.sram.data(), b.memory.sram.data(), a.memory.sram.size());
  ComparePPU(d, a.ppu, b.ppu);
  CompareAPU(d, a.apu, b.apu);
  CompareBoard(d, a.memory.mapper.get(), b.memory.mapper.get());
  // These two calls hold each board against itself. A page table gone stale in the same way on
  // both sides would pass a comparison between the consoles but not this one.
  ComparePagesWithRead(d, "left", a.memory.mapper.get());
  ComparePagesWithRead(d, "right", b.memory.mapper.get());
  return d.first;
}

// One frame on both consoles with the same pads, then the comparison; "" when they ran alike and
// agree, otherwise what differs. `ran` is false once both jammed. Both frame buffers are then
// refilled as the hosts do, so that a pixel one renderer leaves undrawn shows next frame.
inline std::string RunFrameOnBoth(NES& reference, NES& fast, uint8_t pad, uint8_t pad2, bool& ran) {
  // The pads are set before either console runs, since a difference in input would look like a
  // difference between the schedulers.
  reference.console->memory.controller = pad;
  fast.console->memory.controller = pad;
  reference.console->memory.controller2 = pad2;
  fast.console->memory.controller2 = pad2;
  ran = reference.RunFrame();
  // ran keeps the reference's result. When just one console stops, this returns before the
  // comparison and the refill, so both picture buffers stay as the frame left them.
  if (ran != fast.RunFrame()) return "one console jammed";
  // The comparison has to come before the refill, which overwrites the pixels it looks at.
  const std::string difference = FirstDifference(reference, fast);
  std::memset(reference.console->ppu.frame_buffer, kEmptyFrameIndex, sizeof(PPU::frame_buffer));
  std::memset(fast.console->ppu.frame_buffer, kEmptyFrameIndex, sizeof(PPU::frame_buffer));
  return difference;
}

}  // namespace consolediff
