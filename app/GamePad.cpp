#include "app/GamePad.h"

#include <SDL.h>

namespace {

// Scancode of each bit, bit 7 first: the port shifts bit 7 out first.
constexpr SDL_Scancode kPadKeys[8] = {
    SDL_SCANCODE_X,  SDL_SCANCODE_Z,    SDL_SCANCODE_A,    SDL_SCANCODE_S,
    SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
};

}  // namespace

uint8_t GamePadByte(const uint8_t* keys) {
  uint8_t pad = 0;
  for (SDL_Scancode key : kPadKeys) pad = static_cast<uint8_t>((pad << 1) | (keys[key] ? 1 : 0));
  return pad;
}
