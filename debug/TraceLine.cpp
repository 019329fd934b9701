/*
 * Prints a CPU's registers and cycle count as one text line.
 */
#include "debug/TraceLine.h"

#include "cpu/CPU.h"

int WriteTraceLine(FILE* out, const CPU& cpu, uint64_t cycles) {
  // %llu needs the cast, since uint64_t may be unsigned long.
  return std::fprintf(out, "%04X  A:%02X X:%02X Y:%02X P:%02X SP:%02X CYC:%llu\n", cpu.PC, cpu.A,
                      cpu.X, cpu.Y, cpu.P, cpu.SP, static_cast<unsigned long long>(cycles));
}
