#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/INesFile.h"
#include "tests/support/InstructionLockstep.h"
#include "tests/support/RawProgram.h"
#include "tests/support/RandomProgram.h"

// A fixed sample of the differential fuzz target's inputs: programs that hammer the PPU
// registers, $4014 and the board registers at varying moments, on every board, must give the
// same state under the catch-up scheduler as under the reference after every frame.

namespace {

constexpr int kProgramsPerBoard = 12;
constexpr int kFrames = 6;
constexpr int kLockstepPrograms = 4;
constexpr int kLockstepInstructions = 20000;

std::vector<uint8_t> Input(uint8_t boardIndex, uint32_t seed) {
  std::vector<uint8_t> bytes(600);
  uint32_t x = seed * 2654435761u + 12345u;
  for (uint8_t& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  bytes[0] = boardIndex;
  return bytes;
}

class RandomProgramEquivalence : public testing::TestWithParam<int> {};

TEST_P(RandomProgramEquivalence, BothSchedulersAgreeAfterEveryFrame) {
  const uint8_t boardIndex = static_cast<uint8_t>(GetParam());
  const int board = randomprogram::kBoards[boardIndex];
  for (int program = 0; program < kProgramsPerBoard; ++program) {
    const std::vector<uint8_t> input = Input(boardIndex, static_cast<uint32_t>(program));
    const std::vector<uint8_t> image = randomprogram::BuildImage(input.data(), input.size());
    EXPECT_EQ(randomprogram::RunBoth(image, kFrames), "")
        << "board " << board << ", program " << program;
  }
}

// The fast interpreter against the reference Step after every instruction: the same programs,
// then random machine code (every opcode, KIL included) on the same board.
TEST_P(RandomProgramEquivalence, BothInterpretersAgreeAfterEveryInstruction) {
  const uint8_t boardIndex = static_cast<uint8_t>(GetParam());
  const int board = randomprogram::kBoards[boardIndex];
  for (int program = 0; program < kLockstepPrograms; ++program) {
    const std::vector<uint8_t> input = Input(boardIndex, static_cast<uint32_t>(program + 100));
    const std::vector<uint8_t> image = randomprogram::BuildImage(input.data(), input.size());
    EXPECT_EQ(lockstep::Run(image, kLockstepInstructions), "")
        << "board " << board << ", program " << program;
  }
  for (int program = 0; program < kLockstepPrograms; ++program) {
    const std::vector<uint8_t> code = Input(boardIndex, static_cast<uint32_t>(program + 200));
    const rawprogram::Shape shape{boardIndex, static_cast<uint8_t>(program), 4,
                                  static_cast<uint8_t>(code[1] & 3), 0, 0x40};
    const std::vector<uint8_t> image = rawprogram::BuildImage(shape, code.data(), code.size());
    EXPECT_EQ(lockstep::Run(image, kLockstepInstructions), "")
        << "board " << board << ", raw code " << program;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, RandomProgramEquivalence,
                         testing::Range(0, static_cast<int>(sizeof randomprogram::kBoards)));

}  // namespace
