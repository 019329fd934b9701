#include "cartridge/Mapper4.h"
#include "cartridge/Mapper65.h"
#include "console/NES.h"
#include "foundation/Logger.h"

namespace {

// The APU sequencer steps each time a frame's cycle budget passes this many CPU cycles.
constexpr int kApuBudget = 7456;
// An NMI entry takes 7 CPU cycles, run as 21 dots in the middle of the dot run that raised it.
constexpr int kNmiCycles = 7;
// The dot after which the Mapper4 interrupt condition is tested, once per line.
constexpr uint32_t kMapper4Dot = 260;

// A board's request is taken once I is clear: at once when it is raised, otherwise right after
// the instruction that clears I (CLI, PLP, RTI). Entering IRQ sets I and clears the request, so
// a handler that does not acknowledge is not re-entered before its RTI.
inline void TakePendingIrq(bool* pending, CPU_interpreter& cpu) {
  if (pending != nullptr && *pending && !(cpu.P & kFlagI)) [[unlikely]] {
    *pending = false;
    cpu.IRQ();
  }
}

// Mapper 4's scanline interrupt: no counter, just the latch against the line being drawn.
inline void Mapper4Check(Mapper4* board, CPU_interpreter& cpu) {
  if (board != nullptr && board->irq_enabled && board->irq_latch == cpu.ppu.scanline + 1) {
    board->irq_pending = true;
    TakePendingIrq(&board->irq_pending, cpu);
  }
}

// Mapper 65's cycle counter runs down by each instruction's cycles and wraps through zero;
// reaching zero raises a request (taken, if I allows, after the instruction).
inline void Mapper65Count(Mapper65* board, int cycles) {
  if (board == nullptr || !board->irq_enabled) return;
  if (board->irq_counter <= cycles) board->irq_pending = true;
  board->irq_counter = static_cast<uint16_t>(board->irq_counter - cycles);
}

// One dot: the PPU step, the NMI it may raise, and (on a Mapper4 board) the scanline interrupt.
// Returns whether vertical blank began on this dot.
template <bool kMapper4>
[[gnu::always_inline]] inline bool RunDot(NES& nes, CPU_interpreter& cpu, int& owed) {
  PPU& ppu = cpu.ppu;
  const uint8_t result = ppu.Step();
  bool vblankBegan = false;
  if (result != 0) [[unlikely]] {
    vblankBegan = true;
    if (result == 2) {
      cpu.NMI();
      nes.cpuCycles += kNmiCycles;
      owed += kNmiCycles;
    }
  }
  if constexpr (kMapper4) {
    if (ppu.dot == kMapper4Dot) Mapper4Check(nes.mapper4, cpu);
  }
  return vblankBegan;
}

// Turns the CPU cycles still owed into PPU dots, three per cycle. An NMI raised on the way is
// entered at once and its 7 cycles join the run as 21 more dots, so the run always pays off
// everything it owes and ends with owed = 0. Returns whether vertical blank began during the run.
template <bool kMapper4>
inline bool RunDots(NES& nes, CPU_interpreter& cpu, int owed) {
  bool vblankBegan = false;
  while (owed > 0) {
    --owed;
    vblankBegan |= RunDot<kMapper4>(nes, cpu, owed);
    vblankBegan |= RunDot<kMapper4>(nes, cpu, owed);
    vblankBegan |= RunDot<kMapper4>(nes, cpu, owed);
  }
  return vblankBegan;
}

inline bool RunDots(NES& nes, CPU_interpreter& cpu, int owed) {
  return nes.mapper4 != nullptr ? RunDots<true>(nes, cpu, owed) : RunDots<false>(nes, cpu, owed);
}

inline bool Jammed() {
  Logger::Instance().Error("CPU Jammed.");
  return false;
}

// The frame loop, with an optional look at each instruction before it runs. The plain RunFrame
// instantiates it with a hook that always continues, which the compiler removes entirely.
template <typename Hook>
bool RunFrameLoop(NES& nes, Hook&& beforeInstruction) {
  if (nes.console == nullptr) return false;
  CPU_interpreter& cpu = *nes.console;
  int owed = 0;
  int apuCycles = 0;
  bool frameDone = false;
  for (;;) {
    if (RunDots(nes, cpu, owed)) frameDone = true;
    owed = 0;
    if (!beforeInstruction()) return true;

    const int cycles = cpu.Step();  // CPU_interpreter is final: a direct call
    owed += cycles;
    apuCycles += owed;
    nes.cpuCycles += static_cast<uint64_t>(cycles);
    if (cpu.jammed) return Jammed();

    if (apuCycles > kApuBudget) {
      cpu.apu.FrameStep();
      apuCycles = 0;  // the excess is dropped
    }
    Mapper65Count(nes.mapper65, owed);
    TakePendingIrq(nes.irqPending, cpu);
    cpu.apu.CountInstruction();
    if (frameDone) return true;
  }
}

}  // namespace

bool NES::RunFrame() {
  return RunFrameLoop(*this, [] { return true; });
}

bool NES::RunFrame(InstructionHook hook, void* context) {
  if (hook == nullptr) return RunFrame();
  return RunFrameLoop(*this, [&] { return hook(context, *this); });
}

bool NES::RunInstruction() {
  if (console == nullptr) return false;
  CPU_interpreter& cpu = *console;
  // A single step always advances the PPU by one cycle's dots first, whatever came before; the
  // start of vertical blank is not recorded, and the APU sequencer is never stepped from here.
  RunDots(*this, cpu, 1);
  const int cycles = cpu.Step();
  cpuCycles += static_cast<uint64_t>(cycles);
  if (cpu.jammed) return Jammed();
  Mapper65Count(mapper65, cycles);
  TakePendingIrq(irqPending, cpu);
  cpu.apu.CountInstruction();
  return true;
}

void NES::Reset() {
  if (console == nullptr) return;
  CPU_interpreter& cpu = *console;
  cpu.SP = static_cast<uint8_t>(cpu.SP - 3);
  cpu.P |= kFlagI;
  const uint8_t high = cpu.memory.Read(0xFFFD, 7);
  const uint8_t low = cpu.memory.Read(0xFFFC, 7);
  cpu.PC = static_cast<uint16_t>(high << 8 | low);
  cpu.jammed = false;
}
