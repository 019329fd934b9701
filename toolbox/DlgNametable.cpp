#include "toolbox/DlgNametable.h"

#include <algorithm>
#include <utility>

#include "cpu/CPU.h"
#include "foundation/StringUtils.h"
#include "toolbox/TileDrawing.h"

namespace {

constexpr SurfaceToolbox::WindowSpec kWindow = {
    "Velmora - Nametable", 5, 20, DlgNametable::kWidth, DlgNametable::kHeight, SDL_WINDOW_SHOWN};
constexpr SurfaceToolbox::Messages kMessages = {
    "Toolbox Nametable created", "Cannot create Toolbox Nametable", "Toolbox Nametable destroyed."};

// The attribute byte of tile column c, row r of the page at logical address `page`.
uint16_t AttributeAddress(uint16_t page, int c, int r) {
  return static_cast<uint16_t>(page + 0x3C0 + c / 4 + 8 * (r / 4));
}

// One nametable page (960 tiles and their 64 attribute bytes, from vram[page]) into the top
// 256 x 240 pixels of the image.
void DrawPage(const PPU& ppu, uint16_t page, SDL_Surface* image) {
  const uint16_t patterns = ppu.background_table & 0x1000;
  for (int i = 0; i < 960; ++i) {
    const int c = i % 32;
    const int r = i / 32;
    const uint8_t tile = ppu.vram[page + i];
    const uint8_t attribute = ppu.vram[AttributeAddress(page, c, r)];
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

// A run of `length` pixels from (x, y), across (or down when `down`), wrapping at the picture's
// edges: one rectangle, or two where the run crosses an edge.
void FillWrapped(SDL_Surface* target, int x, int y, int length, bool down, uint32_t colour) {
  const int start = down ? y : x;
  const int edge = down ? DlgNametable::kHeight : DlgNametable::kWidth;
  const int first = std::min(length, edge - start);
  const int spans[2][2] = {{start, first}, {0, length - first}};
  for (const auto& span : spans) {
    if (span[1] <= 0) continue;
    SDL_Rect rect = down ? SDL_Rect{x, span[0], 1, span[1]} : SDL_Rect{span[0], y, span[1], 1};
    SDL_FillRect(target, &rect, colour);
  }
}

void DrawFrameOutline(const PPU& ppu, SDL_Surface* target) {
  const SDL_Point origin = FrameOrigin(ppu);
  const uint32_t c = DlgNametable::kOutlineColour;
  const uint32_t colour = SDL_MapRGB(target->format, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  const int right = (origin.x + 255) % DlgNametable::kWidth;
  const int bottom = (origin.y + 239) % DlgNametable::kHeight;
  FillWrapped(target, origin.x, origin.y, 256, false, colour);
  FillWrapped(target, origin.x, bottom, 256, false, colour);
  FillWrapped(target, origin.x, origin.y, 240, true, colour);
  FillWrapped(target, right, origin.y, 240, true, colour);
}

}  // namespace

SDL_Point FrameOrigin(const PPU& ppu) {
  const uint16_t v = ppu.frame_start_v;
  const int x = 256 * ((v >> 10) & 1) + 8 * (v & 0x1F) + (ppu.frame_start_x & 7);
  const int y = 240 * ((v >> 11) & 1) + 8 * ((v >> 5) & 0x1F) + ((v >> 12) & 7);
  return {x, y % DlgNametable::kHeight};
}

std::string NametableHoverText(const PPU& ppu, int x, int y) {
  if (x < 0 || y < 0 || x >= DlgNametable::kWidth || y >= DlgNametable::kHeight) return "";
  const int c = (x % 256) / 8;
  const int r = (y % 240) / 8;
  const uint16_t page = static_cast<uint16_t>(0x2000 + 0x400 * (x / 256 + 2 * (y / 240)));
  const uint16_t name = static_cast<uint16_t>(page + 32 * r + c);
  const uint16_t attribute = AttributeAddress(page, c, r);
  return FormatString("$%04X tile $%02X, attribute $%04X palette %d", name,
                      ppu.vram[ppu.Fold(name)], attribute,
                      tiles::AttributePalette(ppu.vram[ppu.Fold(attribute)], c, r));
}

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
  // Before the first frame has begun there is no picture to mark.
  if (ppu.frame_started) DrawFrameOutline(ppu, target);
  Show();
  UpdateHoverTitle(*this);
}

std::string DlgNametable::HoverText(int x, int y) const {
  return NametableHoverText(console->ppu, x, y);
}
