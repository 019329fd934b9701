// Random CPU programs on every board: the first bytes choose the board, the PRG and CHR sizes,
// the mirroring, the pad input and how the console is driven (whole frames, observed frames with
// the instruction hook, single steps); a few register writes may come before the program runs.
// Nothing the program does may crash, hang or touch memory out of bounds.
//
// Input layout:
//   0  board (index into kBoards)       6  single steps before the first frame
//   1  PRG size (index into kPrgUnits)  7  single steps between the two frames
//   2  CHR size (index into kChrUnits)  8  NMI vector, low byte ($80xx)
//   3  flags: bit 0 vertical, bit 1     9  IRQ vector, low byte ($80xx)
//      four-screen, bit 2 PAL, bit 3   10  the hook ends frame 1 after this many instructions
//      frames run with the hook            times 64 (0: never)
//   4  pad during frame 1              11  number of writes that follow (low 4 bits)
//   5  pad during frame 2              12  writes: address low, address high, value; each
//      (pad 2: byte 5, then byte 4)         through the bus before the first instruction
//   then the program, copied to the start of every 8 KB of PRG data (every board's banks start
//   there); reset vector $8000.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "apu/APU.h"
#include "console/NES.h"
#include "foundation/Logger.h"
#include "tests/support/RawProgram.h"
#include "tests/support/StopHook.h"

namespace {

constexpr size_t kFixedBytes = 12;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Logger::Configure(nullptr, nullptr);  // no log file, no console output
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kFixedBytes) return 0;
  const size_t writes = data[11] & 0x0F;
  const size_t programAt = kFixedBytes + 3 * writes;
  if (size < programAt) return 0;

  NES nes;
  const rawprogram::Shape shape{data[0], data[1], data[2], data[3], data[8], data[9]};
  const std::vector<uint8_t> image =
      rawprogram::BuildImage(shape, data + programAt, size - programAt);
  if (!nes.LoadROMFromMemory(image, "fuzz")) __builtin_trap();  // every image here is loadable
  CPU_interpreter& cpu = *nes.console;

  for (size_t i = 0; i < writes; ++i) {
    const uint8_t* w = data + kFixedBytes + 3 * i;
    cpu.memory.Write(static_cast<uint16_t>(w[0] | w[1] << 8), w[2]);
  }

  bool running = true;
  for (int i = 0; running && i < data[6]; ++i) running = nes.RunInstruction();

  stophook::State hook;
  hook.stopAt = data[10] * 64u;
  uint8_t samples[368];
  for (int frame = 0; running && frame < 2; ++frame) {
    cpu.memory.controller = data[4 + frame];
    cpu.memory.controller2 = data[5 - frame];  // the same two bytes the other way round
    running = (data[3] & 0x08) ? nes.RunFrame(stophook::Observe, &hook) : nes.RunFrame();
    AudioCallback(&cpu.apu, samples, sizeof samples);
    for (int i = 0; running && frame == 0 && i < data[7]; ++i) running = nes.RunInstruction();
  }
  if (data[3] & 0x10) nes.Reset();
  return 0;
}
