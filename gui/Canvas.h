#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

class Window;

// The toolkit windows of one SDL renderer. Position 0 of `windows` holds the most recently
// pressed window: it is hit-tested first but painted first, beneath the others.
class Canvas {
 public:
  explicit Canvas(SDL_Renderer* renderer);

  int Add(std::shared_ptr<Window> window);  // returns the window's id
  std::shared_ptr<Window> Find(int id) const;
  void Draw();
  // Canvas coordinates; true when a window took the event.
  bool MouseButton(int x, int y, int button, bool released);
  // Canvas coordinates; motion goes to the window at position 0, and only while the canvas is
  // focused.
  void MouseMotion(int x, int y);
  // True when a focused window took the key.
  bool KeyDown(int key);

  SDL_Renderer* renderer = nullptr;  // not owned
  bool focused = false;              // the last mouse button event hit a window
  std::vector<std::shared_ptr<Window>> windows;
};
