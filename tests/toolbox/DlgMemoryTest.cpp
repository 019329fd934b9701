// The Memory toolbox over our board ROMs: the spaces as mapped and by offset, the PPU's
// mirroring fold, scrolling, go to, the change highlight, the hover title, and edits that land
// in the storage behind an address or are refused with a status line.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/NES.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"
#include "tests/support/ConsoleSnapshot.h"
#include "tests/toolbox/ToolboxTestSupport.h"
#include "toolbox/DlgMemory.h"

namespace {

using toolboxtest::Colour;

constexpr Colour kBackground{0x22, 0x22, 0x22};
constexpr Colour kSelected{0x28, 0x50, 0xC8};

class MemoryToolbox : public toolboxtest::VideoFixture {
 protected:
  void TearDown() override {
    dlg.reset();
    VideoFixture::TearDown();
  }

  // Loads one of our ROMs (power-on banks, nothing run) and opens the toolbox over it.
  void Open(const char* rom) {
    nes = std::make_unique<NES>();
    ASSERT_TRUE(nes->LoadROM((testpaths::TestRomDir() / rom).string())) << rom;
    dlg = std::make_unique<DlgMemory>(nes->console);
    ASSERT_NE(dlg->view.window, nullptr);
    dlg->Refresh();
  }
  CPU_interpreter& Console() { return *nes->console; }

  // The byte the toolbox shows at `address` of `space`, read from the drawn text after going
  // there: the selected byte's two digits in its row.
  int Shown(MemorySpace space, uint32_t address) {
    dlg->SelectSpace(space);
    const std::string text = FormatHex(address);
    if (!dlg->GoTo(text)) return -1;
    dlg->Refresh();
    const int index = static_cast<int>(dlg->selected - int64_t{dlg->firstRow} * 16);
    const MemoryCell& cell = dlg->cells[index];
    const SDL_Rect rect = dlg->ByteRect(index);
    const std::string row = dlg->TextRow(DlgMemory::kFirstByteRow + index / 16);
    const std::string digits = row.substr(rect.x / dlg->grid.cellWidth, 2);
    EXPECT_EQ(digits, Hex2(cell.value)) << "drawn digits of " << text;
    return cell.value;
  }
  static std::string FormatHex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
  }
  static std::string Hex2(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
  }
  Colour PixelAt(int x, int y) {
    return toolboxtest::PixelOf(SDL_GetWindowSurface(dlg->view.window), x, y);
  }
  // A corner of a byte's place, which no glyph reaches: its paper.
  Colour Paper(int index) {
    const SDL_Rect rect = dlg->ByteRect(index);
    return PixelAt(rect.x, rect.y);
  }
  void Type(const std::string& keys) {
    for (char c : keys) dlg->KeyDown(c);
  }

  std::unique_ptr<NES> nes;
  std::unique_ptr<DlgMemory> dlg;
};

// Bank switches through the board's registers, as the program would write them.
void Mapper1Serial(CPU_interpreter& cpu, uint16_t address, uint8_t value) {
  for (int bit = 0; bit < 5; ++bit) cpu.memory.Write(address, static_cast<uint8_t>(value >> bit));
}
void Mapper4Banks(CPU_interpreter& cpu, uint8_t mode, uint8_t r6, uint8_t r7) {
  cpu.memory.Write(0x8000, static_cast<uint8_t>(mode | 6));
  cpu.memory.Write(0x8001, r6);
  cpu.memory.Write(0x8000, static_cast<uint8_t>(mode | 7));
  cpu.memory.Write(0x8001, r7);
}

