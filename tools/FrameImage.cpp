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
    ConvertFrame(indices + y * kFrameWidth, row, kFrameWidth);
  }
  SDL_UnlockSurface(surface);
  IMG_Init(IMG_INIT_PNG);  // SDL_image falls back to its built-in writer when this fails
  const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!saved) error = SDL_GetError();
  SDL_FreeSurface(surface);
  IMG_Quit();
  return saved;
}
