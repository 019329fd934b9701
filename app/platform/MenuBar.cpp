/*
 * Turns SDL mouse, key and window events into menu state, and a chosen item into a command event
 * on SDL's queue. HandleEvent routes input to Press, Release and Hover, which find the item under
 * the pointer with the geometry that drawing uses too. The open menu is a stack: popups[0] belongs
 * to the title openTop, each further entry is a sub-menu of the one before, and popups is empty
 * exactly when openTop is -1. Pop-ups point into the item tree's vectors, so flags may change
 * while a menu is open but items must not be added or removed.
 */
#include "app/platform/MenuBar.h"

#include <algorithm>

#include "app/MenuIds.h"
#include "app/platform/MenuBarImpl.h"

using namespace menulayout;

MenuBar::Impl::~Impl() {
  for (auto& entry : textSurfaces) SDL_FreeSurface(entry.second);
  // A font outliving TTF_Quit must not be closed: its library is gone already.
  if (font && TTF_WasInit()) TTF_CloseFont(font);
}

MenuBar::MenuBar() : impl(new Impl) {
  impl->top = BuildMainMenu();
}

MenuBar::~MenuBar() {
  delete impl;
}

bool MenuBar::Init(const std::string& fontPath) {
  if (!TTF_WasInit()) return false;
  // The new font is opened before the old one is closed, so a failed Init leaves the former font
  // and its cached texts in use.
  TTF_Font* font = TTF_OpenFont(fontPath.c_str(), kFontSize);
  if (!font) return false;
  if (impl->font) TTF_CloseFont(impl->font);
  impl->font = font;
  // Cached texts and open pop-ups were made and measured with the previous font; kept, they would
  // show old glyphs in rectangles of the wrong width.
  for (auto& entry : impl->textSurfaces) SDL_FreeSurface(entry.second);
  impl->textSurfaces.clear();
  impl->CloseAll();
  impl->needsRedraw = true;
  return true;
}

uint32_t MenuBar::CommandEventType() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

void MenuBar::PushCommand(int identifier, uint32_t windowID) {
  SDL_Event event{};
  event.type = CommandEventType();
  event.user.timestamp = SDL_GetTicks();
  event.user.windowID = windowID;
  event.user.code = identifier;
  SDL_PushEvent(&event);
}

void MenuBar::EnableMenuItem(int identifier, bool enabled) {
  if (Item* item = FindMenuItem(impl->top, identifier)) {
    if (item->enabled != enabled) impl->needsRedraw = true;
    item->enabled = enabled;
  }
}

bool MenuBar::CheckMenuItem(int identifier, bool checked) {
  Item* item = FindMenuItem(impl->top, identifier);
  if (!item) return false;
  const bool previous = item->checked;
  if (previous != checked) impl->needsRedraw = true;
  item->checked = checked;
  return previous;
}

bool MenuBar::IsEnabled(int identifier) const {
  const Item* item = FindMenuItem(impl->top, identifier);
  return item && item->enabled;
}

bool MenuBar::IsChecked(int identifier) const {
  const Item* item = FindMenuItem(impl->top, identifier);
  return item && item->checked;
}

std::string MenuBar::ItemText(int identifier) const {
  const Item* item = FindMenuItem(impl->top, identifier);
  return item ? item->text : std::string();
}

bool MenuBar::IsOpen() const {
  return impl->openTop >= 0;
}

bool MenuBar::NeedsRedraw() const {
  return impl->needsRedraw;
}

void MenuBar::SetAutoHide(bool on) {
  if (impl->autoHide == on) return;
  impl->autoHide = on;
  impl->revealed = false;
  impl->needsRedraw = true;
}

bool MenuBar::IsShown() const {
  return !impl->autoHide || impl->revealed || IsOpen();
}

void MenuBar::Impl::FollowPointer(std::optional<int> y) {
  // With kRevealEdge 2 and kHeight 20: while hidden, y = 10 changes nothing and y = 1 reveals;
  // from then on y = 10 keeps the strip and y = 20 hides it.
  if (!autoHide) return;
  // Shown from the very edge only, so that a game played with the pointer resting near the top
  // is not covered; once shown, the whole strip keeps it so the titles can be reached.
  const bool now = y && (*y < kRevealEdge || (revealed && *y >= 0 && *y < kHeight));
  if (now == revealed) return;
  revealed = now;
  if (openTop < 0) needsRedraw = true;  // an open menu shows the strip either way
}

