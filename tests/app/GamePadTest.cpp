/*
 * Checks how GamePadByte folds an array of key states, indexed by SDL scancode, into one byte with
 * a bit per pad key. PadFor builds that array for the first two tests, while the last one fills
 * its own because it needs a state other than 1.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "app/GamePad.h"

namespace {

// SDL_NUM_SCANCODES entries give every scancode a slot, so keys off the pad can be marked as held
// too. Only the raw pointer is passed on, so the vector has to stay alive during the call.
uint8_t PadFor(std::initializer_list<SDL_Scancode> held) {
  std::vector<uint8_t> keys(SDL_NUM_SCANCODES, 0);
  for (SDL_Scancode key : held) keys[key] = 1;
  return GamePadByte(keys.data());
}

}  // namespace

TEST(GamePad, EachKeyIsItsOwnBit) {
  const struct {
    SDL_Scancode key;
    uint8_t bit;
  } cases[] = {
      {SDL_SCANCODE_X, 0x80},    {SDL_SCANCODE_Z, 0x40},     {SDL_SCANCODE_A, 0x20},
      {SDL_SCANCODE_S, 0x10},    {SDL_SCANCODE_UP, 0x08},    {SDL_SCANCODE_DOWN, 0x04},
      {SDL_SCANCODE_LEFT, 0x02}, {SDL_SCANCODE_RIGHT, 0x01},
  };
  for (const auto& c : cases) EXPECT_EQ(PadFor({c.key}), c.bit) << SDL_GetScancodeName(c.key);
}

TEST(GamePad, CombinationsAndOtherKeys) {
  EXPECT_EQ(PadFor({}), 0x00);
  // Keys outside the pad change nothing, even those next to pad keys in the scancode table.
  EXPECT_EQ(PadFor({SDL_SCANCODE_Y, SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_B,
                    SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_ESCAPE}),
            0x00);
  // X gives 0x80 and Right gives 0x01, so together 0x81.
  EXPECT_EQ(PadFor({SDL_SCANCODE_X, SDL_SCANCODE_RIGHT}), 0x81);
  // Opposite directions are not filtered.
  EXPECT_EQ(PadFor({SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}),
            0x0F);
  EXPECT_EQ(PadFor({SDL_SCANCODE_X, SDL_SCANCODE_Z, SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_UP,
                    SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}),
            0xFF);
}

TEST(GamePad, AnyNonZeroStateCountsAsHeld) {
  std::vector<uint8_t> keys(SDL_NUM_SCANCODES, 0);
  keys[SDL_SCANCODE_S] = 0xFF;
  EXPECT_EQ(GamePadByte(keys.data()), 0x10);
}
