/*
 * Packs held keys or controller inputs into one byte, a set bit for each pressed one; both tables
 * share one bit order, so the two results can be ORed together.
 */
#include "app/GamePad.h"

namespace {

// Scancode of each bit, bit 7 first: the port shifts bit 7 out first.
constexpr SDL_Scancode kPadKeys[8] = {
    SDL_SCANCODE_X,  SDL_SCANCODE_Z,    SDL_SCANCODE_A,    SDL_SCANCODE_S,
    SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
};

// Controller button of each bit, bit 7 first.
constexpr SDL_GameControllerButton kPadButtons[8] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

// Must match the tables' order: Up is entry 4, so it lands in bit 7 - 4 = 3, 0x08.
constexpr uint8_t kUp = 0x08;
constexpr uint8_t kDown = 0x04;
constexpr uint8_t kLeft = 0x02;
constexpr uint8_t kRight = 0x01;

}  // namespace

// The array is indexed by scancode, so it must reach past the highest one in kPadKeys.
uint8_t GamePadByte(const uint8_t* keys) {
  uint8_t pad = 0;
  // X and Right alone give 0x81.
  for (SDL_Scancode key : kPadKeys) pad = static_cast<uint8_t>((pad << 1) | (keys[key] ? 1 : 0));
  return pad;
}

uint8_t ControllerPadByte(SDL_GameController* controller) {
  if (controller == nullptr) return 0;
  uint8_t pad = 0;
  for (SDL_GameControllerButton button : kPadButtons) {
    pad = static_cast<uint8_t>((pad << 1) |
                               (SDL_GameControllerGetButton(controller, button) ? 1 : 0));
  }
  // SDL's stick axes grow rightwards and downwards.
  const int x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
  const int y = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
  // ORed in, so stick and D-pad add up; a deflection of exactly kStickDeadZone still counts as
  // centred.
  if (y < -kStickDeadZone) pad |= kUp;
  if (y > kStickDeadZone) pad |= kDown;
  if (x < -kStickDeadZone) pad |= kLeft;
  if (x > kStickDeadZone) pad |= kRight;
  return pad;
}
