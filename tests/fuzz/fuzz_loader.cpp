// iNES bytes through the loader, then three frames of whatever loaded (with the sound the audio
// callback makes of them), a soft reset and two more frames under the reference scheduler: no
// input may crash, hang or touch memory out of bounds, under either scheduler.
#include <cstddef>
#include <cstdint>

#include "apu/APU.h"
#include "console/NES.h"
#include "foundation/Logger.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Logger::Configure(nullptr, nullptr);  // no log file, no console output
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NES nes;
  if (!nes.LoadROMFromMemory({data, size}, "fuzz") || nes.console == nullptr) return 0;
  uint8_t samples[368];
  // Three frames as loaded; then, jammed or not, a reset and two frames dot by dot.
  for (int frame = 0; frame < 5; ++frame) {
    if (frame == 3) {
      nes.Reset();
      nes.scheduler = SchedulerMode::Reference;
    }
    nes.console->memory.controller = static_cast<uint8_t>(frame * 0x55);
    nes.console->memory.controller2 = static_cast<uint8_t>(frame * 0x33);
    if (!nes.RunFrame() && frame < 3) frame = 2;
    AudioCallback(&nes.console->apu, samples, sizeof samples);
  }
  return 0;
}
