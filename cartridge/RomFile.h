#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The most an iNES file can hold that the loader reads: header, trainer, and the largest PRG and
// CHR counts a header can state (NES 2.0's twelve bits, up to 0xEFF units each, since 0xF in the
// upper four bits means the exponent form). Anything after that is ignored, so it is never read.
inline constexpr size_t kINesMaxUnits = 0xEFF;
inline constexpr size_t kINesMaxFileSize = 16 + 512 + kINesMaxUnits * 16384 + kINesMaxUnits * 8192;

// The bytes of a ROM file, at most kINesMaxFileSize of them; empty, after the ERROR line
// "iNES: Cannot open <path>" and a second ERROR line with the reason, when the path is not a
// regular file that can be read (missing, a directory, a named pipe, a device, a read error). It
// never waits: a named pipe or a device is refused after a non-blocking open, before anything is
// read from it.
std::optional<std::vector<uint8_t>> ReadRomFile(const std::string& path);
