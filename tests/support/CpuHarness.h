#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "cartridge/Mapper.h"
#include "cpu/CPU.h"

// A cartridge of 32 KB writable PRG that counts the accesses it answers, so tests can poke code
// and vectors anywhere in $8000-$FFFF and see what the CPU fetched.
class PokeableBoard final : public Mapper {
 public:
  explicit PokeableBoard(PPU* ppu) : Mapper(ppu) {
    prg.assign(0x8000, 0xEA);  // NOP everywhere
    prg_banks = 2;
  }
  uint8_t Read(uint16_t offset) override {
    ++reads;
    readLog.push_back(static_cast<uint16_t>(0x8000 | offset));
    return prg[offset & 0x7FFF];
  }
  void Write(uint16_t offset, uint8_t value) override {
    ++writes;
    prg[offset & 0x7FFF] = value;
  }

  int reads = 0;
  int writes = 0;
  std::vector<uint16_t> readLog;  // CPU addresses, in the order they were read
};

// A console with that board plugged in, reset to run from $8000 with the NMI handler at $9000
// and the IRQ/BRK handler at $A000.
struct CpuHarness {
  CpuHarness() : cpu(std::make_unique<CPU_interpreter>()) {
    auto owned = std::make_unique<PokeableBoard>(&cpu->ppu);
    board = owned.get();
    cpu->memory.mapper = std::move(owned);
    Poke(0xFFFA, {0x00, 0x90, 0x00, 0x80, 0x00, 0xA0});
    cpu->Reset();
  }

  // Writes bytes without going through the bus (so locked RAM and the board's counters are not
  // involved): PRG above $8000, work RAM (mirrored) and cartridge RAM below.
  void Poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) {
      if (address >= 0x8000) {
        board->prg[address & 0x7FFF] = b;
      } else if (address < 0x2000) {
        cpu->memory.ram[address & 0x07FF] = b;
      } else if (address >= 0x6000) {
        cpu->memory.sram[address - 0x6000] = b;
      }
      ++address;
    }
  }

  // Forgets what the board has counted so far.
  void ClearCounts() {
    board->reads = board->writes = 0;
    board->readLog.clear();
  }

  uint8_t Peek(uint16_t address) { return cpu->memory.Read(address, address >> 13); }

  // Places one instruction at address, points PC at it and executes it; returns the cycles.
  int Run(uint16_t address, std::initializer_list<uint8_t> bytes) {
    Poke(address, bytes);
    cpu->PC = address;
    return cpu->Step();
  }

  std::unique_ptr<CPU_interpreter> cpu;
  PokeableBoard* board = nullptr;
};
