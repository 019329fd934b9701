#pragma once

#include <SDL.h>

#include <functional>
#include <string>

// A text label inside a toolkit window; the base of the toolkit's controls. Coordinates are
// relative to the window's content area.
class Widget {
 public:
  // A width or height of 0 is the text's own size.
  Widget(int x, int y, int w, int h, std::string text);
  virtual ~Widget() = default;

  virtual void Draw(SDL_Renderer* renderer);
  // button: SDL mouse button number (1 left, 2 middle, 3 right); released: false for a press.
  virtual void MouseButton(int x, int y, int button, bool released);
  virtual void KeyDown(int key);

  std::string text;
  std::function<void(int x, int y, int button, bool released)> onMouseButton;
  std::function<void(int key)> onKeyDown;
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool focused = false;  // the last press in its window landed on it; keys go to it
};

// A push button: its action runs when the left mouse button goes down on it.
class Button : public Widget {
 public:
  // A width or height of 0 is the caption's own size plus a 1-pixel border on each side.
  Button(int x, int y, int w, int h, std::string caption);

  void Draw(SDL_Renderer* renderer) override;
  void MouseButton(int x, int y, int button, bool released) override;
  void KeyDown(int key) override;

  bool pressed = false;  // the left button went down on it and no left release reached it since
  std::function<void()> onClick;
};
