#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The visible picture: rows 0..239 of the PPU's 256-wide frame buffer.
constexpr int kFrameWidth = 256;
constexpr int kFrameHeight = 240;
constexpr size_t kFramePixels = static_cast<size_t>(kFrameWidth) * kFrameHeight;

// CRC-32 (the zip/PNG polynomial) of a byte range.
uint32_t Crc32(const uint8_t* data, size_t size);

// Writes the picture of 256x240 palette indices as a PNG; false with SDL's reason on failure.
bool SaveFramePng(const uint8_t* indices, const std::string& path, std::string& error);
