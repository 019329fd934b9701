// Differential fuzz target: a random program on a random board (tests/support/RandomProgram.h)
// runs under the reference scheduler and the catch-up scheduler; any difference in the state
// after a frame aborts with the first differing field.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/Logger.h"
#include "tests/support/RandomProgram.h"

namespace {

constexpr int kFrames = 4;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Logger::Configure(nullptr, nullptr);  // no log file, no console noise
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> image = randomprogram::BuildImage(data, size);
  const std::string difference = randomprogram::RunBoth(image, kFrames);
  if (!difference.empty()) {
    std::fprintf(stderr, "schedulers differ: %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
