#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <string>

#include "gui/Widget.h"

// A single-line text field: a press gives it the keys, printable keys type as on a US layout
// (Shift gives capitals and the upper signs: "_", ":", "$", "[", "{", "&", "|", "<" ...),
// Backspace erases the last character, Return hands the text to onSubmit, which may keep or clear
// it. Only what fits maxLength is taken.
class TextEntry : public Widget {
 public:
  // A height of 0 is the font's height plus a 1-pixel border on each side.
  TextEntry(int x, int y, int w, int h, size_t maxLength = 48);

  void Draw(SDL_Renderer* renderer) override;
  void KeyDown(int key) override;

  // The character a key gives, or 0 for keys that type nothing; shift as the modifier state says.
  static char KeyCharacter(int key, bool shift);
  // 0-15 for the keys 0-9 and a-f (the digits typed over a toolbox's byte), -1 for any other key.
  static int HexDigit(int key);

  size_t maxLength;
  std::function<void(std::string& text)> onSubmit;
};
