#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "cartridge/Mapper4.h"
#include "cpu/CPU.h"

// The interpreter fetches an instruction's three bytes straight from the board's page table when
// they lie in one mapped page, and through the bus otherwise. Both ways must give the bytes the
// bus gives: with board 4, neighbouring pages hold unrelated banks, so an instruction across a
// page edge (or across $FFFF into work RAM) shows any fetch taken from the wrong place.
namespace {

constexpr uint32_t kBank = 8192;

struct BankedConsole {
  std::unique_ptr<CPU_interpreter> cpu = std::make_unique<CPU_interpreter>();
  Mapper4* board = nullptr;

  BankedConsole() {
    auto owned = std::make_unique<Mapper4>(&cpu->ppu);
    board = owned.get();
    board->prg.assign(8 * kBank, 0xEA);  // eight 8 KB banks of NOP
    board->prg_banks = 4;
    board->MapPrg();
    cpu->memory.mapper = std::move(owned);
    // $8000 shows bank 2, $A000 bank 5; $C000 and $E000 stay on banks 6 and 7.
    board->Write(0x0000, 6);
    board->Write(0x0001, 2);
    board->Write(0x0000, 7);
    board->Write(0x0001, 5);
  }

  // The PRG byte the CPU sees at address under the layout above (address >= $8000).
  uint8_t& Prg(uint16_t address) {
    static constexpr uint32_t kBanks[4] = {2, 5, 6, 7};
    return board->prg[kBanks[(address >> 13) & 3] * kBank + (address & 0x1FFF)];
  }
  void Put(uint16_t address, uint8_t value) {
    if (address >= 0x8000) {
      Prg(address) = value;
    } else {
      cpu->memory.ram[address & 0x07FF] = value;
    }
  }
};

}  // namespace

TEST(CodeFetch, InstructionsInsideAndAcrossPagesReadTheBytesTheBusShows) {
  struct Case {
    const char* name;
    uint16_t at;  // LDA absolute: opcode at `at`, operand bytes after it
  };
  const Case cases[] = {
      {"inside the $8000 page", 0x8100},
      {"last start inside one page", 0x9FFD},
      {"high operand byte in the next page", 0x9FFE},
      {"both operand bytes in the next page", 0x9FFF},
      {"inside the fixed last page", 0xE123},
      {"high operand byte wraps to $0000", 0xFFFE},
      {"both operand bytes wrap into work RAM", 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BankedConsole console;
    // The operand names $0340 in work RAM; a byte fetched from any other bank is the NOP filler
    // and names some other address.
    const uint16_t operand = 0x0340;
    console.Put(c.at, 0xAD);
    console.Put(static_cast<uint16_t>(c.at + 1), operand & 0xFF);
    console.Put(static_cast<uint16_t>(c.at + 2), operand >> 8);
    console.cpu->memory.ram[operand] = 0x5A;
    console.cpu->PC = c.at;
    EXPECT_EQ(console.cpu->Step(), 4);
    EXPECT_EQ(console.cpu->A, 0x5A);
    EXPECT_EQ(console.cpu->PC, static_cast<uint16_t>(c.at + 3));
  }
}

TEST(CodeFetch, ABankSwitchIsSeenByTheNextInstruction) {
  BankedConsole console;
  // In bank 2 at $8000: STA $8001 with A = 3, which maps bank 3 at $8000 (R6 is selected)...
  console.cpu->A = 3;
  console.board->Write(0x0000, 6);
  console.Put(0x8000, 0x8D);
  console.Put(0x8001, 0x01);
  console.Put(0x8002, 0x80);
  // ...so the next instruction comes from bank 3: LDX #$77 there, NOP in bank 2.
  console.board->prg[3 * kBank + 3] = 0xA2;
  console.board->prg[3 * kBank + 4] = 0x77;
  console.cpu->PC = 0x8000;
  console.cpu->Step();
  console.cpu->Step();
  EXPECT_EQ(console.cpu->X, 0x77);
  EXPECT_EQ(console.cpu->PC, 0x8005);
}
