#pragma once

// An instruction hook that looks at each instruction about to run as a trace or a debugger would
// (its registers and the cycle count) and ends the frame after a given number of them: the fuzz
// targets drive frames that stop mid-way with it.

#include <cstdint>

#include "console/NES.h"

namespace stophook {

struct State {
  uint32_t count = 0;
  uint32_t stopAt = 0;  // 0: never
  uint32_t sum = 0;     // what the hook read
};

// NES::InstructionHook with a State as its context.
inline bool Observe(void* context, const NES& nes) {
  State& state = *static_cast<State*>(context);
  const CPU_interpreter& cpu = *nes.console;
  state.sum +=
      cpu.PC + cpu.A + cpu.X + cpu.Y + cpu.P + cpu.SP + static_cast<uint32_t>(nes.cpuCycles);
  ++state.count;
  return state.stopAt == 0 || state.count < state.stopAt;
}

}  // namespace stophook
