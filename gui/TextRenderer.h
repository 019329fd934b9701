#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

// Placement of a text in its box.
enum class TextAlign : int {
  TopLeft = 0,
  Center = 1,
};

// The one text drawer of the widget toolkit: the monospace font beside the program, the renderer
// the CPU toolbox draws with, and the colour of the next text. No cache: every call renders its
// text afresh.
class TextRenderer {
 public:
  // The process-wide instance, created on first use and destroyed at process exit.
  static TextRenderer& Instance();
  // Where Instance() looks for its font: the program's folder, or the working folder when SDL
  // cannot tell where the program lies.
  static std::string DefaultFontPath();

  // Opens the font at point size 12; an unreadable file leaves `font` empty (logged as ERROR).
  explicit TextRenderer(const std::string& fontPath);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  int TextWidth(const std::string& text);
  int FontHeight();
  // Draws `text` in `color` through `target`, in the box (x, y, w, h) of the current viewport; a
  // box size of 0 is the text's own size. Never scales or clips the text to the box.
  void DrawText(int x, int y, int w, int h, TextAlign align, const std::string& text);
  // The underscores of `text` as DrawText places the text: one pixel high on the letters' lowest
  // row.
  void DrawUnderscores(int x, int y, int w, int h, TextAlign align, const std::string& text);

  TTF_Font* font = nullptr;             // owned; empty when opening failed
  SDL_Renderer* target = nullptr;       // not owned; set by the CPU toolbox
  SDL_Color color{255, 255, 255, 255};  // colour of the next text rendered
  // The toolkit's text colour: white when focused, grey 160 otherwise.
  void SetFocusColour(bool focused) {
    const Uint8 grey = focused ? 255 : 160;
    color = SDL_Color{grey, grey, grey, 255};
  }
};
