#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/toolbox/PPUToolboxTestSupport.h"
#include "toolbox/DlgPalette.h"

namespace {

class PaletteTest : public PPUToolboxTest {
 protected:
  // Swatch e fills the 16 x 16 square at (16 (e mod 16), 16 (e div 16)).
  static bool Swatch(DlgPalette& view, int e, uint32_t colour) {
    return AllPixels(view.window, {16 * (e % 16), 16 * (e / 16), 16, 16}, colour);
  }
};

}  // namespace

TEST_F(PaletteTest, PowerOnSwatches) {
  const uint8_t powerOn[32] = {
      0x09, 0x2C, 0x01, 0x2C, 0x00, 0x2C, 0x01, 0x2C, 0x00, 0x2C, 0x02,
      0x2C, 0x02, 0x2C, 0x0D, 0x2C, 0x08, 0x2C, 0x10, 0x2C, 0x08, 0x2C,
      0x24, 0x2C, 0x00, 0x2C, 0x00, 0x2C, 0x04, 0x2C, 0x2C, 0x2C,
  };
  DlgPalette view(console);
  view.Refresh();
  for (int e = 0; e < 32; ++e) EXPECT_TRUE(Swatch(view, e, Colour(powerOn[e]))) << "entry " << e;
}

// A write to $3F10 lands on entry $00; the view shows palette memory as stored, no aliases.
TEST_F(PaletteTest, AWriteTo3F10ChangesTheFirstTopSwatchOnly) {
  PPU& ppu = Ppu();
  ppu.ignore_writes = false;
  ppu.WriteRegister(6, 0x3F);
  ppu.WriteRegister(6, 0x10);
  ppu.WriteRegister(7, 0x21);
  DlgPalette view(console);
  view.Refresh();
  EXPECT_TRUE(Swatch(view, 0x00, Colour(0x21)));
  EXPECT_TRUE(Swatch(view, 0x10, Colour(0x08)));
}

TEST_F(PaletteTest, BytesOf64AndMoreShowTheColourOfTheirLowSixBits) {
  const struct {
    int entry;
    uint8_t stored;
    uint32_t shown;
  } cases[] = {{0x05, 0x56, 0xFF0000},
               {0x1F, 0xEA, 0x00FF00},
               {0x10, 0xFF, 0x000000},
               {0x11, 0x40, 0x6D6D6D}};
  for (const auto& c : cases) Ppu().vram[0x3F00 + c.entry] = c.stored;
  DlgPalette view(console);
  view.Refresh();
  for (const auto& c : cases) EXPECT_TRUE(Swatch(view, c.entry, c.shown)) << "entry " << c.entry;
}

// Hover texts by window point: the corners of both rows, and the four sprite entries 0 that a
// program's writes never reach (they land on the background's, shown there).
TEST_F(PaletteTest, HoverTextsGiveTheAddressAndTheStoredValue) {
  for (int e = 0; e < 32; ++e) Ppu().vram[0x3F00 + e] = static_cast<uint8_t>(0x20 + e);
  const struct {
    int x, y;
    const char* text;
  } cases[] = {
      {0, 0, "$3F00: $20"},
      {15, 15, "$3F00: $20"},
      {16, 0, "$3F01: $21"},
      {255, 15, "$3F0F: $2F"},
      {0, 16, "$3F10: $30 (writes go to $3F00)"},
      {64, 31, "$3F14: $34 (writes go to $3F04)"},
      {128, 16, "$3F18: $38 (writes go to $3F08)"},
      {192, 16, "$3F1C: $3C (writes go to $3F0C)"},
      {16, 16, "$3F11: $31"},
      {255, 31, "$3F1F: $3F"},
      {256, 0, ""},
      {0, 32, ""},
      {-1, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PaletteHoverText(Ppu(), c.x, c.y), c.text) << c.x << "," << c.y;
  }
  // Written through $3F10, the value shows at $3F00.
  PPU& ppu = Ppu();
  ppu.ignore_writes = false;
  ppu.WriteRegister(6, 0x3F);
  ppu.WriteRegister(6, 0x10);
  ppu.WriteRegister(7, 0x0F);
  EXPECT_EQ(PaletteHoverText(ppu, 0, 0), "$3F00: $0F");
  EXPECT_EQ(PaletteHoverText(ppu, 0, 16), "$3F10: $30 (writes go to $3F00)");
}
