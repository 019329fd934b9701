/*
 * Draws the 512 tiles into an unscaled image and stretches that over the window, whatever its
 * size. PatterntableHoverText runs the same mapping backwards, from window point to image pixel to
 * tile, so both depend on the cell pitch and the image size.
 */
#include "toolbox/DlgPatterntable.h"

#include <utility>

#include "cpu/CPU.h"
#include "foundation/StringUtils.h"
#include "toolbox/TileDrawing.h"

namespace {

constexpr SurfaceToolbox::WindowSpec kWindow = {
    "Velmora - Pattertable", 5, 20, 288, 576, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE};
constexpr SurfaceToolbox::Messages kMessages = {"Toolbox Patterntable created",
                                                "Cannot create Toolbox Patterntable",
                                                "Toolbox Patterntable destroyed."};

constexpr int kCell = 9;  // 8 pixels of tile and one of black separator

}  // namespace

std::string PatterntableHoverText(int x, int y, int width, int height) {
  // A width or height of zero also returns here, which keeps the divisions below valid.
  if (x < 0 || y < 0 || x >= width || y >= height) return "";
  // The image pixel the stretch puts there.
  const int u = x * DlgPatterntable::kImageWidth / width;
  const int v = y * DlgPatterntable::kImageHeight / height;
  if (u % kCell == kCell - 1 || v % kCell == kCell - 1) return "";
  // In a 288 x 576 window, point (20, 300) is image pixel (10, 150), so t = 1 + 16 * 16 = 257:
  // table $1000, tile $01, address $1010.
  const int t = u / kCell + 16 * (v / kCell);
  return FormatString("table $%04X, tile $%02X, address $%04X", 0x1000 * (t / 256), t % 256,
                      16 * t);
}

DlgPatterntable::DlgPatterntable(std::shared_ptr<CPU_interpreter> console)
    : SurfaceToolbox(std::move(console), kWindow, kMessages) {}

void DlgPatterntable::Refresh() {
  SDL_Surface* target = Target();
  if (target == nullptr) return;
  ToolboxImage image = CreateImage(kImageWidth, kImageHeight);
  if (!image) return;

  const PPU& ppu = console->ppu;
  // The attribute table of the nametable PPUCTRL selects, as the mirroring arrangement maps it.
  const int nametable = (ppu.nametable_base >> 10) & 3;
  const uint16_t attributes = static_cast<uint16_t>(0x23C0 + 0x400 * nametable);
  for (int t = 0; t < 512; ++t) {
    const int c = t % 16;
    const int r = t / 16;
    // One attribute byte covers 4 x 4 tiles, eight bytes to a row: column 5, row 9 reads offset 1
    // + 8 * 2 = 17.
    const uint8_t attribute = ppu.vram[ppu.Fold(attributes + c / 4 + 8 * (r / 4))];
    const int p = tiles::AttributePalette(attribute, c, r);
    const tiles::Colours colours =
        tiles::PaletteColours(ppu, static_cast<uint16_t>(0x3F00 + 4 * p));
    for (int k = 0; k < 8; ++k) {
      // A tile's second bit plane lies 8 bytes after its first. The ninth row and column of a cell
      // are not written, which leaves the separators.
      tiles::DrawPatternRow(tiles::ImageRow(image.get(), kCell * r + k) + kCell * c,
                            ppu.vram[16 * t + k], ppu.vram[16 * t + k + 8], colours);
    }
  }
  // A blit converts to whatever format the window surface has (a plain stretch would not).
  SDL_BlitScaled(image.get(), nullptr, target, nullptr);
  Show();
  UpdateHoverTitle(*this);
}

std::string DlgPatterntable::HoverText(int x, int y) const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  return PatterntableHoverText(x, y, width, height);
}
