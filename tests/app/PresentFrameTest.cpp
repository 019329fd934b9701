#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/PresentFrame.h"
#include "ppu/PPU.h"
#include "ppu/SystemPalette.h"
#include "tests/app/AppTestSupport.h"

namespace {

// A real software renderer drawing into a 256x240 surface, the canvas texture on it, and a PPU.
class PresentFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    target = SDL_CreateRGBSurfaceWithFormat(0, 256, 240, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256,
                               240);
    ASSERT_NE(canvas, nullptr);
    ppu = std::make_unique<PPU>();
  }
  void TearDown() override {
    if (canvas != nullptr) SDL_DestroyTexture(canvas);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (target != nullptr) SDL_FreeSurface(target);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The canvas as the renderer shows it, pixel (x, y) as 0xAARRGGBB.
  uint32_t Shown(int x, int y) {
    return static_cast<const uint32_t*>(target->pixels)[y * (target->pitch / 4) + x];
  }
  void Show() {
    SDL_RenderCopy(renderer, canvas, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  }
  uint8_t* Frame() { return ppu->frame_buffer; }

  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* canvas = nullptr;
  std::unique_ptr<PPU> ppu;
  apptest::LogCapture log;
};

}  // namespace

TEST_F(PresentFrameTest, IndicesBecomeOpaqueSystemColoursWithRedInBits23To16) {
  std::memset(Frame(), 0x0F, 256 * 256);
  const struct {
    int x, y;
    uint8_t index;
    uint32_t pixel;
  } cases[] = {
      {0, 0, 0x16, 0xFFFF0000},
      {1, 0, 0x12, 0xFF0049FF},
      {2, 0, 0x2A, 0xFF00FF00},
      {255, 0, 0x30, 0xFFFFFFFF},
      {0, 239, 0x00, 0xFF6D6D6D},
      {255, 239, 0x3D, 0xFF929292},
      {17, 100, 0x0D, 0xFF000000},
      {200, 5, 0x27, 0xFFFFB600},
      // Indices of 64 and above use their low six bits, never reading past the table.
      {3, 0, 0x56, 0xFFFF0000},
      {4, 0, 0xD6, 0xFFFF0000},
      {5, 0, 0xFF, 0xFF000000},
      {6, 0, 0x40, 0xFF6D6D6D},
  };
  for (const auto& c : cases) Frame()[c.y * 256 + c.x] = c.index;
  PresentFrame(*ppu, canvas);
  Show();
  for (const auto& c : cases) EXPECT_EQ(Shown(c.x, c.y), c.pixel) << c.x << "," << c.y;
  EXPECT_EQ(Shown(7, 0), 0xFF000000u);
  EXPECT_EQ(log.Count("ERROR", "Cannot lock texture for rendering"), 0);
}

TEST_F(PresentFrameTest, EveryTableEntryIsShownAsItsColour) {
  for (int i = 0; i < 256 * 256; ++i) Frame()[i] = static_cast<uint8_t>(i & 63);
  PresentFrame(*ppu, canvas);
  Show();
  for (int i = 0; i < 64; ++i) EXPECT_EQ(Shown(i, 3), 0xFF000000u | SystemPalette[i]) << i;
}

TEST_F(PresentFrameTest, TheBufferIsRefilledWith3FAndRowsPast239AreNeverShown) {
  std::memset(Frame(), 0x0F, 256 * 240);
  std::memset(Frame() + 240 * 256, 0x30, 16 * 256);  // white below the picture
  PresentFrame(*ppu, canvas);
  EXPECT_TRUE(std::all_of(Frame(), Frame() + 256 * 256, [](uint8_t b) { return b == 0x3F; }));
  Show();
  for (int y = 0; y < 240; y += 7)
    for (int x = 0; x < 256; x += 5) ASSERT_EQ(Shown(x, y), 0xFF000000u) << x << "," << y;

  // A frame the PPU draws nothing into shows black.
  std::memset(Frame(), 0x16, 256 * 256);
  PresentFrame(*ppu, canvas);
  PresentFrame(*ppu, canvas);
  Show();
  EXPECT_EQ(Shown(128, 120), 0xFF000000u);
}

TEST_F(PresentFrameTest, ACanvasThatCannotBeUsedIsReportedAndNothingChanges) {
  // A canvas whose rows are not 1024 bytes, one that cannot be locked, and none at all.
  SDL_Texture* narrow =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 200, 240);
  SDL_Texture* fixed =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 256, 240);
  ASSERT_NE(narrow, nullptr);
  ASSERT_NE(fixed, nullptr);
  std::memset(Frame(), 0x16, 256 * 256);
  int expected = 0;
  for (SDL_Texture* bad : {narrow, fixed, static_cast<SDL_Texture*>(nullptr)}) {
    PresentFrame(*ppu, bad);
    EXPECT_EQ(log.Count("ERROR", "Cannot lock texture for rendering"), ++expected);
    EXPECT_TRUE(std::all_of(Frame(), Frame() + 256 * 256, [](uint8_t b) { return b == 0x16; }));
  }
  // The narrow canvas was unlocked again: it can be locked now.
  void* pixels = nullptr;
  int pitch = 0;
  EXPECT_EQ(SDL_LockTexture(narrow, nullptr, &pixels, &pitch), 0);
  SDL_UnlockTexture(narrow);
  SDL_DestroyTexture(narrow);
  SDL_DestroyTexture(fixed);

  // The good canvas still works afterwards.
  PresentFrame(*ppu, canvas);
  Show();
  EXPECT_EQ(Shown(0, 0), 0xFFFF0000u);
  EXPECT_EQ(log.Count("ERROR", "Cannot lock texture for rendering"), 3);
}