bool MenuBar::HandleEvent(const SDL_Event& event, uint32_t mainWindowID) {
  // Stored before anything else, as opening a pop-up reads this window's size and choosing an item
  // addresses the command to it.
  impl->mainWindowID = mainWindowID;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.windowID != mainWindowID) {
        // A click in another window dismisses the menu, and belongs to that window.
        if (IsOpen()) impl->CloseAll();
        return false;
      }
      if (!IsShown()) return false;  // a hidden strip leaves the click to the window
      return impl->Press(event.button.x, event.button.y);
    case SDL_MOUSEBUTTONUP: {
      if (event.button.windowID != mainWindowID) return false;
      // Worked out before Release, which may choose an item and close the menu; asked afterwards,
      // IsOpen would be false and the release would reach the window too.
      const bool consumed =
          IsOpen() || (IsShown() && event.button.y >= 0 && event.button.y < kHeight);
      impl->Release(event.button.x, event.button.y);
      return consumed;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.windowID != mainWindowID) return false;
      impl->FollowPointer(event.motion.y);
      if (!IsOpen()) return false;
      impl->Hover(event.motion.x, event.motion.y);
      return true;
    case SDL_KEYDOWN: {
      if (event.key.windowID != mainWindowID) return false;
      const SDL_Keycode key = event.key.keysym.sym;
      const uint16_t mod = event.key.keysym.mod;
      if (IsOpen() && key == SDLK_ESCAPE) {
        impl->CloseLevel();
        return true;
      }
      const bool ctrlOnly = (mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_GUI));
      if (ctrlOnly && (key == SDLK_o || key == SDLK_q)) {
        // Held keys repeat; one dialog or one close per press is what the user means.
        const int identifier = key == SDLK_o ? kMenuOpen : kMenuClose;
        if (!event.key.repeat && IsEnabled(identifier)) {
          if (IsOpen()) impl->CloseAll();
          PushCommand(identifier, mainWindowID);
        }
        return true;
      }
      // Alt+Return is what many programs use for full screen, F11 what browsers use: both toggle
      // it, as the item does.
      const bool altOnly = (mod & KMOD_ALT) && !(mod & (KMOD_CTRL | KMOD_GUI));
      if ((key == SDLK_F11 && !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) ||
          (altOnly && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        if (!event.key.repeat) {
          if (IsOpen()) impl->CloseAll();
          PushCommand(kMenuFullScreen, mainWindowID);
        }
        return true;
      }
      return false;
    }
    case SDL_WINDOWEVENT:
      if (event.window.windowID == mainWindowID && event.window.event == SDL_WINDOWEVENT_LEAVE)
        impl->FollowPointer(std::nullopt);
      // A pop-up's rectangle is fitted to the window when it opens and would be stale after a
      // resize. The event is still passed on.
      if (event.window.windowID == mainWindowID && IsOpen() &&
          (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
           event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        impl->CloseAll();
      }
      return false;
    default:
      return false;
  }
}

// ---- Geometry ----

int MenuBar::Impl::TextWidth(const std::string& text) const {
  int width = 0;
  int height = 0;
  if (font && TTF_SizeUTF8(font, text.c_str(), &width, &height) == 0) return width;
  return static_cast<int>(text.size()) * 7;  // without a font: a rough average glyph width
}

// Titles lie end to end from x = 2, so each start is the sum of the widths before it. Without a
// font "File" is 4 * 7 + 16 = 44 wide and the next title starts at 46.
SDL_Rect MenuBar::Impl::TitleRect(int index) const {
  int x = 2;
  for (int i = 0; i < index; ++i) x += TextWidth(top[i].text) + 2 * kTitlePadding;
  return {x, 0, TextWidth(top[index].text) + 2 * kTitlePadding, kHeight};
}

int MenuBar::Impl::TitleAt(int x, int y) const {
  if (y < 0 || y >= kHeight) return -1;
  for (int i = 0; i < static_cast<int>(top.size()); ++i) {
    const SDL_Rect rect = TitleRect(i);
    if (x >= rect.x && x < rect.x + rect.w) return i;
  }
  return -1;
}

int MenuBar::Impl::NameColumnWidth(const std::vector<Item>& items) const {
  int width = 0;
  for (const Item& item : items) width = std::max(width, TextWidth(item.Name()));
  return width;
}

