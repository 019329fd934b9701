#pragma once

#include <cstdint>

// The game pad byte from a keyboard state array indexed by SDL scancode (SDL_GetKeyboardState):
// bit 7..0 = A (X), B (Z), Select (A), Start (S), Up, Down, Left, Right (arrow keys); 1 = held.
// Opposite directions may be held together; nothing filters them.
uint8_t GamePadByte(const uint8_t* keys);