// Each PRG unit of these ROMs starts with its own number, so the byte at the start of a window
// names the bank mapped there.
TEST_F(MemoryToolbox, PrgAsMappedFollowsTheBanksAndByOffsetDoesNot) {
  struct Case {
    const char* rom;
    const char* banks;
    std::function<void(CPU_interpreter&)> setup;
    MemorySpace space;
    uint32_t address;
    int expected;
  };
  const auto none = [](CPU_interpreter&) {};
  const auto bank3 = [](CPU_interpreter& cpu) { Mapper1Serial(cpu, 0xE000, 3); };
  const auto r6r7 = [](CPU_interpreter& cpu) { Mapper4Banks(cpu, 0x00, 5, 9); };
  const auto swapped = [](CPU_interpreter& cpu) { Mapper4Banks(cpu, 0x40, 5, 9); };
  const Case cases[] = {
      {"mapper1.nes", "power-on", none, MemorySpace::kPrgMapped, 0x8000, 0},
      {"mapper1.nes", "power-on", none, MemorySpace::kPrgMapped, 0xC000, 7},
      {"mapper1.nes", "power-on", none, MemorySpace::kCpuBus, 0xC000, 7},
      {"mapper1.nes", "unit 3 at $8000", bank3, MemorySpace::kPrgMapped, 0x8000, 3},
      {"mapper1.nes", "unit 3 at $8000", bank3, MemorySpace::kCpuBus, 0x8000, 3},
      {"mapper1.nes", "unit 3 at $8000", bank3, MemorySpace::kPrgFile, 0x0000, 0},
      {"mapper1.nes", "unit 3 at $8000", bank3, MemorySpace::kPrgFile, 0xC000, 3},
      {"mapper1.nes", "unit 3 at $8000", bank3, MemorySpace::kPrgFile, 0x1C000, 7},
      {"mapper4.nes", "power-on", none, MemorySpace::kPrgMapped, 0xC000, 14},
      {"mapper4.nes", "power-on", none, MemorySpace::kPrgMapped, 0xE000, 15},
      {"mapper4.nes", "R6 5, R7 9", r6r7, MemorySpace::kPrgMapped, 0x8000, 5},
      {"mapper4.nes", "R6 5, R7 9", r6r7, MemorySpace::kPrgMapped, 0xA000, 9},
      {"mapper4.nes", "R6 5, R7 9", r6r7, MemorySpace::kCpuBus, 0xA000, 9},
      {"mapper4.nes", "R6 5, R7 9, swapped", swapped, MemorySpace::kPrgMapped, 0x8000, 14},
      {"mapper4.nes", "R6 5, R7 9, swapped", swapped, MemorySpace::kPrgMapped, 0xC000, 5},
      {"mapper4.nes", "R6 5, R7 9, swapped", swapped, MemorySpace::kPrgFile, 0x12000, 9},
      {"mapper4.nes", "R6 5, R7 9, swapped", swapped, MemorySpace::kPrgFile, 0x1E000, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rom) + ", " + c.banks + ", $" + FormatHex(c.address) + " of " +
                 InfoOf(c.space).name);
    dlg.reset();
    Open(c.rom);
    c.setup(Console());
    EXPECT_EQ(Shown(c.space, c.address), c.expected);
  }
}

// Board 1's ROM starts with horizontal mirroring, board 4's with vertical: $2400 shows $2000's
// byte on the first only. $3000-$3EFF repeat the nametables; $3F10 is $3F00.
TEST_F(MemoryToolbox, PpuSpaceShowsNametablesThroughTheMirroringFold) {
  struct Case {
    const char* rom;
    uint32_t address;
    uint16_t storedAt;  // the vram byte it shows
  };
  const Case cases[] = {
      {"mapper1.nes", 0x2000, 0x2000}, {"mapper1.nes", 0x2400, 0x2000},
      {"mapper1.nes", 0x2800, 0x2800}, {"mapper1.nes", 0x2C00, 0x2800},
      {"mapper1.nes", 0x3400, 0x2000}, {"mapper4.nes", 0x2400, 0x2400},
      {"mapper4.nes", 0x2800, 0x2000}, {"mapper4.nes", 0x2C00, 0x2400},
      {"mapper4.nes", 0x3800, 0x2000}, {"mapper4.nes", 0x3F10, 0x3F00},
      {"mapper4.nes", 0x3F24, 0x3F04},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rom) + " $" + FormatHex(c.address));
    dlg.reset();
    Open(c.rom);
    // A distinct value in each page's first bytes.
    for (uint16_t page : {0x2000, 0x2400, 0x2800, 0x2C00})
      Console().ppu.vram[page] = static_cast<uint8_t>(0xA0 + (page >> 10));
    Console().ppu.vram[0x3F00] = 0x0F;
    Console().ppu.vram[0x3F04] = 0x16;
    Console().ppu.vram[0x3F10] = 0x2A;  // stored, but a PPUDATA read of $3F10 gives $3F00
    EXPECT_EQ(Shown(MemorySpace::kPpu, c.address), Console().ppu.vram[c.storedAt]);
  }
}

