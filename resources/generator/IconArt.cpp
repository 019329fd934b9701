#include "IconArt.h"

#include <algorithm>
#include <cmath>

namespace {

struct Colour {
  float r, g, b, a;
};

float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0f, 1.0f);
  const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

// Inside test of a square [0,1]^2 with rounded corners of radius r.
bool InsideRoundedSquare(float x, float y, float r) {
  const float cx = std::clamp(x, r, 1.0f - r), cy = std::clamp(y, r, 1.0f - r);
  const float dx = x - cx, dy = y - cy;
  return x >= 0 && x <= 1 && y >= 0 && y <= 1 && dx * dx + dy * dy <= r * r;
}

// The emblem at one point of the unit square (y downwards).
Colour Sample(float x, float y) {
  if (!InsideRoundedSquare(x, y, 0.2f)) return {0, 0, 0, 0};
  // A white rim just inside the tile's edge.
  if (!InsideRoundedSquare((x - 0.06f) / 0.88f, (y - 0.06f) / 0.88f, 0.16f)) {
    return {235, 240, 255, 255};
  }
  const float stroke = 0.085f;
  const float left = DistanceToSegment(x, y, 0.24f, 0.22f, 0.5f, 0.78f);
  const float right = DistanceToSegment(x, y, 0.76f, 0.22f, 0.5f, 0.78f);
  if (std::min(left, right) < stroke) {
    return {255.0f, 200.0f - 60.0f * y, 40.0f, 255};  // gold, warmer towards the point
  }
  return {30.0f + 30.0f * (1 - y), 60.0f + 60.0f * (1 - y), 140.0f + 70.0f * (1 - y), 255};
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One icon image: BITMAPINFOHEADER (height doubled for the mask), BGRA rows bottom-up, then the
// 1-bit AND mask (1 = let the alpha channel decide), rows padded to 32 bits, also bottom-up.
std::vector<uint8_t> IconImage(int size) {
  const std::vector<uint8_t> rgba = DrawEmblem(size);
  const uint32_t maskStride = ((size + 31) / 32) * 4;
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, size);
  Put32(out, size * 2);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);
  Put32(out, size * size * 4 + maskStride * size);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const uint8_t* p = &rgba[(y * size + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskStride, 0);
    for (int x = 0; x < size; ++x) {
      if (rgba[(y * size + x) * 4 + 3] < 255) row[x / 8] |= 0x80 >> (x % 8);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

std::vector<uint8_t> DrawEmblem(int size) {
  constexpr int kSub = 4;  // 4x4 samples per pixel smooth the edges
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const Colour c = Sample((x + (sx + 0.5f) / kSub) / size, (y + (sy + 0.5f) / kSub) / size);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      if (a > 0) {
        p[0] = static_cast<uint8_t>(r / a + 0.5f);
        p[1] = static_cast<uint8_t>(g / a + 0.5f);
        p[2] = static_cast<uint8_t>(b / a + 0.5f);
      }
      p[3] = static_cast<uint8_t>(a / (kSub * kSub) + 0.5f);
    }
  }
  return rgba;
}

std::vector<uint8_t> BuildIco(const std::vector<int>& sizes) {
  std::vector<std::vector<uint8_t>> images;
  for (int size : sizes) images.push_back(IconImage(size));
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<uint32_t>(sizes.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    out.push_back(static_cast<uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
    out.push_back(static_cast<uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, static_cast<uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}
