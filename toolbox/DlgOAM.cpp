#include "toolbox/DlgOAM.h"

#include <utility>

#include "cpu/CPU.h"
#include "foundation/StringUtils.h"
#include "toolbox/TileDrawing.h"

namespace {

constexpr SurfaceToolbox::WindowSpec kWindow = {"Velmora - OAM", 266, 524, 256, 64,
                                                SDL_WINDOW_SHOWN};
constexpr SurfaceToolbox::Messages kMessages = {"Toolbox OAM created", "Cannot create Toolbox OAM",
                                                "Toolbox OAM destroyed."};

// Sprite i of sprite memory into the image (8 pixels wide, 8 or 16 rows high).
void DrawSprite(const PPU& ppu, int i, SDL_Surface* image, bool tall) {
  const uint8_t tile = ppu.oam[4 * i + 1];
  const uint8_t attributes = ppu.oam[4 * i + 2];
  const bool flipY = (attributes & 0x80) != 0;
  const bool flipX = (attributes & 0x40) != 0;
  const tiles::Colours colours =
      tiles::PaletteColours(ppu, static_cast<uint16_t>(0x3F10 + 4 * (attributes & 3)));
  const int rows = tall ? 16 : 8;
  // 8 x 16 sprites take their pattern table from bit 0 of the tile number and show the pair of
  // tiles starting at the even one; 8 x 8 sprites use PPUCTRL's sprite table.
  const int pattern =
      tall ? 0x1000 * (tile & 1) + 16 * (tile & 0xFE) : (ppu.sprite_table & 0x1000) + 16 * tile;
  for (int r = 0; r < rows; ++r) {
    const int q = flipY ? rows - 1 - r : r;
    const int address = pattern + q + (q > 7 ? 8 : 0);  // rows 8..15 lie in the second tile
    tiles::DrawPatternRow(tiles::ImageRow(image, r), ppu.vram[address], ppu.vram[address + 8],
                          colours, flipX);
  }
}

}  // namespace

std::string OamHoverText(const PPU& ppu, int x, int y, bool tall) {
  const int cellHeight = tall ? 32 : 16;
  if (x < 0 || y < 0 || x >= 256 || y >= 4 * cellHeight) return "";
  const int i = x / 16 + 16 * (y / cellHeight);
  const uint8_t* sprite = &ppu.oam[4 * i];
  const uint8_t attributes = sprite[2];
  static constexpr const char* kFlips[4] = {"no flip", "flip H", "flip V", "flip H+V"};
  return FormatString("sprite %d: X $%02X, Y $%02X, tile $%02X, palette %d, %s, %s", i, sprite[3],
                      sprite[0], sprite[1], attributes & 3,
                      (attributes & 0x20) != 0 ? "behind" : "front", kFlips[(attributes >> 6) & 3]);
}

DlgOAM::DlgOAM(std::shared_ptr<CPU_interpreter> console)
    : SurfaceToolbox(std::move(console), kWindow, kMessages) {}

void DlgOAM::Refresh() {
  if (!console || window == nullptr) return;
  const PPU& ppu = console->ppu;
  if (ppu.tall_sprites != tallShown) {
    tallShown = ppu.tall_sprites;
    SDL_SetWindowSize(window, 256, tallShown ? 128 : 64);
  }
  SDL_Surface* target = Target();
  if (target == nullptr) return;
  const int rows = tallShown ? 16 : 8;
  // One image serves the 64 sprites in turn: each redraw writes every one of its pixels.
  ToolboxImage image = CreateImage(8, rows);
  if (!image) return;

  for (int i = 0; i < 64; ++i) {
    DrawSprite(ppu, i, image.get(), tallShown);
    SDL_Rect cell = {16 * (i % 16), 2 * rows * (i / 16), 16, 2 * rows};
    SDL_BlitScaled(image.get(), nullptr, target, &cell);
  }
  Show();
  UpdateHoverTitle(*this);
}

std::string DlgOAM::HoverText(int x, int y) const {
  return OamHoverText(console->ppu, x, y, tallShown);
}