TEST_F(MemoryToolbox, ScrollsByWholeRowsWithinTheSpace) {
  Open("debug_target.nes");
  const auto firstAddress = [&] { return dlg->TextRow(DlgMemory::kFirstByteRow).substr(1, 4); };
  EXPECT_EQ(firstAddress(), "0000");
  dlg->Scroll(DlgMemory::kWheelRows);
  EXPECT_EQ(dlg->firstRow, 2u);
  EXPECT_EQ(firstAddress(), "0020");
  dlg->KeyDown(SDLK_PAGEDOWN);
  EXPECT_EQ(dlg->firstRow, 2u + DlgMemory::kPageRows);
  dlg->Scroll(-1000);
  EXPECT_EQ(dlg->firstRow, 0u) << "not above the first row";
  dlg->Scroll(100000);
  EXPECT_EQ(dlg->firstRow, 0x1000u - DlgMemory::kShownRows) << "the last row at the bottom";
  EXPECT_EQ(dlg->TextRow(DlgMemory::kStatusRow - 1).substr(1, 4), "FFF0");
  // The shown bytes are read at once, not at the next refresh.
  EXPECT_EQ(dlg->cells[DlgMemory::kShownBytes - 4].value, Console().memory.Peek(0xFFFC));

  dlg->SelectSpace(MemorySpace::kPalette);  // two rows: nothing to scroll
  dlg->KeyDown(SDLK_PAGEDOWN);
  EXPECT_EQ(dlg->firstRow, 0u);
  EXPECT_EQ(dlg->TextRow(DlgMemory::kFirstByteRow + 1).substr(1, 4), "3F10");
  EXPECT_EQ(dlg->cells[32].offset, -1) << "no third row";
}

