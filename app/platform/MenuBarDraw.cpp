/*
 * Paints the strip, the titles and the open pop-ups from the state that event handling keeps,
 * using the same rectangles as hit testing so that what is seen is what a click finds. Draw
 * borrows the caller's renderer: it saves viewport, clip and blend mode, paints in window pixels,
 * then puts them back. Pop-ups are painted outermost first, each sub-menu over its parent. Text
 * goes through a cache of surfaces that lives in Impl until the font is replaced or the menu
 * destroyed.
 */
#include "app/platform/MenuBarImpl.h"

using namespace menulayout;

namespace {

constexpr SDL_Color kText{0, 0, 0, 255};
constexpr SDL_Color kGreyText{128, 128, 128, 255};
constexpr SDL_Color kStrip{240, 240, 240, 255};
constexpr SDL_Color kStripLine{210, 210, 210, 255};
constexpr SDL_Color kPopup{250, 250, 250, 255};
constexpr SDL_Color kPopupBorder{150, 150, 150, 255};
constexpr SDL_Color kSeparator{215, 215, 215, 255};
constexpr SDL_Color kHighlight{204, 228, 247, 255};
constexpr SDL_Color kHighlightBorder{153, 209, 255, 255};
constexpr SDL_Color kGreyHighlight{232, 232, 232, 255};

void SetColour(SDL_Renderer* renderer, SDL_Color c) {
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

void Fill(SDL_Renderer* renderer, const SDL_Rect& rect, SDL_Color colour) {
  SetColour(renderer, colour);
  SDL_RenderFillRect(renderer, &rect);
}

void Frame(SDL_Renderer* renderer, const SDL_Rect& rect, SDL_Color colour) {
  SetColour(renderer, colour);
  SDL_RenderDrawRect(renderer, &rect);
}

// A tick two pixels thick, its corner at (x, y).
void DrawCheckMark(SDL_Renderer* renderer, int x, int y, SDL_Color colour) {
  SetColour(renderer, colour);
  for (int t = 0; t < 2; ++t) {
    SDL_RenderDrawLine(renderer, x - 3, y - 3 + t, x, y + t);
    SDL_RenderDrawLine(renderer, x, y + t, x + 6, y - 6 + t);
  }
}

// A small solid triangle pointing right, centred on y.
void DrawSubmenuArrow(SDL_Renderer* renderer, int x, int y, SDL_Color colour) {
  SetColour(renderer, colour);
  // Four columns of falling height: i = 0 spans 7 pixels, then 5, 3 and 1 at the tip.
  for (int i = 0; i < 4; ++i) SDL_RenderDrawLine(renderer, x + i, y - 3 + i, x + i, y + 3 - i);
}

}  // namespace

// The cache owns the surface, so callers must not free it. DrawText has already made sure of the
// font. The colour is rendered into the pixels, which is why the greyed flag is part of the key.
SDL_Surface* MenuBar::Impl::TextSurface(const std::string& text, bool greyed) {
  const auto key = std::make_pair(text, greyed);
  auto found = textSurfaces.find(key);
  if (found != textSurfaces.end()) return found->second;
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), greyed ? kGreyText : kText);
  textSurfaces[key] = surface;  // a failure is remembered too, so it is not retried every frame
  return surface;
}

void MenuBar::Impl::DrawText(SDL_Renderer* renderer, const std::string& text, bool greyed, int x,
                             int y) {
  if (!font || text.empty()) return;
  SDL_Surface* surface = TextSurface(text, greyed);
  if (!surface) return;
  // Textures belong to one renderer and die with it, so they are made per draw from the cached
  // surfaces rather than kept.
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  if (!texture) return;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // y is the middle of the line: at y = 10 a surface 15 high starts at 10 - 7 = 3.
  const SDL_Rect target{x, y - surface->h / 2, surface->w, surface->h};
  SDL_RenderCopy(renderer, texture, nullptr, &target);
  SDL_DestroyTexture(texture);
}

void MenuBar::Impl::DrawPopup(SDL_Renderer* renderer, const MenuPopup& popup) {
  Fill(renderer, popup.rect, kPopup);
  Frame(renderer, popup.rect, kPopupBorder);
  const int nameX = popup.rect.x + kBorder + kCheckColumn;
  // Follows the sum in PopupSize, so the two must change together or shortcuts could run out of
  // the pop-up.
  const int shortcutX = nameX + NameColumnWidth(*popup.items) + kShortcutGap;
  for (int i = 0; i < static_cast<int>(popup.items->size()); ++i) {
    const Item& item = (*popup.items)[i];
    const SDL_Rect rect = ItemRect(popup, i);
    const int middle = rect.y + rect.h / 2;
    if (item.IsSeparator()) {
      SetColour(renderer, kSeparator);
      // SDL draws both end points, so x + w - 5 leaves four pixels free on the right, as x + 4
      // does on the left.
      SDL_RenderDrawLine(renderer, rect.x + 4, middle, rect.x + rect.w - 5, middle);
      continue;
    }
    if (i == popup.hover) {
      const SDL_Rect band{rect.x + 1, rect.y, rect.w - 2, rect.h};
      Fill(renderer, band, item.enabled ? kHighlight : kGreyHighlight);
      if (item.enabled) Frame(renderer, band, kHighlightBorder);
    }
    const bool greyed = !item.enabled;
    const SDL_Color colour = greyed ? kGreyText : kText;
    if (item.checked) DrawCheckMark(renderer, rect.x + 10, middle + 2, colour);
    DrawText(renderer, item.Name(), greyed, nameX, middle);
    DrawText(renderer, item.Shortcut(), greyed, shortcutX, middle);
    if (item.IsSubmenu()) DrawSubmenuArrow(renderer, rect.x + rect.w - 12, middle, colour);
  }
}

void MenuBar::Draw(SDL_Renderer* renderer, int windowWidth) {
  if (!IsShown()) {
    // Cleared although nothing is painted, or a caller that waits on NeedsRedraw would keep
    // redrawing; revealing the strip sets it again.
    impl->needsRedraw = false;
    return;
  }
  // Draw in window pixels whatever viewport or clip the caller uses for the picture.
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  // Kept beside the rectangle because switching clipping off again takes a null pointer, a case
  // the rectangle alone cannot tell.
  const bool clipped = SDL_RenderIsClipEnabled(renderer);
  SDL_Rect clip;
  SDL_RenderGetClipRect(renderer, &clip);
  SDL_BlendMode blend;
  SDL_GetRenderDrawBlendMode(renderer, &blend);
  SDL_RenderSetViewport(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);

  Fill(renderer, {0, 0, windowWidth, kHeight}, kStrip);
  SetColour(renderer, kStripLine);
  SDL_RenderDrawLine(renderer, 0, kHeight - 1, windowWidth - 1, kHeight - 1);
  for (int i = 0; i < static_cast<int>(impl->top.size()); ++i) {
    const SDL_Rect title = impl->TitleRect(i);
    if (i == impl->openTop) {
      // Rows 1 to 18, which leaves the line at row 19 uncovered.
      const SDL_Rect band{title.x, 1, title.w, kHeight - 2};
      Fill(renderer, band, kHighlight);
      Frame(renderer, band, kHighlightBorder);
    }
    impl->DrawText(renderer, impl->top[i].text, false, title.x + kTitlePadding, kHeight / 2);
  }
  for (const MenuPopup& popup : impl->popups) impl->DrawPopup(renderer, popup);

  SDL_SetRenderDrawBlendMode(renderer, blend);
  SDL_RenderSetViewport(renderer, &viewport);
  SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
  impl->needsRedraw = false;
}
