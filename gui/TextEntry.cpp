/*
 * A text field that turns key codes into characters and edits one string in place. KeyDown handles
 * Backspace and Return itself and passes other keys through KeyCharacter, where 0 means that
 * nothing is typed. Draw shows the resulting text, with the focus flag choosing the shades and the
 * caret.
 */
#include "gui/TextEntry.h"

#include <SDL.h>

#include <utility>

#include "gui/TextRenderer.h"

TextEntry::TextEntry(int x, int y, int w, int h, size_t maxLength)
    : Widget(x, y, w, h, std::string()), maxLength(maxLength) {
  // The parameter hides the member, hence this->h. FontHeight() is 0 until the text renderer has
  // both a font and a target, so an entry built before that gets a height of 2.
  if (h == 0) this->h = TextRenderer::Instance().FontHeight() + 2;
}

char TextEntry::KeyCharacter(int key, bool shift) {
  if (key >= 'a' && key <= 'z') return static_cast<char>(shift ? key - 'a' + 'A' : key);
  // The rest of a US layout's printable keys, unshifted and shifted: conditions and watches are
  // written with operators and brackets.
  static constexpr struct {
    char key;
    char plain;
    char shifted;
  } kKeys[] = {{'1', '1', '!'},  {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'}, {'5', '5', '%'},
               {'6', '6', '^'},  {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('}, {'0', '0', ')'},
               {'-', '-', '_'},  {'=', '=', '+'}, {'[', '[', '{'}, {']', ']', '}'}, {'\\', '\\', '|'},
               {';', ';', ':'},  {'\'', '\'', '"'}, {',', ',', '<'}, {'.', '.', '>'}, {'/', '/', '?'},
               {'`', '`', '~'},  {' ', ' ', ' '}};
  for (const auto& k : kKeys) {
    if (key == k.key) return shift ? k.shifted : k.plain;
  }
  // Keys some layouts and the keypad report as the character itself.
  switch (key) {
    case '$':
    case '_':
    case ':':
    case '@':
    case '!':
    case '&':
    case '|':
    case '<':
    case '>':
    case '(':
    case ')':
    case '*':
    case '+':
    case '^':
    case '%':
      return static_cast<char>(key);
    // SDL's keypad codes lie outside the character range, so they need a mapping instead of the
    // cast above.
    case SDLK_KP_PLUS:
      return '+';
    case SDLK_KP_MINUS:
      return '-';
    case SDLK_KP_MULTIPLY:
      return '*';
    case SDLK_KP_DIVIDE:
      return '/';
    default:
      return 0;
  }
}

int TextEntry::HexDigit(int key) {
  if (key >= '0' && key <= '9') return key - '0';
  // For 'c' this is 99 - 97 + 10 = 12.
  if (key >= 'a' && key <= 'f') return key - 'a' + 10;
  return -1;
}

void TextEntry::Draw(SDL_Renderer* renderer) {
  const Uint8 alpha = focused ? 224 : 208;
  // Drawn from (0, 0), so the viewport must already be set to the entry's area.
  const SDL_Rect box{0, 0, w, h};
  SDL_SetRenderDrawColor(renderer, 16, 16, 16, alpha);
  SDL_RenderFillRect(renderer, &box);
  const Uint8 edge = focused ? 200 : 96;
  SDL_SetRenderDrawColor(renderer, edge, edge, edge, alpha);
  SDL_RenderDrawRect(renderer, &box);
  TextRenderer& textRenderer = TextRenderer::Instance();
  textRenderer.SetFocusColour(focused);
  // The caret, as an underscore after the text while the field has the keys.
  const std::string shown = focused ? text + "_" : text;
  if (!shown.empty()) textRenderer.DrawText(2, 1, 0, 0, TextAlign::TopLeft, shown);
}

void TextEntry::KeyDown(int key) {
  // Runs before any edit, so the hook finds the text as it was before this key.
  if (onKeyDown) onKeyDown(key);
  if (key == SDLK_BACKSPACE) {
    if (!text.empty()) text.pop_back();
    return;
  }
  if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
    if (onSubmit) onSubmit(text);
    return;
  }
  const char c = KeyCharacter(key, (SDL_GetModState() & KMOD_SHIFT) != 0);
  // A full field drops the character; Backspace and Return still work because they are handled
  // earlier.
  if (c != 0 && text.size() < maxLength) text.push_back(c);
}
