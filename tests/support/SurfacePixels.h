#pragma once

// Reading pixels back from SDL surfaces in tests, whatever the surface's pixel format.

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <ostream>

namespace surfacepixels {

// The colour of one pixel.
struct Colour {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Colour&) const = default;
  uint32_t Rgb() const {
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Colour& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Pixel (x, y) of a surface; the caller keeps x and y inside it.
inline Colour PixelOf(const SDL_Surface* surface, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
  Uint32 value = 0;
  std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return Colour{r, g, b};
}

}  // namespace surfacepixels