// For the File menu without a font: height 6 + 3 * 20 + 7 = 73; width 22 + 35 ("Close") + 18 + 2 =
// 77, plus 24 + 42 for the shortcuts = 143. The shortcut gap is added only when an item has a
// label.
SDL_Point MenuBar::Impl::PopupSize(const std::vector<Item>& items) const {
  int shortcuts = 0;
  int height = 2 * (kBorder + kPadding);
  for (const Item& item : items) {
    if (!item.Shortcut().empty()) shortcuts = std::max(shortcuts, TextWidth(item.Shortcut()));
    height += item.IsSeparator() ? kSeparatorHeight : kItemHeight;
  }
  int width = kCheckColumn + NameColumnWidth(items) + kArrowColumn + 2 * kBorder;
  if (shortcuts > 0) width += kShortcutGap + shortcuts;
  return {width, height};
}

// Rows have two heights, so the position is summed rather than multiplied. With the File pop-up at
// y = 20 the items start at 23, 43, 63 (the separator) and 70.
SDL_Rect MenuBar::Impl::ItemRect(const MenuPopup& popup, int index) const {
  int y = popup.rect.y + kBorder + kPadding;
  for (int i = 0; i < index; ++i) {
    y += (*popup.items)[i].IsSeparator() ? kSeparatorHeight : kItemHeight;
  }
  const int height = (*popup.items)[index].IsSeparator() ? kSeparatorHeight : kItemHeight;
  return {popup.rect.x + kBorder, y, popup.rect.w - 2 * kBorder, height};
}

int MenuBar::Impl::ItemAt(const MenuPopup& popup, int x, int y) const {
  for (int i = 0; i < static_cast<int>(popup.items->size()); ++i) {
    const SDL_Rect rect = ItemRect(popup, i);
    if (x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h) return i;
  }
  return -1;
}

