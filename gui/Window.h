#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

class Widget;

// Each Window takes this number as its id and increments it; never reset, so ids are unique.
extern int nextWindowId;

// A titled panel on a Canvas, moved by its title bar and resized by its lower right corner.
// Coordinates passed in are window coordinates; its widgets sit in the content area, whose origin
// is the window's point (1, 17).
class Window {
 public:
  Window(std::string title, int x, int y, int w, int h);

  void Add(std::shared_ptr<Widget> widget);
  void Draw(SDL_Renderer* renderer);
  void MouseButton(int x, int y, int button, bool released);
  void MouseMotion(int x, int y);
  void KeyDown(int key);

  int anchorX = 0;  // pointer position at the last button event or resize step
  int anchorY = 0;
  std::vector<std::shared_ptr<Widget>> widgets;  // drawing and hit-testing order
  int id = 0;
  std::string title;
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool moving = false;    // a press on the title bar drags the window
  bool resizing = false;  // a press on the lower right corner resizes it
  bool focused = false;   // it received the canvas's last mouse button event
};
