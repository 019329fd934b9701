#pragma once

#include <SDL.h>

#include <cstdint>

// The game pad byte from a keyboard state array indexed by SDL scancode (SDL_GetKeyboardState):
// bit 7..0 = A (X), B (Z), Select (A), Start (S), Up, Down, Left, Right (arrow keys); 1 = held.
// Opposite directions may be held together; nothing filters them.
uint8_t GamePadByte(const uint8_t* keys);

// How far the left stick must lean (of 32767) before it counts as a direction: half way, so drift
// and light touches stay neutral while a full diagonal still gives both directions.
inline constexpr int kStickDeadZone = 16384;

// The same byte from a game controller in SDL's standard layout: the south face button is A and the
// east one B (B left of A, as on the console's pad), Back is Select, Start is Start, the D-pad and
// the left stick beyond the dead zone are the directions. A null controller gives 0.
uint8_t ControllerPadByte(SDL_GameController* controller);
