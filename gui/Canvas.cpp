/*
 * Keeps a list of windows, paints them and passes input on in coordinates relative to the window.
 * MouseButton decides who gets later input: it moves the window that was hit to the front and
 * marks it focused, which MouseMotion and KeyDown then rely on. A button event that hits nothing
 * clears the focus, so motion that follows goes nowhere.
 */
#include "gui/Canvas.h"

#include <algorithm>
#include <utility>

#include "gui/Window.h"

Canvas::Canvas(SDL_Renderer* renderer) : renderer(renderer) {}

int Canvas::Add(std::shared_ptr<Window> window) {
  // Read before the move below, which leaves window empty.
  const int id = window->id;
  windows.push_back(std::move(window));
  return id;
}

std::shared_ptr<Window> Canvas::Find(int id) const {
  for (const auto& window : windows)
    if (window->id == id) return window;
  return nullptr;
}

void Canvas::Draw() {
  for (const auto& window : windows) {
    SDL_Rect saved;
    SDL_RenderGetViewport(renderer, &saved);
    const SDL_Rect area{window->x, window->y, window->w, window->h};
    // The viewport shifts the origin, so each window paints from its own (0, 0).
    SDL_RenderSetViewport(renderer, &area);
    window->Draw(renderer);
    SDL_RenderSetViewport(renderer, &saved);
  }
}

bool Canvas::MouseButton(int x, int y, int button, bool released) {
  for (const auto& window : windows) window->focused = false;
  focused = false;
  // A moving or resizing window takes the event wherever it lands, so a release outside every
  // window still ends the drag.
  const auto hit = std::find_if(windows.begin(), windows.end(), [x, y](const auto& window) {
    return window->moving || window->resizing ||
           (x >= window->x && x < window->x + window->w && y >= window->y &&
            y < window->y + window->h);
  });
  if (hit == windows.end()) return false;
  std::rotate(windows.begin(), hit, hit + 1);  // to position 0, those before it move back one
  // A reference of its own keeps the window alive should its handler change the list.
  const std::shared_ptr<Window> window = windows.front();
  window->focused = true;
  window->MouseButton(x - window->x, y - window->y, button, released);
  focused = true;
  return true;
}

void Canvas::MouseMotion(int x, int y) {
  if (!focused || windows.empty()) return;
  const auto& window = windows.front();
  window->MouseMotion(x - window->x, y - window->y);
}

bool Canvas::KeyDown(int key) {
  for (const auto& window : windows) {
    if (window->focused) {
      window->KeyDown(key);
      return true;
    }
  }
  return false;
}
