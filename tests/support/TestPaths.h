#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Where the tests find their data: the shared public test ROMs (absent in a bare clone) and the
// ROMs we assemble from tests/roms at build time.
namespace testpaths {

// The environment variable VELMORA_SHARED_DIR overrides the built-in place (a worktree whose
// parent folder has no shared/ next to it).
inline std::filesystem::path SharedDir() {
  const char* overridden = std::getenv("VELMORA_SHARED_DIR");
  return overridden != nullptr && *overridden != '\0' ? overridden : VELMORA_SHARED_DIR;
}
inline std::filesystem::path TestRomDir() {
  return VELMORA_TEST_ROM_DIR;
}
inline std::filesystem::path OutputDir() {
  return VELMORA_OUTPUT_DIR;
}
inline std::filesystem::path SharedRom(const std::string& relative) {
  return SharedDir() / "testroms" / relative;
}

}  // namespace testpaths

// Skips the current test, with a clear message, when the shared test ROM folder is absent.
#define SKIP_WITHOUT_SHARED(path)                                                          \
  do {                                                                                     \
    if (!std::filesystem::exists(path))                                                    \
      GTEST_SKIP() << "needs " << (path).string() << " (the shared test ROMs are absent)"; \
  } while (0)
