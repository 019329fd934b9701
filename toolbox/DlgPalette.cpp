/*
 * Paints palette memory as a grid of swatches and describes the one under the pointer. Refresh
 * fills the window surface straight from PPU memory, shows it and then updates the title;
 * PaletteHoverText turns a window point back into an address. Both rely on the same 16-pixel
 * cells, so a change of layout must touch both.
 */
#include "toolbox/DlgPalette.h"

#include <utility>

#include "cpu/CPU.h"
#include "foundation/StringUtils.h"

namespace {

constexpr SurfaceToolbox::WindowSpec kWindow = {"Velmora - Palette", 5, 524, 256, 32,
                                                SDL_WINDOW_SHOWN};
constexpr SurfaceToolbox::Messages kMessages = {
    "Toolbox palette created", "Cannot create toolbox palette", "Toolbox Palette destroyed."};

}  // namespace

std::string PaletteHoverText(const PPU& ppu, int x, int y) {
  if (x < 0 || y < 0 || x >= 256 || y >= 32) return "";
  // Point (70, 20) is column 4 of row 1: 0x3F00 + 4 + 16 = $3F14, which also passes the mask test
  // below and names $3F04.
  const int address = 0x3F00 + x / 16 + 16 * (y / 16);
  std::string text = FormatString("$%04X: $%02X", address, ppu.vram[address]);
  // Entry 0 of a sprite palette is never drawn, and a program's write to it lands on entry 0 of
  // the background palette of the same number ($3F14 on $3F04).
  if ((address & 0x13) == 0x10) text += FormatString(" (writes go to $%04X)", address - 0x10);
  return text;
}

DlgPalette::DlgPalette(std::shared_ptr<CPU_interpreter> console)
    : SurfaceToolbox(std::move(console), kWindow, kMessages) {}

void DlgPalette::Refresh() {
  SDL_Surface* target = Target();
  if (target == nullptr) return;
  const PPU& ppu = console->ppu;
  for (int e = 0; e < 32; ++e) {
    const uint32_t colour = ImageColour(ppu.vram[0x3F00 + e]);
    SDL_Rect swatch = {16 * (e % 16), 16 * (e / 16), 16, 16};
    SDL_FillRect(
        target, &swatch,
        SDL_MapRGB(target->format, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
  }
  Show();
  UpdateHoverTitle(*this);
}

std::string DlgPalette::HoverText(int x, int y) const {
  return PaletteHoverText(console->ppu, x, y);
}