TEST_F(MemoryToolbox, GoToTakesAnAddressOfTheSpaceOrSaysWhyNot) {
  Open("debug_target.nes");
  struct Case {
    MemorySpace space;
    const char* text;
    int64_t selected;  // -1: refused
    uint32_t firstRow;
    const char* status;
  };
  const Case cases[] = {
      {MemorySpace::kCpuBus, "0345", 0x345, 0x34, "At $0345"},
      {MemorySpace::kCpuBus, "$fffe", 0xFFFE, 0x1000 - DlgMemory::kShownRows, "At $FFFE"},
      {MemorySpace::kCartRam, "6123", 0x123, 0x12, "At $6123"},
      {MemorySpace::kCartRam, "5FFF", -1, 0, "$5FFF is outside Cart RAM"},
      {MemorySpace::kPalette, "3F1F", 0x1F, 0, "At $3F1F"},
      {MemorySpace::kPalette, "3F20", -1, 0, "$3F20 is outside Palette"},
      {MemorySpace::kOam, "FF", 0xFF, 0, "At $00FF"},
      {MemorySpace::kPpu, "12345678", -1, 0, "Not an address: 12345678"},
      {MemorySpace::kPpu, "xyz", -1, 0, "Not an address: xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dlg->SelectSpace(c.space);
    EXPECT_EQ(dlg->GoTo(c.text), c.selected >= 0);
    EXPECT_EQ(dlg->selected, c.selected);
    EXPECT_EQ(dlg->firstRow, c.firstRow);
    EXPECT_EQ(dlg->status, c.status);
    EXPECT_EQ(dlg->TextRow(DlgMemory::kStatusRow).substr(1, std::string(c.status).size()),
              c.status);
  }

  // By keys: G opens the field, Return goes, Escape leaves it; the selected byte is drawn in the
  // selection's colour.
  dlg->SelectSpace(MemorySpace::kCpuBus);
  Type("g0");
  EXPECT_TRUE(dlg->goToFocused);
  Type("1a5");
  dlg->KeyDown(SDLK_RETURN);
  EXPECT_FALSE(dlg->goToFocused);
  EXPECT_EQ(dlg->selected, 0x01A5);
  EXPECT_EQ(dlg->goTo.text, "");
  EXPECT_EQ(Paper(0x05), kSelected) << "$01A5 is the sixth byte of the first row shown";
  Type("g12");
  dlg->KeyDown(SDLK_ESCAPE);
  EXPECT_FALSE(dlg->goToFocused);
  EXPECT_EQ(dlg->selected, 0x01A5);

  // A refused address stays in the field to be mended, but not across a change of space, where
  // it means nothing.
  dlg->SelectSpace(MemorySpace::kPalette);
  Type("g3f20");
  dlg->KeyDown(SDLK_RETURN);
  EXPECT_EQ(dlg->goTo.text, "3f20");
  dlg->SelectSpace(MemorySpace::kCpuBus);
  EXPECT_EQ(dlg->goTo.text, "");
  EXPECT_EQ(dlg->TextRow(DlgMemory::kGoToRow).find("3f20"), std::string::npos);
}

TEST_F(MemoryToolbox, ChangedBytesLightUpAndFade) {
  Open("debug_target.nes");
  dlg->Refresh();
  EXPECT_EQ(Paper(0x05), kBackground);
  Console().memory.ram[0x05] ^= 0xFF;
  dlg->Refresh();
  EXPECT_EQ(Paper(0x05), (Colour{0, 16 * 9 + 48, 0}));
  EXPECT_EQ(Paper(0x06), kBackground) << "an unchanged byte";
  dlg->Refresh();
  EXPECT_EQ(Paper(0x05), (Colour{0, 16 * 8 + 48, 0})) << "one refresh later: dimmer";
  for (int i = 0; i < 8; ++i) dlg->Refresh();
  EXPECT_EQ(Paper(0x05), kBackground);
  // A scroll brings other bytes to the same places: nothing to compare with, nothing lit.
  Console().memory.ram[0x25] = 0x99;
  dlg->Scroll(2);
  dlg->Refresh();
  EXPECT_EQ(Paper(0x05), kBackground);
}

// The digits are the toolkit font's glyphs: the same byte looks the same wherever it stands, a
// different byte differently, and the glyphs' ink lies on the place's paper.
TEST_F(MemoryToolbox, BytesAreDrawnWithTheToolkitFont) {
  Open("debug_target.nes");
  Console().memory.ram[0x00] = 0x5A;
  Console().memory.ram[0x01] = 0x5A;
  Console().memory.ram[0x02] = 0xA5;
  for (int i = 0; i <= DlgMemory::kFadeRefreshes; ++i) dlg->Refresh();  // past the highlight
  const auto pixels = [&](int index) {
    const SDL_Rect rect = dlg->ByteRect(index);
    std::vector<uint32_t> block;
    for (int y = 0; y < rect.h; ++y)
      for (int x = 0; x < rect.w; ++x) block.push_back(PixelAt(rect.x + x, rect.y + y).Rgb());
    return block;
  };
  const std::vector<uint32_t> first = pixels(0);
  EXPECT_EQ(pixels(1), first);
  EXPECT_NE(pixels(2), first);
  const auto ink = std::count_if(first.begin(), first.end(),
                                 [](uint32_t rgb) { return rgb != kBackground.Rgb(); });
  EXPECT_GT(ink, 20) << "the two digits' glyphs";
  EXPECT_EQ(dlg->TextRow(DlgMemory::kFirstByteRow).substr(8, 8), "5A 5A A5");
}

TEST_F(MemoryToolbox, TitleNamesTheAddressAndValueUnderThePointer) {
  Open("debug_target.nes");
  Console().memory.ram[0x0123] = 0x42;
  dlg->GoTo("0120");
  dlg->Refresh();
  const SDL_Rect rect = dlg->ByteRect(3);
  dlg->MouseMotion(rect.x + 1, rect.y + 1);
  EXPECT_EQ(dlg->Title(), "Velmora - Memory - $0123: $42");
  EXPECT_STREQ(SDL_GetWindowTitle(dlg->view.window), "Velmora - Memory - $0123: $42");
  // The character column names the same byte.
  const SDL_Rect character = dlg->CharRect(3);
  EXPECT_EQ(dlg->OffsetAt(character.x + 1, character.y + 1), 0x0123);
  EXPECT_EQ(dlg->TextRow(DlgMemory::kFirstByteRow)[character.x / dlg->grid.cellWidth], 'B');
  dlg->MouseMotion(1, 1);  // over the space bar
  EXPECT_EQ(dlg->Title(), "Velmora - Memory");
}

// Edits land in the storage behind the address, never through a register; read-only storage
// and register areas are refused with a status line and left as they were.
TEST_F(MemoryToolbox, EditsLandInStorageOrAreRefused) {
  struct Case {
    const char* rom;
    MemorySpace space;
    const char* address;
    const char* status;
    std::function<int(CPU_interpreter&)> stored;  // where the byte must land; null: refused
  };
  const Case cases[] = {
      {"debug_target.nes", MemorySpace::kCpuBus, "0300", "Wrote $5A at $0300",
       [](CPU_interpreter& c) { return c.memory.ram[0x300]; }},
      {"debug_target.nes", MemorySpace::kCpuBus, "1B01", "Wrote $5A at $1B01",
       [](CPU_interpreter& c) { return c.memory.ram[0x301]; }},
      {"debug_target.nes", MemorySpace::kCpuBus, "6010", "Wrote $5A at $6010",
       [](CPU_interpreter& c) { return c.memory.sram[0x10]; }},
      {"debug_target.nes", MemorySpace::kCartRam, "7FFF", "Wrote $5A at $7FFF",
       [](CPU_interpreter& c) { return c.memory.sram[0x1FFF]; }},
      {"debug_target.nes", MemorySpace::kPattern, "0010", "Wrote $5A at $0010",
       [](CPU_interpreter& c) { return c.ppu.vram[0x10]; }},
      {"mapper1.nes", MemorySpace::kPpu, "2401", "Wrote $5A at $2401",
       [](CPU_interpreter& c) { return c.ppu.vram[0x2001]; }},
      {"mapper1.nes", MemorySpace::kPpu, "3F11", "Wrote $5A at $3F11",
       [](CPU_interpreter& c) { return c.ppu.vram[0x3F11]; }},
      {"mapper1.nes", MemorySpace::kOam, "10", "Wrote $5A at $0010",
       [](CPU_interpreter& c) { return c.ppu.oam[0x10]; }},
      {"mapper1.nes", MemorySpace::kPalette, "3F05", "Wrote $5A at $3F05",
       [](CPU_interpreter& c) { return c.ppu.vram[0x3F05]; }},
      {"mapper1.nes", MemorySpace::kCpuBus, "2002",
       "Registers at $2000-$5FFF cannot be written here", nullptr},
      {"mapper1.nes", MemorySpace::kCpuBus, "4016",
       "Registers at $2000-$5FFF cannot be written here", nullptr},
      {"mapper1.nes", MemorySpace::kCpuBus, "8000", "PRG ROM cannot be written", nullptr},
      {"mapper1.nes", MemorySpace::kPrgMapped, "E000", "PRG ROM cannot be written", nullptr},
      {"mapper4.nes", MemorySpace::kPrgFile, "1FFFF", "PRG ROM cannot be written", nullptr},
      {"mapper1.nes", MemorySpace::kPattern, "0000", "CHR ROM cannot be written", nullptr},
      {"mapper1.nes", MemorySpace::kPpu, "1FFF", "CHR ROM cannot be written", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rom) + " " + InfoOf(c.space).name + " $" + c.address);
    dlg.reset();
    Open(c.rom);
    dlg->SelectSpace(c.space);
    ASSERT_TRUE(dlg->GoTo(c.address));
    const int64_t at = dlg->selected;
    const consolesnapshot::Snapshot before(Console(), nes->cpuCycles);
    testlog::LogCapture log;
    Type("5a");
    EXPECT_EQ(dlg->status, c.status);
    EXPECT_EQ(dlg->statusRefusal, c.stored == nullptr);
    if (c.stored) {
      EXPECT_EQ(c.stored(Console()), 0x5A);
      EXPECT_EQ(PeekSpace(Console(), c.space, static_cast<uint32_t>(at)), 0x5A);
      const int64_t next = at + 1 < SpaceSize(Console(), c.space) ? at + 1 : at;
      EXPECT_EQ(dlg->selected, next) << "on to the next byte, if there is one";
      EXPECT_NE(log.Text().find("DlgMemory " + std::string(InfoOf(c.space).name)),
                std::string::npos);
    } else {
      EXPECT_EQ(before.Difference(nes->console, nes->cpuCycles), "") << "a refusal changes nothing";
      EXPECT_EQ(dlg->selected, at);
      EXPECT_FALSE(dlg->nibblePending) << "the first digit is refused already";
    }
  }
}

