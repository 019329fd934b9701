#include <algorithm>

#include "cartridge/CycleIrq.h"
#include "cartridge/Mapper4.h"
#include "console/FrameEvents.h"
#include "console/MemoryInline.h"
#include "console/NES.h"
#include "cpu/FastInterpreter.h"
#include "foundation/Logger.h"

namespace {

// The APU sequencer steps each time a frame's cycle budget passes this many CPU cycles.
constexpr int kApuBudget = 7456;
// An NMI entry takes 7 CPU cycles, run as 21 dots in the middle of the dot run that raised it.
constexpr int kNmiCycles = 7;
constexpr int kDotsPerCycle = 3;
// The dot after which the Mapper4 interrupt condition is tested, once per line.
constexpr uint32_t kMapper4Dot = 260;

// An interrupt entry, told to the event recorder when one is attached. unrunDots: dots up to the
// entry that the PPU has still to run beyond the debt the bus keeps (the reference loop's owed
// dots of the instruction just run).
template <void (CPU_interpreter::*kEnter)(), EventKind kKind>
inline void EnterInterrupt(CPU_interpreter& cpu, uint32_t unrunDots) {
  FrameEvents* const events = cpu.memory.events;
  if (events == nullptr) [[likely]] {
    (cpu.*kEnter)();
    return;
  }
  const uint16_t interrupted = cpu.PC;
  (cpu.*kEnter)();
  events->Interrupt(kKind, interrupted, unrunDots);
}

// A board's request is taken once I is clear: at once when it is raised, otherwise right after
// the instruction that clears I (CLI, PLP, RTI). Entering IRQ sets I and clears the request, so
// a handler that does not acknowledge is not re-entered before its RTI.
inline void TakePendingIrq(bool* pending, CPU_interpreter& cpu, uint32_t unrunDots = 0) {
  if (pending != nullptr && *pending && !(cpu.P & kFlagI)) [[unlikely]] {
    *pending = false;
    EnterInterrupt<&CPU_interpreter::IRQ, EventKind::kIrq>(cpu, unrunDots);
  }
}

// Mapper 4's scanline interrupt: no counter, just the latch against the line being drawn.
inline void Mapper4Check(Mapper4* board, CPU_interpreter& cpu) {
  if (board != nullptr && board->irq_enabled && board->irq_latch == cpu.ppu.scanline + 1) {
    board->irq_pending = true;
    TakePendingIrq(&board->irq_pending, cpu);
  }
}

// What follows every instruction, whichever way the PPU is brought along: a cycle counter, a
// pending board request, and the progress count the audio callback watches. kBoardIrq: the board
// may request interrupts (the catch-up loop leaves the tests out for the boards that never do).
// unrunDots: the instruction's dots when the PPU runs them only after this (the reference loop).
template <bool kBoardIrq = true>
inline void FinishInstruction(NES& nes, CPU_interpreter& cpu, int cycles, uint32_t unrunDots = 0) {
  if constexpr (kBoardIrq) {
    CountCycles(nes.cycleIrq, cycles);
    TakePendingIrq(nes.irqPending, cpu, unrunDots);
  }
  cpu.apu.CountInstruction();
}

// The same inside a frame, where the APU sequencer also steps each time the frame's budget of
// CPU cycles passes kApuBudget.
template <bool kBoardIrq = true>
inline void FinishFrameInstruction(NES& nes, CPU_interpreter& cpu, int cycles, int& apuCycles,
                                   uint32_t unrunDots = 0) {
  apuCycles += cycles;
  if (apuCycles > kApuBudget) {
    cpu.apu.FrameStep();
    apuCycles = 0;  // the excess is dropped
  }
  FinishInstruction<kBoardIrq>(nes, cpu, cycles, unrunDots);
}

// One dot: the PPU step, the NMI it may raise, and (on a Mapper4 board) the scanline interrupt.
// An NMI's 7 cycles join the dots still to run. Returns whether vertical blank began on this dot.
// kLatch: a board whose CHR banks follow the fetched tiles hears of them after the dot.
template <bool kMapper4, bool kLatch = false>
[[gnu::always_inline]] inline bool RunDot(NES& nes, CPU_interpreter& cpu, int& dotsLeft) {
  PPU& ppu = cpu.ppu;
  const uint8_t result = kLatch ? ppu.StepLatched() : ppu.Step();
  bool vblankBegan = false;
  if (result != 0) [[unlikely]] {
    vblankBegan = true;
    if (result == 2) {
      EnterInterrupt<&CPU_interpreter::NMI, EventKind::kNmi>(cpu, 0);
      nes.cpuCycles += kNmiCycles;
      dotsLeft += kNmiCycles * kDotsPerCycle;
    }
  }
  if constexpr (kMapper4) {
    if (ppu.dot == kMapper4Dot) Mapper4Check(nes.mapper4, cpu);
  }
  return vblankBegan;
}

// Runs dots one by one, with an NMI raised on the way entered at once and its 7 cycles joining
// the run as 21 more dots, so the run always pays off everything it owes. Returns whether
// vertical blank began during the run.
template <bool kMapper4, bool kLatch = false>
inline bool RunDotsOneByOne(NES& nes, CPU_interpreter& cpu, int dots) {
  bool vblankBegan = false;
  while (dots > 0) {
    --dots;
    vblankBegan |= RunDot<kMapper4, kLatch>(nes, cpu, dots);
  }
  return vblankBegan;
}

inline bool RunDotsOneByOne(NES& nes, CPU_interpreter& cpu, int dots) {
  return nes.mapper4 != nullptr ? RunDotsOneByOne<true>(nes, cpu, dots)
                                : RunDotsOneByOne<false>(nes, cpu, dots);
}

// Turns the CPU cycles still owed into PPU dots, three per cycle, the reference way.
template <bool kLatch = false>
inline bool RunDots(NES& nes, CPU_interpreter& cpu, int owed) {
  if constexpr (kLatch) return RunDotsOneByOne<false, true>(nes, cpu, owed * kDotsPerCycle);
  return RunDotsOneByOne(nes, cpu, owed * kDotsPerCycle);
}

inline bool Jammed() {
  Logger::Instance().Error("CPU Jammed.");
  return false;
}

// The place in a frame that a stop left: RunFrame takes it up again, so a frame stopped and
// resumed comes out as one that never stopped.
inline void SaveProgress(NES& nes, bool frameDone, int apuCycles) {
  nes.frame.inProgress = true;
  nes.frame.vblankBegan = frameDone;
  nes.frame.apuCycles = apuCycles;
}

// The reference frame loop, with an optional look at each instruction before it runs. RunFrame
// under the reference scheduler instantiates it with a hook that always continues, which the
// compiler removes entirely. kChecking adds the debugger's checks around every instruction.
// kLatch runs the dots of a board whose CHR banks follow the fetched tiles.
template <bool kChecking, bool kLatch = false, typename Hook>
bool RunFrameLoop(NES& nes, Hook&& beforeInstruction) {
  if (nes.console == nullptr) return false;
  CPU_interpreter& cpu = *nes.console;
  int owed = 0;  // the last instruction's cycles, whose dots run before the next one
  int apuCycles = nes.frame.apuCycles;
  bool frameDone = nes.frame.vblankBegan;
  nes.frame = NES::FrameProgress{};
  for (;;) {
    if (RunDots<kLatch>(nes, cpu, owed)) frameDone = true;
    owed = 0;
    if (!beforeInstruction()) {
      SaveProgress(nes, frameDone, apuCycles);
      return true;
    }
    [[maybe_unused]] InstructionChecker::Verdict verdict = InstructionChecker::Verdict::kRun;
    if constexpr (kChecking) {
      verdict = nes.checker->Before(nes, frameDone);
      if (verdict == InstructionChecker::Verdict::kStop) {
        SaveProgress(nes, frameDone, apuCycles);
        return true;
      }
    }

    const int cycles = cpu.Step();  // CPU_interpreter is final: a direct call
    owed = cycles;
    nes.cpuCycles += static_cast<uint64_t>(cycles);
    if (cpu.jammed) return Jammed();
    if constexpr (kChecking) {
      if (verdict == InstructionChecker::Verdict::kRunThenAfter) nes.checker->After(nes);
    }
    FinishFrameInstruction(nes, cpu, cycles, apuCycles,
                           static_cast<uint32_t>(cycles * kDotsPerCycle));
    if (frameDone) return true;
  }
}

// The dots the PPU may run before something happens that the CPU must meet at an instruction
// boundary: the start of vertical blank (NMI, end of frame) or the board 4 interrupt check that
// will fire. Both depend only on the PPU's position and on board 4's interrupt registers, whose
// writes reset the count (Memory::eventWritesFrom).
inline int32_t DotsToEvent(const NES& nes, const PPU& ppu) {
  int32_t dots = ppu.DotsUntil(241, 1);
  const Mapper4* board = nes.mapper4;
  if (board != nullptr && board->irq_enabled) {
    // Mapper4Check runs after the dot that leaves ppu.dot at kMapper4Dot on line latch - 1.
    const int32_t line = static_cast<int32_t>(board->irq_latch) - 1;
    const int32_t irq = ppu.DotsUntil(line, static_cast<int32_t>(kMapper4Dot) - 1);
    if (irq < dots) dots = irq;
  }
  return dots;
}

// A catch-up frame starts (or goes on after a stop) with the PPU up to date.
inline void StartCatchUpFrame(NES& nes, CPU_interpreter& cpu) {
  Memory& memory = cpu.memory;
  nes.frame = NES::FrameProgress{};
  memory.ppuDebt = 0;  // a frame ends, and a stop leaves, with the PPU up to date
  memory.dotsToEvent = DotsToEvent(nes, cpu.ppu);
  // The PPU may have been changed from outside since the last frame.
  memory.statusQuiet = 0;
}

// Before an instruction: once the debt's dots reach the next event, pays it, the dots before the
// event in one piece (they cannot raise anything) and from the event on one by one, and looks
// for the next event.
inline void MeetDueEvent(NES& nes, CPU_interpreter& cpu, bool& frameDone) {
  Memory& memory = cpu.memory;
  const int32_t debtDots = static_cast<int32_t>(memory.ppuDebt * kDotsPerCycle);
  if (debtDots < memory.dotsToEvent) return;
  const int32_t quiet = memory.dotsToEvent - 1;
  memory.ppuDebt = 0;
  if (quiet > 0) cpu.ppu.Run(static_cast<uint32_t>(quiet));
  if (RunDotsOneByOne(nes, cpu, debtDots - (quiet > 0 ? quiet : 0))) frameDone = true;
  memory.dotsToEvent = DotsToEvent(nes, cpu.ppu);
  memory.statusQuiet = 0;  // an interrupt may have added dots
}

// An instruction that left PC where it was (a JMP to itself, a branch to itself: the idle loop
// of a game that waits for its NMI) runs again and again with the same effect until something
// happens. Its repeats up to the next thing that can happen are counted in one go instead of run
// one by one: the cycles, the PPU debt, the APU budget and the instruction count come out as
// after as many runs. Repeats read nothing but their own code (from PRG), change no register
// and write nothing. Stops short of the next event, of the APU sequencer's step, and does nothing
// while a board's cycle counter runs or a request waits.
void SkipIdleRepeats(NES& nes, CPU_interpreter& cpu, int cycles, int& apuCycles) {
  Memory& memory = cpu.memory;
  const uint8_t* code = CodeBytes(memory, cpu.PC);
  if (code == nullptr || cycles <= 0) return;
  const bool jumpsToItself = code[0] == 0x4C && (code[1] | code[2] << 8) == cpu.PC;
  const bool branchesToItself = (code[0] & 0x1F) == 0x10 && code[1] == 0xFE;
  if (!jumpsToItself && !branchesToItself) return;
  if (nes.irqPending != nullptr && *nes.irqPending) return;
  if (nes.cycleIrq != nullptr && nes.cycleIrq->irq_enabled) return;
  // The frame loop pays the debt before an instruction once its dots reach the next event: the
  // k-th repeat starts with cycles * (k - 1) more owed, which must stay short of it.
  const int64_t room =
      memory.dotsToEvent - 1 - static_cast<int64_t>(memory.ppuDebt) * kDotsPerCycle;
  if (room < 0) return;
  int64_t repeats = room / (kDotsPerCycle * cycles) + 1;
  // The sequencer steps after the instruction that takes the budget past kApuBudget.
  repeats = std::min<int64_t>(repeats, (kApuBudget - apuCycles) / cycles);
  if (repeats <= 0) return;
  const int64_t skipped = repeats * cycles;
  nes.cpuCycles += static_cast<uint64_t>(skipped);
  memory.ppuDebt += static_cast<uint32_t>(skipped);
  apuCycles += static_cast<int>(skipped);
  cpu.apu.CountInstructions(static_cast<uint32_t>(repeats));
}

// The same frame as RunFrameLoop with the PPU running behind the CPU. Before each instruction the
// debt is paid only if its dots reach the next event; otherwise it grows, and the bus pays it
// when an access can see the PPU. Events are met with the reference dot loop, so NMI and IRQ are
// entered on the same dot and before the same instruction as there.
// What one instruction of a catch-up frame came to.
enum class Stepped : uint8_t {
  kNext,     // go on with the next instruction
  kStopped,  // the checker stopped before it: the frame is saved to go on later
  kJammed,   // the CPU jammed: the frame fails
  kLast,     // it was the frame's last instruction
};

// One instruction of the catch-up frame through the reference Step, once a due event has been
// met: the checker's look before and after it when kChecking, the debt, the APU budget and board
// interrupts, and the idle-loop skip when nothing looks at each instruction.
template <bool kChecking, bool kBoardIrq>
[[gnu::always_inline]] inline Stepped StepCatchUp(NES& nes, CPU_interpreter& cpu, bool frameDone,
                                                  int& apuCycles) {
  Memory& memory = cpu.memory;
  [[maybe_unused]] InstructionChecker::Verdict verdict = InstructionChecker::Verdict::kRun;
  if constexpr (kChecking) {
    verdict = nes.checker->Before(nes, frameDone);
    if (verdict == InstructionChecker::Verdict::kStop) {
      // The debt is short of the next event here, so paying it raises nothing; the views
      // then show the PPU where the CPU is.
      memory.SyncPPU();
      SaveProgress(nes, frameDone, apuCycles);
      return Stepped::kStopped;
    }
  }

  const uint16_t pc = cpu.PC;
  const int cycles = cpu.Step();
  nes.cpuCycles += static_cast<uint64_t>(cycles);
  if (cpu.jammed) {
    // The reference has run every earlier instruction's dots; this one's are dropped.
    memory.SyncPPU();
    return Stepped::kJammed;
  }
  memory.ppuDebt += static_cast<uint32_t>(cycles);
  if constexpr (kChecking) {
    if (verdict == InstructionChecker::Verdict::kRunThenAfter) nes.checker->After(nes);
  }
  FinishFrameInstruction<kBoardIrq>(nes, cpu, cycles, apuCycles);
  if (frameDone) {
    // As in the reference, the frame's last instruction's dots are never run.
    memory.ppuDebt = 0;
    return Stepped::kLast;
  }
  if constexpr (!kChecking) {
    if (cpu.PC == pc) [[unlikely]]
      SkipIdleRepeats(nes, cpu, cycles, apuCycles);
  }
  return Stepped::kNext;
}

// RunFrame's result for an instruction that ended the frame.
inline bool FrameResult(Stepped stepped) {
  return stepped == Stepped::kJammed ? Jammed() : true;
}

template <bool kChecking, bool kBoardIrq>
bool RunFrameCatchUp(NES& nes) {
  if (nes.console == nullptr) return false;
  CPU_interpreter& cpu = *nes.console;
  int apuCycles = nes.frame.apuCycles;
  bool frameDone = nes.frame.vblankBegan;
  StartCatchUpFrame(nes, cpu);
  for (;;) {
    MeetDueEvent(nes, cpu, frameDone);
    const Stepped stepped = StepCatchUp<kChecking, kBoardIrq>(nes, cpu, frameDone, apuCycles);
    if (stepped != Stepped::kNext) return FrameResult(stepped);
  }
}

// The catch-up frame with the fast interpreter: the same frame as RunFrameCatchUp, whose work
// per instruction is done here per run of instructions. A run goes up to the instruction whose
// dots reach the next event or whose cycles pass the APU sequencer's budget, whichever comes
// first, and ends early on a board write that moves the event, an interrupt request that can be
// taken, a jam, a JMP or branch to itself (counted on by SkipIdleRepeats), or a marked address.
//
// kChecking: the debugger wants only some instructions looked at (breakpoints and nothing else):
// those at its execute marks, those that may touch its access marks, and the first one of a
// frame go through Before, the reference Step and After as in the checking loop; the runs between
// them check a flag or a bit per instruction. Once the debugger wants to see every instruction
// (a read or write breakpoint hit, to be reported before the next one), each goes through it.
template <bool kChecking>
bool RunFrameFast(NES& nes, const AddressMarks* marks, const AddressMarks* accessMarks) {
  if (nes.console == nullptr) return false;
  CPU_interpreter& cpu = *nes.console;
  Memory& memory = cpu.memory;
  int apuCycles = nes.frame.apuCycles;
  bool frameDone = nes.frame.vblankBegan;
  StartCatchUpFrame(nes, cpu);
  RunLimits limits;
  limits.marks = marks;
  limits.accessMarks = accessMarks;
  limits.cycleIrq = nes.cycleIrq;
  limits.irqPending = nes.irqPending;
  if (nes.cycleIrq != nullptr) limits.clock = &nes.cpuCycles;
  bool lookFirst = kChecking;  // the next instruction goes through the checker
  for (;;) {
    MeetDueEvent(nes, cpu, frameDone);
    if constexpr (kChecking) {
      if (lookFirst) {
        const Stepped stepped = StepCatchUp<true, true>(nes, cpu, frameDone, apuCycles);
        if (stepped != Stepped::kNext) return FrameResult(stepped);
        lookFirst = nes.checker->ExecuteMarks() == nullptr;
        continue;
      }
    }

    if (cpu.jammed) [[unlikely]] {
      // Still jammed from an earlier call: as in the loop above, one more instruction runs and
      // the frame fails again.
      return FrameResult(StepCatchUp<false, true>(nes, cpu, frameDone, apuCycles));
    }
    // Past the checks above the event lies beyond the debt: at least one cycle away.
    const int32_t dotsLeft =
        memory.dotsToEvent - static_cast<int32_t>(memory.ppuDebt * kDotsPerCycle);
    const int32_t eventCycles = (dotsLeft + kDotsPerCycle - 1) / kDotsPerCycle;
    memory.runBudget = frameDone ? 1 : std::min(eventCycles, kApuBudget - apuCycles + 1);
    const RunResult run = RunInstructions(cpu, limits);
    if (limits.clock == nullptr) nes.cpuCycles += run.cycles;
    apuCycles += static_cast<int>(run.cycles);
    if (apuCycles > kApuBudget) {
      cpu.apu.FrameStep();
      apuCycles = 0;  // the excess is dropped
    }
    cpu.apu.CountInstructions(run.instructions);
    if (run.end == RunEnd::kJam) {
      nes.cpuCycles += static_cast<uint64_t>(run.lastCycles);
      memory.SyncPPU();
      return Jammed();
    }
    if (run.end == RunEnd::kMarked) {
      lookFirst = true;
      continue;
    }
    TakePendingIrq(nes.irqPending, cpu);
    if (frameDone) {
      memory.ppuDebt = 0;
      return true;
    }
    if (cpu.PC == run.lastPC && (marks == nullptr || !marks->Marked(cpu.PC))) [[unlikely]]
      SkipIdleRepeats(nes, cpu, run.lastCycles, apuCycles);
  }
}

// Each catch-up loop a function of its own: the compiler then lays out the plain loop by itself,
// whatever the checking loop beside it holds, so the debugger costs it nothing.
[[gnu::noinline]] bool RunCheckedCatchUpFrame(NES& nes, bool boardIrq) {
  // A checker that needs to see only some instructions (breakpoints alone) gets the fast
  // interpreter between them, unless events are recorded (see RunPlainCatchUpFrame).
  const AddressMarks* marks = nes.checker->ExecuteMarks();
  if (marks != nullptr && nes.console != nullptr && nes.console->memory.events == nullptr) {
    return RunFrameFast<true>(nes, marks, nes.checker->AccessMarks());
  }
  return boardIrq ? RunFrameCatchUp<true, true>(nes) : RunFrameCatchUp<true, false>(nes);
}

[[gnu::noinline]] bool RunPlainCatchUpFrame(NES& nes, bool boardIrq) {
  // The event recorder names the instruction of each access from the console's registers,
  // which the fast interpreter keeps in locals: recording takes the step-by-step loop.
  if (nes.console != nullptr && nes.console->memory.events != nullptr) [[unlikely]] {
    return boardIrq ? RunFrameCatchUp<false, true>(nes) : RunFrameCatchUp<false, false>(nes);
  }
  return RunFrameFast<false>(nes, nullptr, nullptr);
}

// RunFrame for a latch board, with the same hook and checking choices.
bool RunLatchFrame(NES& nes, NES::InstructionHook hook, void* context, bool checking) {
  if (hook != nullptr) {
    auto observe = [&] { return hook(context, nes); };
    return checking ? RunFrameLoop<true, true>(nes, observe)
                    : RunFrameLoop<false, true>(nes, observe);
  }
  auto always = [] { return true; };
  return checking ? RunFrameLoop<true, true>(nes, always) : RunFrameLoop<false, true>(nes, always);
}

}  // namespace

