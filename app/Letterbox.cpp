#include "app/Letterbox.h"

#include <cstdint>

namespace {

// A television drew the NES's pixels 8/7 as wide as they are high (its pixel clock against the
// line's length), so the 256x240 picture filled a 4:3 screen's width at 256 * 8/7 = 292.57 by 240.
// Showing the pixels square would squeeze every circle of a game into an upright oval.
// 256 * 8 : 240 * 7 = 2048 : 1680 = 128 : 105.
constexpr int64_t kShapeWidth = 128;
constexpr int64_t kShapeHeight = 105;

// numerator / denominator to the nearest integer (halves up); both positive.
int64_t RoundedQuotient(int64_t numerator, int64_t denominator) {
  return (2 * numerator + denominator) / (2 * denominator);
}

}  // namespace

SDL_Rect LetterboxRect(int areaWidth, int areaHeight) {
  if (areaWidth <= 0 || areaHeight <= 0) return SDL_Rect{0, 0, 0, 0};
  const int64_t w = areaWidth;
  const int64_t h = areaHeight;
  int64_t width = w;
  int64_t height = h;
  // The side that limits the picture takes the whole area; the other is rounded to the nearest
  // pixel, which never passes the area: the exact length is at most its side, an integer.
  if (w * kShapeHeight <= h * kShapeWidth) {
    height = RoundedQuotient(w * kShapeHeight, kShapeWidth);
  } else {
    width = RoundedQuotient(h * kShapeWidth, kShapeHeight);
  }
  return SDL_Rect{static_cast<int>((w - width) / 2), static_cast<int>((h - height) / 2),
                  static_cast<int>(width), static_cast<int>(height)};
}
