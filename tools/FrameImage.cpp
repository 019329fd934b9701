#include "tools/FrameImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstring>

#include "ppu/SystemPalette.h"

namespace {

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void ConvertFrame(const uint8_t* indices, uint32_t* pixels) {
  // Every byte value's colour, looked up once: the per-pixel work is then one load and a store.
  static const std::array<uint32_t, 256> colors = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) table[i] = SystemColor(static_cast<uint8_t>(i));
    return table;
  }();
  for (size_t i = 0; i < kFramePixels; ++i) pixels[i] = colors[indices[i]];
}

bool SaveFramePng(const uint8_t* indices, const std::string& path, std::string& error) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_LockSurface(surface);
  auto* rows = static_cast<uint8_t*>(surface->pixels);
  for (int y = 0; y < kFrameHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(rows + static_cast<size_t>(y) * surface->pitch);
    for (int x = 0; x < kFrameWidth; ++x) row[x] = SystemColor(indices[y * kFrameWidth + x]);
  }
  SDL_UnlockSurface(surface);
  IMG_Init(IMG_INIT_PNG);  // SDL_image falls back to its built-in writer when this fails
  const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!saved) error = SDL_GetError();
  SDL_FreeSurface(surface);
  IMG_Quit();
  return saved;
}
