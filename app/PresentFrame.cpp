#include "app/PresentFrame.h"

#include <cstdint>
#include <cstring>

#include "foundation/Logger.h"
#include "ppu/PPU.h"
#include "ppu/SystemPalette.h"

namespace {

constexpr int kWidth = 256;
constexpr int kVisibleRows = 240;
constexpr int kPitch = kWidth * 4;

}  // namespace

void PresentFrame(PPU& ppu, SDL_Texture* canvas) {
  void* pixels = nullptr;
  int pitch = 0;
  // A lost canvas (null) is a failed lock too: the game keeps running without a picture.
  const bool locked = canvas != nullptr && SDL_LockTexture(canvas, nullptr, &pixels, &pitch) == 0;
  if (!locked || pitch != kPitch || pixels == nullptr) {
    if (locked) SDL_UnlockTexture(canvas);
    Logger::Instance().Error("Cannot lock texture for rendering");
    return;
  }

  // Rows are exactly 1024 bytes, so the output runs on contiguously.
  auto* out = static_cast<uint32_t*>(pixels);
  TakeFrame(ppu.frame_buffer, out, kWidth * kVisibleRows);
  SDL_UnlockTexture(canvas);
  // The rows below the picture too, so the whole buffer is refilled whatever was put there.
  std::memset(ppu.frame_buffer + kWidth * kVisibleRows, kEmptyFrameIndex,
              sizeof ppu.frame_buffer - kWidth * kVisibleRows);
}