namespace {

bool Inside(const SDL_Rect& rect, int x, int y) {
  return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

// The main window's size, for keeping sub-menus on screen; the usual size when it is unknown.
SDL_Point WindowSize(uint32_t windowID) {
  SDL_Point size{512, 500};
  if (SDL_Window* window = SDL_GetWindowFromID(windowID))
    SDL_GetWindowSize(window, &size.x, &size.y);
  return size;
}

}  // namespace

// ---- State changes ----

void MenuBar::Impl::OpenTop(int index) {
  popups.clear();
  openTop = index;
  MenuPopup popup;
  popup.items = &top[index].children;
  const SDL_Point size = PopupSize(*popup.items);
  const SDL_Point window = WindowSize(mainWindowID);
  const SDL_Rect title = TitleRect(index);
  // A pop-up that would cross the right edge is moved left: title at 400, width 143, window 512
  // gives 369. One wider than the window starts at 0.
  popup.rect = {std::max(0, std::min(title.x, window.x - size.x)), kHeight, size.x, size.y};
  popups.push_back(popup);
  needsRedraw = true;
}

void MenuBar::Impl::OpenSubmenu(size_t level, int index) {
  popups.resize(level + 1);
  // This reference must not be used after the push_back below, which may move the vector's
  // storage.
  const MenuPopup& parent = popups[level];
  MenuPopup popup;
  popup.items = &(*parent.items)[index].children;
  const SDL_Point size = PopupSize(*popup.items);
  const SDL_Point window = WindowSize(mainWindowID);
  const SDL_Rect item = ItemRect(parent, index);
  // To the right of the parent; to its left when the window's edge is in the way.
  int x = parent.rect.x + parent.rect.w - kBorder;
  // For a parent at 300, 143 wide, and a sub-menu 120 wide in a 512 window: 442 + 120 passes the
  // edge, so x becomes 300 - 120 + 1 = 181. The borders overlap by one pixel on either side.
  if (x + size.x > window.x) x = std::max(0, parent.rect.x - size.x + kBorder);
  int y = item.y - kBorder - kPadding;
  if (y + size.y > window.y) y = std::max(kHeight, window.y - size.y);
  popup.rect = {x, y, size.x, size.y};
  popups.push_back(popup);
  needsRedraw = true;
}

void MenuBar::Impl::CloseAll() {
  if (openTop >= 0 || !popups.empty()) needsRedraw = true;
  openTop = -1;
  popups.clear();
  pressedOnTitle = false;
}

void MenuBar::Impl::CloseLevel() {
  // Popping the last entry alone would leave openTop set with no pop-up, and Hover's popups.back()
  // relies on there being one.
  if (popups.size() <= 1) {
    CloseAll();
    return;
  }
  popups.pop_back();
  needsRedraw = true;
}

void MenuBar::Impl::Choose(const Item& item) {
  const int identifier = item.id;
  CloseAll();
  PushCommand(identifier, mainWindowID);
}

bool MenuBar::Impl::Press(int x, int y) {
  if (y >= 0 && y < kHeight) {
    const int title = TitleAt(x, y);
    if (title >= 0 && title != openTop) {
      OpenTop(title);
      // Set by a press only: sliding to another title in Hover keeps it, so one drag can end in a
      // neighbouring menu.
      pressedOnTitle = true;
    } else {
      CloseAll();  // the open title again, or the empty part of the strip
    }
    return true;
  }
  if (openTop < 0) return false;
  // Innermost first, since a sub-menu overlaps its parent and is drawn on top. The test precedes
  // the decrement, so the unsigned level ends after 0 without wrapping into the body.
  for (size_t level = popups.size(); level-- > 0;) {
    MenuPopup& popup = popups[level];
    if (!Inside(popup.rect, x, y)) continue;
    const int index = ItemAt(popup, x, y);
    if (index < 0) return true;  // the border
    const Item& item = (*popup.items)[index];
    if (item.IsSeparator() || !item.enabled) return true;  // greyed items do nothing
    if (item.IsSubmenu()) {
      if (popups.size() <= level + 1 || popups[level + 1].items != &item.children) {
        OpenSubmenu(level, index);
      }
      // Indexed afresh because OpenSubmenu may have moved the pop-ups, leaving `popup` dangling;
      // `item` lives in the tree and stays valid.
      popups[level].hover = index;
      return true;
    }
    Choose(item);
    return true;
  }
  CloseAll();  // a click elsewhere dismisses the menu and is used up by that
  return true;
}

void MenuBar::Impl::Release(int x, int y) {
  const bool dragging = pressedOnTitle;
  pressedOnTitle = false;
  // A release on the title itself hits no pop-up below, so a plain click leaves the menu open for
  // a second click.
  if (!dragging || openTop < 0) return;
  // Press on a title, drag, release on an item: the item is chosen.
  for (size_t level = popups.size(); level-- > 0;) {
    const MenuPopup& popup = popups[level];
    if (!Inside(popup.rect, x, y)) continue;
    const int index = ItemAt(popup, x, y);
    if (index < 0) return;
    const Item& item = (*popup.items)[index];
    if (!item.IsSeparator() && item.enabled && !item.IsSubmenu()) Choose(item);
    return;
  }
}

void MenuBar::Impl::Hover(int x, int y) {
  if (y >= 0 && y < kHeight) {
    const int title = TitleAt(x, y);
    if (title >= 0 && title != openTop) OpenTop(title);  // sliding along the bar
    return;
  }
  for (size_t level = popups.size(); level-- > 0;) {
    if (!Inside(popups[level].rect, x, y)) continue;
    int index = ItemAt(popups[level], x, y);
    if (index >= 0 && (*popups[level].items)[index].IsSeparator()) index = -1;
    if (popups[level].hover != index) needsRedraw = true;
    popups[level].hover = index;
    // Separators and the border light nothing, but leave an open sub-menu as it is.
    if (index < 0) return;
    const Item& item = (*popups[level].items)[index];
    if (item.IsSubmenu() && item.enabled) {
      // Comparing child lists keeps the sub-menu already open for this item; reopening it on every
      // motion would drop its own hover and sub-menus.
      if (popups.size() <= level + 1 || popups[level + 1].items != &item.children) {
        OpenSubmenu(level, index);
      }
    } else if (popups.size() > level + 1) {
      popups.resize(level + 1);  // a plain item closes the sub-menus beside it
      needsRedraw = true;
    }
    return;
  }
  // Outside every pop-up: nothing under the pointer in the innermost one.
  MenuPopup& innermost = popups.back();
  // Outer pop-ups keep their hover, so the path to the open sub-menu stays lit.
  if (innermost.hover >= 0) needsRedraw = true;
  innermost.hover = -1;
}

SDL_Rect MenuBar::TitleRect(const std::string& title) const {
  for (int i = 0; i < static_cast<int>(impl->top.size()); ++i) {
    if (impl->top[i].text == title) return impl->TitleRect(i);
  }
  return SDL_Rect{0, 0, 0, 0};
}

// Outermost pop-up first; "Open" alone does not match, as the item's text is "Open\tCtrl+O". The
// rectangle holds only while that pop-up stays open.
std::optional<SDL_Rect> MenuBar::VisibleItemRect(const std::string& text) const {
  for (const MenuPopup& popup : impl->popups) {
    for (int i = 0; i < static_cast<int>(popup.items->size()); ++i) {
      if ((*popup.items)[i].text == text) return impl->ItemRect(popup, i);
    }
  }
  return std::nullopt;
}
