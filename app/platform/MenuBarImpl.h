#pragma once

// The menu bar's inner parts, shared by its state, event and drawing files.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/platform/MenuBar.h"

struct MenuBar::Item {
  std::string text;  // name, then a tab and the shortcut label; empty for a separator
  int id = 0;        // command identifier; 0 for separators and sub-menus
  bool enabled = true;
  bool checked = false;
  std::vector<Item> children;  // the items of a sub-menu

  bool IsSeparator() const { return text.empty(); }
  bool IsSubmenu() const { return !children.empty(); }
  std::string Name() const { return text.substr(0, text.find('\t')); }
  std::string Shortcut() const {
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
  }
};

// The main menu's top-level pop-ups in their initial state (MenuTree.cpp).
std::vector<MenuBar::Item> BuildMainMenu();
// Finds the item with a command identifier anywhere in the tree, or null.
MenuBar::Item* FindMenuItem(std::vector<MenuBar::Item>& items, int identifier);

// Sizes in pixels of the pop-ups.
namespace menulayout {
constexpr int kFontSize = 12;     // points
constexpr int kTitlePadding = 8;  // left and right of a top-level title
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 7;
constexpr int kBorder = 1;
constexpr int kPadding = 2;       // inside the border, above the first and below the last item
constexpr int kCheckColumn = 22;  // the check mark's column, left of the names
constexpr int kShortcutGap = 24;  // between the longest name and the shortcut column
constexpr int kArrowColumn = 18;  // the sub-menu arrow's column, right of everything
}  // namespace menulayout

// One open pop-up: its items, where it is, and the item under the pointer (-1: none).
struct MenuPopup {
  std::vector<MenuBar::Item>* items = nullptr;
  SDL_Rect rect{};
  int hover = -1;
};

struct MenuBar::Impl {
  std::vector<Item> top;
  TTF_Font* font = nullptr;
  int openTop = -1;               // the open top-level pop-up, -1 when the menu is closed
  std::vector<MenuPopup> popups;  // the open pop-up and its open sub-menus, outermost first
  bool needsRedraw = true;
  bool pressedOnTitle = false;  // the pop-up was opened by a press still held (drag to choose)
  uint32_t mainWindowID = 0;
  bool autoHide = false;  // the strip shows only when revealed or open
  bool revealed = false;  // the pointer came to the top edge and has stayed over the strip
  std::map<std::pair<std::string, bool>, SDL_Surface*> textSurfaces;  // (text, greyed)

  ~Impl();

  // Geometry (MenuBar.cpp).
  int TextWidth(const std::string& text) const;
  SDL_Rect TitleRect(int index) const;
  int TitleAt(int x, int y) const;
  SDL_Point PopupSize(const std::vector<Item>& items) const;
  SDL_Rect ItemRect(const MenuPopup& popup, int index) const;
  int ItemAt(const MenuPopup& popup, int x, int y) const;
  int NameColumnWidth(const std::vector<Item>& items) const;

  // State changes (MenuBar.cpp).
  void OpenTop(int index);
  void OpenSubmenu(size_t level, int index);
  void CloseAll();
  // The innermost open sub-menu, or the menu itself when no sub-menu is open (Escape).
  void CloseLevel();
  bool Press(int x, int y);
  void Release(int x, int y);
  void Hover(int x, int y);
  // Auto-hide: the pointer at y over the main window (or gone from it: nullopt).
  void FollowPointer(std::optional<int> y);
  void Choose(const Item& item);

  // Drawing (MenuBarDraw.cpp).
  SDL_Surface* TextSurface(const std::string& text, bool greyed);
  void DrawText(SDL_Renderer* renderer, const std::string& text, bool greyed, int x, int y);
  void DrawPopup(SDL_Renderer* renderer, const MenuPopup& popup);
};
