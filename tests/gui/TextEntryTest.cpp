// The characters a key types into a text field: a US layout with and without Shift, so the
// debugger's conditions ("[frames] >= 100 && A != 0") can be typed.
#include <gtest/gtest.h>

#include <SDL.h>

#include "gui/TextEntry.h"

namespace {

TEST(TextEntryKeys, AUsLayoutWithAndWithoutShift) {
  struct Case {
    int key;
    char plain;
    char shifted;
  };
  const Case cases[] = {
      {'a', 'a', 'A'}, {'z', 'z', 'Z'}, {'0', '0', ')'}, {'1', '1', '!'},  {'4', '4', '$'},
      {'5', '5', '%'}, {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'},  {'9', '9', '('},
      {'-', '-', '_'}, {'=', '=', '+'}, {'[', '[', '{'}, {']', ']', '}'},  {'\\', '\\', '|'},
      {';', ';', ':'}, {',', ',', '<'}, {'.', '.', '>'}, {'/', '/', '?'},  {'`', '`', '~'},
      {' ', ' ', ' '}, {'$', '$', '$'}, {'_', '_', '_'}, {SDLK_KP_PLUS, '+', '+'},
      // Keys that type nothing.
      {SDLK_RETURN, 0, 0}, {SDLK_F1, 0, 0}, {SDLK_LEFT, 0, 0}, {SDLK_DELETE, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(TextEntry::KeyCharacter(c.key, false), c.plain);
    EXPECT_EQ(TextEntry::KeyCharacter(c.key, true), c.shifted);
  }
}

}  // namespace
