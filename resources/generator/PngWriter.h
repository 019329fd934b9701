#pragma once

#include <cstdint>
#include <vector>

// A PNG file of straight-alpha RGBA pixels (row 0 at the top), 8 bits per channel. The image
// data is stored, not compressed: zlib's stored blocks keep the encoder a few lines long, and the
// icons it is for are small.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height);
