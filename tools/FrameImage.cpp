#include "tools/FrameImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstring>

#include "ppu/SystemPalette.h"
#include "tools/OutputFile.h"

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
  // SDL_image does not look at whether its writes reached the file: it writes through a stream
  // of ours, whose errors the OutputFile keeps (a full disk shows at the flush).
  OutputFile file;
  bool saved = file.Open(path, "wb", error);
  if (saved) {
    SDL_RWops* stream = SDL_RWFromFP(file.get(), SDL_FALSE);
    saved = stream != nullptr && IMG_SavePNG_RW(surface, stream, 1) == 0;
    if (!saved) error = "cannot write " + path + ": " + SDL_GetError();
    std::string closeError;
    if (!file.Close(closeError) && saved) {
      saved = false;
      error = closeError;
    }
  }
  SDL_FreeSurface(surface);
  IMG_Quit();
  return saved;
}
