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
//                                           through the bus before the first instruction
//   then the program, copied to the start of every 8 KB of PRG data (every board's banks start
//   there); reset vector $8000.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "apu/APU.h"
#include "console/NES.h"
#include "foundation/Logger.h"
#include "tests/support/INesFile.h"

namespace {

constexpr uint8_t kPrgUnits[] = {1, 2, 3, 4, 5, 8, 16, 32, 255};
constexpr uint8_t kChrUnits[] = {0, 1, 2, 3, 4, 8, 16, 32, 255};
constexpr size_t kFixedBytes = 12;
constexpr size_t kPrgUnit = 16384;
constexpr size_t kChrUnit = 8192;
constexpr size_t kPrgPage = 8192;

struct HookState {
  uint32_t count = 0;
  uint32_t stopAt = 0;  // 0: never
  uint32_t sum = 0;     // what the hook read
};

// Looks at the instruction about to run as a trace or a debugger would: its registers and bytes.
bool Observe(void* context, const NES& nes) {
  HookState& state = *static_cast<HookState*>(context);
  const CPU_interpreter& cpu = *nes.console;
  state.sum +=
      cpu.PC + cpu.A + cpu.X + cpu.Y + cpu.P + cpu.SP + static_cast<uint32_t>(nes.cpuCycles);
  ++state.count;
  return state.stopAt == 0 || state.count < state.stopAt;
}

std::vector<uint8_t> BuildImage(const uint8_t* data, size_t size, size_t programAt) {
  const uint8_t board = inesfile::kBoards[data[0] % std::size(inesfile::kBoards)];
  const uint8_t prgUnits = kPrgUnits[data[1] % std::size(kPrgUnits)];
  const uint8_t chrUnits = kChrUnits[data[2] % std::size(kChrUnits)];
  const uint8_t flags = data[3];
  std::vector<uint8_t> image =
      inesfile::Image(prgUnits, chrUnits,
                      static_cast<uint8_t>((board << 4) | (flags & 1) | ((flags & 2) << 2)),
                      static_cast<uint8_t>(board & 0xF0))
          .bytes;
  image[9] = static_cast<uint8_t>((flags >> 2) & 1);  // PAL
  const size_t header = image.size();
  image.resize(header + kPrgUnit * prgUnits + kChrUnit * chrUnits);

  const size_t programSize = std::min(size - programAt, kPrgPage - 6);
  for (size_t page = 0; page < kPrgUnit * prgUnits / kPrgPage; ++page) {
    uint8_t* at = image.data() + header + page * kPrgPage;
    std::copy_n(data + programAt, programSize, at);
    // Every page ends with the vectors, wherever a board maps it.
    const uint8_t vectors[6] = {data[8], 0x80, 0x00, 0x80, data[9], 0x80};
    std::copy_n(vectors, 6, at + kPrgPage - 6);
  }
  // Each 1 KB of CHR data is marked with its number, so a switch shows in pattern memory.
  uint8_t* chr = image.data() + header + kPrgUnit * prgUnits;
  for (size_t k = 0; k < kChrUnit * chrUnits / 1024; ++k) std::fill_n(chr + k * 1024, 1024, k);
  return image;
}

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
  const std::vector<uint8_t> image = BuildImage(data, size, programAt);
  if (!nes.LoadROMFromMemory(image, "fuzz")) __builtin_trap();  // every image here is loadable
  CPU_interpreter& cpu = *nes.console;

  for (size_t i = 0; i < writes; ++i) {
    const uint8_t* w = data + kFixedBytes + 3 * i;
    cpu.memory.Write(static_cast<uint16_t>(w[0] | w[1] << 8), w[2]);
  }

  bool running = true;
  for (int i = 0; running && i < data[6]; ++i) running = nes.RunInstruction();

  HookState hook;
  hook.stopAt = data[10] * 64u;
  uint8_t samples[368];
  for (int frame = 0; running && frame < 2; ++frame) {
    cpu.memory.controller = data[4 + frame];
    running = (data[3] & 0x08) ? nes.RunFrame(Observe, &hook) : nes.RunFrame();
    AudioCallback(&cpu.apu, samples, sizeof samples);
    for (int i = 0; running && frame == 0 && i < data[7]; ++i) running = nes.RunInstruction();
  }
  if (data[3] & 0x10) nes.Reset();
  return 0;
}
