#include "toolbox/DlgNametable.h"

#include <utility>

#include "cpu/CPU.h"
#include "toolbox/TileDrawing.h"

namespace {

constexpr SurfaceToolbox::WindowSpec kWindow = {"Velmora - Nametable", 5, 20, 512, 480,
                                                SDL_WINDOW_SHOWN};
constexpr SurfaceToolbox::Messages kMessages = {
    "Toolbox Nametable created", "Cannot create Toolbox Nametable", "Toolbox Nametable destroyed."};

// One nametable page (960 tiles and their 64 attribute bytes, from vram[page]) into the top
// 256 x 240 pixels of the image.
void DrawPage(const PPU& ppu, uint16_t page, SDL_Surface* image) {
  const uint16_t patterns = ppu.background_table & 0x1000;
  for (int i = 0; i < 960; ++i) {
    const int c = i % 32;
    const int r = i / 32;
    const uint8_t tile = ppu.vram[page + i];
    const uint8_t attribute = ppu.vram[page + 0x3C0 + c / 4 + 8 * (r / 4)];
    const int p = tiles::AttributePalette(attribute, c, r);
    const tiles::Colours colours =
        tiles::PaletteColours(ppu, static_cast<uint16_t>(0x3F00 + 4 * p));
    const int pattern = patterns + 16 * tile;
    for (int k = 0; k < 8; ++k) {
      tiles::DrawPatternRow(tiles::ImageRow(image, 8 * r + k) + 8 * c, ppu.vram[pattern + k],
                            ppu.vram[pattern + k + 8], colours);
    }
  }
}

}  // namespace

DlgNametable::DlgNametable(std::shared_ptr<CPU_interpreter> console)
    : SurfaceToolbox(std::move(console), kWindow, kMessages) {}

void DlgNametable::Refresh() {
  SDL_Surface* target = Target();
  if (target == nullptr) return;
  // One image serves the four quadrants in turn. Its rows 240..255 stay black; the bottom
  // quadrants are drawn after the top ones and cover them.
  ToolboxImage image = CreateImage(256, 256);
  if (!image) return;

  const PPU& ppu = console->ppu;
  for (int q = 0; q < 4; ++q) {
    // The fold only changes address bits 10 and 11, so the whole page folds with its first byte.
    DrawPage(ppu, ppu.Fold(static_cast<uint16_t>(0x2000 + 0x400 * q)), image.get());
    SDL_Rect at = {256 * (q & 1), 240 * (q >> 1), 256, 256};
    SDL_BlitSurface(image.get(), nullptr, target, &at);
  }
  Show();
}
