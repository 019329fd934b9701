#include "gui/TextRenderer.h"

#include "foundation/Logger.h"
#include "foundation/ResourcePaths.h"

namespace {

constexpr int kPointSize = 12;

}  // namespace

TextRenderer& TextRenderer::Instance() {
  static TextRenderer instance(DefaultFontPath());
  return instance;
}

std::string TextRenderer::DefaultFontPath() {
  // Beside the program, or in the data folder when installed; without the executable's folder the
  // font is looked up in the working folder.
  return BesideProgram(kConsoleFontFile);
}

TextRenderer::TextRenderer(const std::string& fontPath) {
  font = TTF_OpenFont(fontPath.c_str(), kPointSize);
  // Without the font the toolkit still draws its frames and title bars, just no text.
  if (font == nullptr) Logger::Instance().Error("Cannot open font %s", fontPath.c_str());
}

TextRenderer::~TextRenderer() {
  // SDL_ttf is never shut down by the host, so the font is still valid at process exit.
  if (font != nullptr) TTF_CloseFont(font);
  font = nullptr;
}

int TextRenderer::TextWidth(const std::string& text) {
  if (font == nullptr || target == nullptr) return 0;
  // Measured, not rendered: the width DrawText's surface will have.
  int width = 0;
  if (TTF_SizeText(font, text.c_str(), &width, nullptr) != 0) return 0;
  return width;
}

int TextRenderer::FontHeight() {
  if (font == nullptr || target == nullptr) return 0;
  return TTF_FontHeight(font);
}

void TextRenderer::DrawText(int x, int y, int w, int h, TextAlign align, const std::string& text) {
  if (font == nullptr || target == nullptr) return;
  // SDL_ttf draws "_" low in the descent, where in lines 12 pixels apart it reads as a line over
  // the text beneath. Underscores are drawn here instead, on the letters' lowest row.
  const size_t underscore = text.find('_');
  if (underscore != std::string::npos) {
    std::string shown = text;
    for (char& c : shown) c = c == '_' ? ' ' : c;
    DrawText(x, y, w, h, align, shown);
    DrawUnderscores(x, y, w, h, align, text);
    return;
  }
  SDL_Surface* surface = TTF_RenderText_Blended(font, text.c_str(), color);
  if (surface == nullptr) return;  // an empty text, or one SDL_ttf cannot render
  SDL_Texture* texture = SDL_CreateTextureFromSurface(target, surface);
  SDL_FreeSurface(surface);
  if (texture == nullptr) return;
  int tw = 0;
  int th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  const int bw = w != 0 ? w : tw;
  const int bh = h != 0 ? h : th;
  SDL_Rect destination{x, y, tw, th};
  if (align == TextAlign::Center) {
    destination.x = x + bw / 2 - tw / 2;
    destination.y = y + bh / 2 - th / 2;
  }
  SDL_RenderCopy(target, texture, nullptr, &destination);
  SDL_DestroyTexture(texture);
}

void TextRenderer::DrawUnderscores(int x, int y, int w, int h, TextAlign align,
                                   const std::string& text) {
  int tw = 0;
  if (TTF_SizeText(font, text.c_str(), &tw, nullptr) != 0) return;
  const int th = TTF_FontHeight(font);
  const int bw = w != 0 ? w : tw;
  const int bh = h != 0 ? h : th;
  int left = x;
  int top = y;
  if (align == TextAlign::Center) {
    left = x + bw / 2 - tw / 2;
    top = y + bh / 2 - th / 2;
  }
  // The lowest row of the letters: the line stays inside a 12-pixel line of text (the code
  // view's), where the font's own underscore would reach into the next line.
  const int row = TTF_FontAscent(font) - 1;
  Uint8 r, g, b, a;
  SDL_GetRenderDrawColor(target, &r, &g, &b, &a);
  SDL_SetRenderDrawColor(target, color.r, color.g, color.b, color.a);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') continue;
    int before = 0;
    int through = 0;
    TTF_SizeText(font, text.substr(0, i).c_str(), &before, nullptr);
    TTF_SizeText(font, text.substr(0, i + 1).c_str(), &through, nullptr);
    const SDL_Rect line{left + before, top + row, through - before, 1};
    SDL_RenderFillRect(target, &line);
  }
  SDL_SetRenderDrawColor(target, r, g, b, a);
}
