#pragma once

#include <cstdint>
#include <cstdio>

class CPU;

// One line of nestest.log's register fields for the instruction at PC, before it runs:
// "C000  A:00 X:00 Y:00 P:24 SP:FD CYC:7". The headless runner's --trace and the CPU toolbox's
// trace write the same lines. Returns the characters written (negative on an error).
int WriteTraceLine(FILE* out, const CPU& cpu, uint64_t cycles);
