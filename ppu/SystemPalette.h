#pragma once

#include <cstddef>
#include <cstdint>

// The 64 display colours of the PPU colour indices, as 0xRRGGBB.
extern const uint32_t SystemPalette[64];

// The colour of any palette byte as an opaque ARGB8888 pixel. The palette memory keeps all eight
// bits a game writes; like the console's six-bit palette, only the low six bits choose the colour.
inline uint32_t SystemColor(uint8_t index) {
  return 0xFF000000u | SystemPalette[index & 63];
}

// The one frame conversion: `count` palette indices to opaque ARGB8888 pixels through the system
// palette. The desktop program presents frames with it; the runner's --bench and --png use it.
void ConvertFrame(const uint8_t* indices, uint32_t* pixels, size_t count);

// What a host refills the frame buffer with once it has taken a frame (the desktop program after
// presenting, the runner after converting), so that a pixel the next frame leaves undrawn shows.
inline constexpr uint8_t kEmptyFrameIndex = 63;

// ConvertFrame and the refill in one pass: the frame's colours out, kEmptyFrameIndex left in
// their place.
void TakeFrame(uint8_t* indices, uint32_t* pixels, size_t count);
