#pragma once

#include <cstdint>
#include <vector>

// The program's emblem: a gold "V" on a rounded blue tile, drawn at any size.
// Returns size*size pixels as straight-alpha RGBA, row 0 at the top.
std::vector<uint8_t> DrawEmblem(int size);

// A Windows icon file holding one 32-bit image per size (the largest first, which is the image
// SDL_image picks), each a BMP without file header plus its AND mask.
std::vector<uint8_t> BuildIco(const std::vector<int>& sizes);
