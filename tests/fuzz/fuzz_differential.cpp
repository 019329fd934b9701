// Differential fuzz target: one cartridge runs under the reference scheduler and the catch-up
// scheduler; any difference in their state aborts with the first differing field. Then the same
// cartridge runs on the reference interpreter and the fast one in lockstep, compared after every
// instruction (tests/support/InstructionLockstep.h).
//
// The first byte's bit 7 picks the cartridge and how both consoles are driven:
//   clear: a random program on a random board (tests/support/RandomProgram.h), whole frames with
//          changing pad input, compared after every frame;
//   set:   raw fuzzed machine code with fuzzed PRG/CHR sizes and mirroring
//          (tests/support/RawProgram.h), driven by a script that both consoles follow alike and
//          compared after every step of it. Layout:
//            0  bit 7 set; board (low bits)   3  flags: mirroring, four-screen, PAL
//            1  PRG size                      4  NMI vector, low byte ($80xx)
//            2  CHR size                      5  IRQ vector, low byte ($80xx)
//            6  number of script steps (at most kMaxSteps), each four bytes: kind, a, b, c
//            then the program.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Logger.h"
#include "tests/support/ConsoleDiff.h"
#include "tests/support/InstructionLockstep.h"
#include "tests/support/RandomProgram.h"
#include "tests/support/RawProgram.h"
#include "tests/support/StopHook.h"

namespace {

constexpr int kFrames = 4;
constexpr int kLockstepInstructions = 3000;
constexpr size_t kRawFixedBytes = 7;
constexpr size_t kStepBytes = 4;
constexpr size_t kMaxSteps = 24;

[[noreturn]] void Differ(const std::string& what) {
  std::fprintf(stderr, "schedulers differ: %s\n", what.c_str());
  std::abort();
}

// Both consoles, driven alike: every step is done to each, then they are compared.
struct Pair {
  NES reference;
  NES fast;

  template <class Action>
  void Both(Action action) {
    const bool ranReference = action(reference);
    if (ranReference != action(fast)) Differ("only one console jammed");
  }
  void Compare(size_t step) {
    const std::string difference = consolediff::FirstDifference(reference, fast);
    if (!difference.empty()) Differ("step " + std::to_string(step) + ": " + difference);
  }
};

// A register write from outside the program (a debugger, a test): the PPU, the APU and pad
// ports, the board's registers over all of $8000-$FFFF, or any address at all.
uint16_t OutsideAddress(uint8_t which, uint8_t a, uint8_t b) {
  switch (which & 3) {
    case 0:
      return static_cast<uint16_t>(0x2000 + (a & 7));
    case 1:
      return static_cast<uint16_t>(0x4000 + a % 0x18);
    case 2:
      return static_cast<uint16_t>(0x8000 | (a << 7) | (b & 0x7F));
    default:
      return static_cast<uint16_t>(a | b << 8);
  }
}

void RunStep(Pair& pair, const uint8_t* step) {
  const uint8_t kind = step[0];
  const uint8_t a = step[1];
  const uint8_t b = step[2];
  const uint8_t c = step[3];
  switch (kind % 8) {
    case 0:  // single steps
      for (int i = 0; i <= a % 64; ++i) pair.Both([](NES& nes) { return nes.RunInstruction(); });
      return;
    case 1: {  // a whole frame with these pads (a for pad 1, b for pad 2)
      bool ran = false;
      const std::string difference =
          consolediff::RunFrameOnBoth(pair.reference, pair.fast, a, b, ran);
      if (!difference.empty()) Differ(difference);
      return;
    }
    case 2:  // a frame that a hook ends after this many instructions (or runs to its end)
      pair.Both([&](NES& nes) {
        stophook::State hook;
        hook.stopAt = (a | b << 8) % 40000u;
        return nes.RunFrame(stophook::Observe, &hook);
      });
      return;
    case 3:  // the RAM toolbox's freeze: the byte written, then locked, or a lock lifted
      pair.Both([&](NES& nes) {
        Memory& memory = nes.console->memory;
        const uint16_t index = static_cast<uint16_t>((a | b << 8) & 0x07FF);
        if (memory.ramLock[index] != 0 && (kind & 0x80) != 0) {
          memory.ramLock[index] = 0;
        } else {
          memory.Write(index, c);
          memory.ramLock[index] = 1;
        }
        return true;
      });
      return;
    case 4:  // the soft reset
      pair.Both([](NES& nes) {
        nes.Reset();
        return true;
      });
      return;
    case 5:  // a register write from outside the program
      pair.Both([&](NES& nes) {
        nes.console->memory.Write(OutsideAddress(kind >> 3, a, b), c);
        return true;
      });
      return;
    case 6:  // a read from outside the program, which moves what reads move
      pair.Both([&](NES& nes) {
        const uint16_t address = OutsideAddress(kind >> 3, a, b);
        nes.console->memory.Read(address, static_cast<uint8_t>(address >> 13));
        return true;
      });
      return;
    default:  // the pads
      pair.Both([&](NES& nes) {
        nes.console->memory.controller = a;
        nes.console->memory.controller2 = b;
        return true;
      });
      return;
  }
}

void RunLockstep(const std::vector<uint8_t>& image) {
  const std::string difference = lockstep::Run(image, kLockstepInstructions);
  if (!difference.empty()) Differ("interpreters, " + difference);
}

void RunRaw(const uint8_t* data, size_t size) {
  if (size < kRawFixedBytes) return;
  const size_t steps = std::min<size_t>(data[6], kMaxSteps);
  const size_t programAt = kRawFixedBytes + kStepBytes * steps;
  if (size < programAt) return;
  const rawprogram::Shape shape{data[0], data[1], data[2], data[3], data[4], data[5]};
  const std::vector<uint8_t> image =
      rawprogram::BuildImage(shape, data + programAt, size - programAt);

  Pair pair;
  if (!pair.reference.LoadROMFromMemory(image, "raw program") ||
      !pair.fast.LoadROMFromMemory(image, "raw program") || pair.reference.console == nullptr ||
      pair.fast.console == nullptr) {
    Differ("an image built to load did not load");
  }
  pair.reference.scheduler = SchedulerMode::Reference;
  pair.fast.scheduler = SchedulerMode::CatchUp;
  for (size_t i = 0; i < steps; ++i) {
    RunStep(pair, data + kRawFixedBytes + kStepBytes * i);
    pair.Compare(i);
  }
  RunLockstep(image);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Logger::Configure(nullptr, nullptr);  // no log file, no console noise
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0 && (data[0] & 0x80) != 0) {
    RunRaw(data, size);
    return 0;
  }
  const std::vector<uint8_t> image = randomprogram::BuildImage(data, size);
  const std::string difference = randomprogram::RunBoth(image, kFrames);
  if (!difference.empty()) Differ(difference);
  RunLockstep(image);
  return 0;
}
