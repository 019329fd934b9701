#pragma once

// The program's version, written "%d.%d": the desktop program's first log line and the headless
// runner's --version.
inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 3;