bool NES::RunFrame() {
  return RunFrame(nullptr, nullptr);
}

bool NES::RunFrame(InstructionHook hook, void* context) {
  if (checker != nullptr) checker->FrameBegins(*this, frame.inProgress);
  const bool checking = checker != nullptr && checker->Active();
  bool ran;
  if (latchBoard) [[unlikely]] {
    // A board whose CHR banks follow the fetched tiles (9, 10) or that changes what the PPU
    // fetches tile by tile (5) can switch pattern memory at any tile of a line, which a tile run
    // cannot stop for: both schedulers run this board's frames dot by dot, the reference way, and
    // so agree by construction.
    ran = RunLatchFrame(*this, hook, context, checking);
  } else if (hook != nullptr) {
    auto observe = [&] { return hook(context, *this); };
    ran = checking ? RunFrameLoop<true>(*this, observe) : RunFrameLoop<false>(*this, observe);
  } else if (scheduler == SchedulerMode::Reference) {
    auto always = [] { return true; };
    ran = checking ? RunFrameLoop<true>(*this, always) : RunFrameLoop<false>(*this, always);
  } else {
    // Most boards never request an interrupt: their loop leaves those tests out.
    const bool boardIrq = irqPending != nullptr || cycleIrq != nullptr;
    if (checking) {
      ran = RunCheckedCatchUpFrame(*this, boardIrq);
    } else {
      ran = RunPlainCatchUpFrame(*this, boardIrq);
    }
  }
  if (ran && !frame.inProgress) {
    ++framesRun;
    if (FrameEvents* events = console->memory.events) [[unlikely]]
      events->FrameEnded(framesRun);
  }
  Logger::Instance().EndFrame();  // messages a program can repeat are limited per frame
  return ran;
}

bool NES::RunInstruction() {
  if (console == nullptr) return false;
  CPU_interpreter& cpu = *console;
  // A single step always advances the PPU by one cycle's dots first, whatever came before; the
  // start of vertical blank is not recorded, and the APU sequencer is never stepped from here.
  if (latchBoard) {
    RunDots<true>(*this, cpu, 1);
  } else {
    RunDots(*this, cpu, 1);
  }
  const int cycles = cpu.Step();
  cpuCycles += static_cast<uint64_t>(cycles);
  if (cpu.jammed) return Jammed();
  FinishInstruction(*this, cpu, cycles);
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
