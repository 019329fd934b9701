#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "app/Letterbox.h"

namespace {

// The picture's shape, 256 * 8/7 : 240 = 128 : 105, as width / height.
constexpr double kShape = 128.0 / 105.0;

}  // namespace

TEST(Letterbox, ScreensOfManySizes) {
  const struct {
    int w, h;
    SDL_Rect expected;
  } cases[] = {
      // Wider than the picture: bars left and right, full height.
      {1920, 1080, {301, 0, 1317, 1080}},  // 1080 * 128/105 = 1316.57
      {1280, 1024, {16, 0, 1248, 1024}},   // 1248.30
      {3840, 2160, {603, 0, 2633, 2160}},  // 2633.14
      {800, 600, {34, 0, 731, 600}},       // 731.43
      {2560, 1080, {621, 0, 1317, 1080}},  // very wide
      {1001, 333, {297, 0, 406, 333}},     // odd sizes: 405.94, a pixel more on the right
      {1000, 1, {499, 0, 1, 1}},
      // Narrower: bars above and below, full width.
      {600, 1000, {0, 254, 600, 492}},  // 600 * 105/128 = 492.19
      {292, 240, {0, 0, 292, 240}},     // 239.53: a TV's shape at 1x
      {585, 480, {0, 0, 585, 480}},     // 479.88
      {1, 1, {0, 0, 1, 1}},
      {1, 1000, {0, 499, 1, 1}},
      // Nothing to show in.
      {0, 0, {0, 0, 0, 0}},
      {0, 1080, {0, 0, 0, 0}},
      {1920, 0, {0, 0, 0, 0}},
      {-5, 100, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const SDL_Rect r = LetterboxRect(c.w, c.h);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.w, c.expected.w);
    EXPECT_EQ(r.h, c.expected.h);
  }
}

TEST(Letterbox, AlwaysInsideCentredAndWithinAPixelOfTheShape) {
  for (int w = 1; w <= 4000; w += 37) {
    for (int h = 1; h <= 3000; h += 41) {
      SCOPED_TRACE(testing::Message() << w << "x" << h);
      const SDL_Rect r = LetterboxRect(w, h);
      ASSERT_GE(r.x, 0);
      ASSERT_GE(r.y, 0);
      ASSERT_GE(r.w, 1);
      ASSERT_GE(r.h, 1);
      ASSERT_LE(r.x + r.w, w);
      ASSERT_LE(r.y + r.h, h);
      // One side fills the screen; the bars on the other differ by at most a pixel.
      ASSERT_TRUE(r.w == w || r.h == h);
      ASSERT_LE(std::abs((w - r.x - r.w) - r.x), 1);
      ASSERT_LE(std::abs((h - r.y - r.h) - r.y), 1);
      // The rounded side is the nearest pixel to the exact one.
      if (r.h == h) {
        ASSERT_LE(std::abs(r.w - h * kShape), 0.5 + 1e-9);
      } else {
        ASSERT_LE(std::abs(r.h - w / kShape), 0.5 + 1e-9);
      }
    }
  }
  // Large sizes do not overflow.
  const SDL_Rect huge = LetterboxRect(2000000000, 2000000000);
  EXPECT_EQ(huge.w, 2000000000);
  EXPECT_EQ(huge.h, 1640625000);  // 2e9 * 105/128
  EXPECT_EQ(huge.y, 179687500);
}
