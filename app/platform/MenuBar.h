#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Our own menu bar, drawn in a strip at the top of the main window: the main menu's tree with its
// texts, identifiers, greyed and checked states. A chosen item is delivered as an SDL user event of
// type CommandEventType() whose user.code is the item's identifier and whose windowID is the main
// window's.
class MenuBar {
 public:
  static constexpr int kHeight = 20;  // pixels of the strip; the picture fills the rest

  MenuBar();  // the main menu tree in its initial state (Close, Pause, resets greyed; Sound
              // checked)
  ~MenuBar();
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // Opens the menu font (DejaVu Sans); false when it cannot be opened (then nothing is drawn, but
  // the state operations still work). TTF_Init must have run.
  bool Init(const std::string& fontPath);

  // The SDL user event type that carries commands (registered once with SDL_RegisterEvents).
  static uint32_t CommandEventType();
  // Pushes a command event as a click on the item would.
  static void PushCommand(int identifier, uint32_t windowID);

  void EnableMenuItem(int identifier, bool enabled);
  // Sets or clears the check mark and returns whether it was set before.
  bool CheckMenuItem(int identifier, bool checked);
  bool IsEnabled(int identifier) const;
  bool IsChecked(int identifier) const;
  // The item's text (exact, a tab before the shortcut label), or empty for an unknown identifier.
  std::string ItemText(int identifier) const;

  // Offers an event of the main window to the menu (mouse motion and buttons, Escape while a pop-up
  // is open, which closes one level: the open sub-menu, else the menu; Ctrl+O, Ctrl+Q, and F11 or
  // Alt+Return for Full screen). Returns true when the menu consumed it; the caller then skips its
  // own handling. Sets NeedsRedraw() when the look changed.
  bool HandleEvent(const SDL_Event& event, uint32_t mainWindowID);
  bool IsOpen() const;
  bool NeedsRedraw() const;

  // Auto-hide (the main window in full screen): the strip is hidden until the pointer reaches the
  // window's top edge (the top kRevealEdge rows), then shown while the pointer stays over it or a
  // menu is open. Hidden, it draws nothing and takes no clicks; its keys still work. Turning it on
  // or off hides or shows the strip at once.
  static constexpr int kRevealEdge = 2;
  void SetAutoHide(bool on);
  bool IsShown() const;

  // Draws the strip and any open pop-up over whatever the renderer holds (nothing while hidden);
  // clears NeedsRedraw().
  void Draw(SDL_Renderer* renderer, int windowWidth);

  // Where things are in the window, for tests and scripted clicks: a top-level title's rectangle
  // (all zero for an unknown title), and the rectangle of an item of an open pop-up, found by its
  // full text (nothing when no open pop-up shows it).
  SDL_Rect TitleRect(const std::string& title) const;
  std::optional<SDL_Rect> VisibleItemRect(const std::string& text) const;

  struct Item;  // defined in MenuBar.cpp

 private:
  struct Impl;
  Impl* impl;
};
