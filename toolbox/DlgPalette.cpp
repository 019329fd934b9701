#include "toolbox/DlgPalette.h"

#include <utility>

#include "cpu/CPU.h"

namespace {

constexpr SurfaceToolbox::WindowSpec kWindow = {"Velmora - Palette", 5, 524, 256, 32,
                                                SDL_WINDOW_SHOWN};
constexpr SurfaceToolbox::Messages kMessages = {
    "Toolbox palette created", "Cannot create toolbox palette", "Toolbox Palette destroyed."};

}  // namespace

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
}