// The register state a careless read or write would change stays as it was through a refresh
// and an edit of every space.
TEST_F(MemoryToolbox, LookingAtEverySpaceChangesNothing) {
  Open("mapper4.nes");
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(nes->RunFrame());
  Console().ppu.vblank = true;
  Console().ppu.loopy_w = true;
  Console().ppu.loopy_v = 0x2345;
  Console().ppu.read_buffer = 0x5A;
  Console().memory.controllerShift = 3;
  const consolesnapshot::Snapshot before(Console(), nes->cpuCycles);
  for (int s = 0; s < kMemorySpaceCount; ++s) {
    SCOPED_TRACE(InfoOf(static_cast<MemorySpace>(s)).name);
    dlg->SelectSpace(static_cast<MemorySpace>(s));
    for (int page = 0; page < 8; ++page) {
      dlg->Refresh();
      dlg->KeyDown(SDLK_PAGEDOWN);
    }
    EXPECT_EQ(before.Difference(nes->console, nes->cpuCycles), "");
  }
}

TEST_F(MemoryToolbox, SpaceBarClicksAndTabChooseTheSpace) {
  Open("debug_target.nes");
  const SDL_Rect oam = dlg->SpaceRect(MemorySpace::kOam);
  dlg->MouseButton(oam.x + 2, oam.y + 2, SDL_BUTTON_LEFT);
  EXPECT_EQ(dlg->space, MemorySpace::kOam);
  EXPECT_NE(dlg->TextRow(DlgMemory::kGoToRow).find("Sprite memory"), std::string::npos);
  EXPECT_EQ(PixelAt(oam.x, oam.y), kSelected) << "the chosen name is marked";
  dlg->KeyDown(SDLK_TAB);
  EXPECT_EQ(dlg->space, MemorySpace::kPalette);
  dlg->KeyDown(SDLK_TAB);
  EXPECT_EQ(dlg->space, MemorySpace::kCpuBus) << "round to the first";
  // A click on a byte selects it.
  const SDL_Rect byte = dlg->ByteRect(17);
  dlg->MouseButton(byte.x + 1, byte.y + 1, SDL_BUTTON_LEFT);
  EXPECT_EQ(dlg->selected, 17);
  dlg->KeyDown(SDLK_DOWN);
  EXPECT_EQ(dlg->selected, 33);
}

TEST_F(MemoryToolbox, LogsItsCreationAndDestructionOrTheFailure) {
  {
    testlog::LogCapture log;
    auto view = std::make_unique<DlgMemory>(nullptr);
    EXPECT_NE(view->sdlWindowId, 0u);
    view->Refresh();  // no console: nothing to read, no crash
    view->KeyDown('5');
    view.reset();
    EXPECT_EQ(log.Count("SUCCESS", "Toolbox Memory created"), 1);
    EXPECT_EQ(log.Count("SUCCESS", "Toolbox Memory destroyed."), 1);
  }
  testlog::LogCapture log;
  {
    toolboxtest::NoVideo noVideo;
    DlgMemory view(nullptr);
    EXPECT_EQ(view.sdlWindowId, 0u);
  }
  EXPECT_EQ(log.Count("FATAL", "Cannot create Toolbox Memory"), 1);
}

}  // namespace
