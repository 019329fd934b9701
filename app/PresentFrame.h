#pragma once

#include <SDL.h>

class PPU;

// Converts rows 0-239 of the PPU's frame buffer through the system palette into the canvas
// (256x240 ARGB8888 streaming texture), filling them with 0x3F (black) as it goes, and then the
// rest of the frame buffer, so undrawn pixels of the next frame show black. When the canvas cannot be locked or its rows are
// not 1024 bytes, logs an ERROR and leaves both untouched.
void PresentFrame(PPU& ppu, SDL_Texture* canvas);
