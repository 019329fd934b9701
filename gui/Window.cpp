#include "gui/Window.h"

#include <algorithm>
#include <utility>

#include "gui/TextRenderer.h"
#include "gui/Widget.h"

int nextWindowId = 1;

namespace {

constexpr int kTitleHeight = 16;   // title bar rows 1-16; content starts at row 17
constexpr int kResizeCorner = 10;  // the corner square x > w - 10, y > h - 10
constexpr int kMinHeight = 40;

void SetGrey(SDL_Renderer* renderer, int grey, Uint8 alpha) {
  SDL_SetRenderDrawColor(renderer, grey, grey, grey, alpha);
}

}  // namespace

Window::Window(std::string title, int x, int y, int w, int h)
    : id(nextWindowId++), title(std::move(title)), x(x), y(y), w(w), h(h) {}

void Window::Add(std::shared_ptr<Widget> widget) {
  widgets.push_back(std::move(widget));
}

void Window::Draw(SDL_Renderer* renderer) {
  const Uint8 alpha = focused ? 224 : 208;
  const SDL_Rect frame{0, 0, w, h};
  SetGrey(renderer, focused ? 128 : 64, alpha);
  SDL_RenderDrawRect(renderer, &frame);
  const SDL_Rect body{1, 1, w - 2, h - 2};
  SetGrey(renderer, focused ? 64 : 32, alpha);
  SDL_RenderFillRect(renderer, &body);
  const SDL_Rect titleBar{1, 1, w - 2, kTitleHeight};
  SetGrey(renderer, focused ? 128 : 64, alpha);
  SDL_RenderFillRect(renderer, &titleBar);

  TextRenderer& text = TextRenderer::Instance();
  text.SetFocusColour(focused);
  text.DrawText(1, 1, w - 2, kTitleHeight, TextAlign::Center, title);

  SDL_Rect saved;
  SDL_RenderGetViewport(renderer, &saved);
  for (const auto& widget : widgets) {
    // Clipped at the window's right and bottom borders.
    const int cw = std::min(widget->w, w - widget->x - 2);
    const int ch = std::min(widget->h, h - widget->y - kTitleHeight - 2);
    // A widget wholly outside the content area shows nothing: an empty or negative viewport
    // would otherwise be taken by SDL as "the whole target".
    if (cw <= 0 || ch <= 0) continue;
    const SDL_Rect viewport{saved.x + 1 + widget->x, saved.y + kTitleHeight + 1 + widget->y, cw,
                            ch};
    SDL_RenderSetViewport(renderer, &viewport);
    widget->Draw(renderer);
  }
  SDL_RenderSetViewport(renderer, &saved);
}

void Window::MouseButton(int x, int y, int button, bool released) {
  moving = false;
  resizing = false;
  if (!focused) return;
  anchorX = x;
  anchorY = y;
  if (!released) {
    // Any mouse button starts a move or a resize.
    if (y <= kTitleHeight) {
      moving = true;
      return;
    }
    if (x > w - kResizeCorner && y > h - kResizeCorner) {
      resizing = true;
      return;
    }
  }
  const int cx = x - 1;
  const int cy = y - kTitleHeight - 1;
  for (const auto& widget : widgets) widget->focused = false;
  for (const auto& candidate : widgets) {
    if (cx >= candidate->x && cx < candidate->x + candidate->w && cy >= candidate->y &&
        cy < candidate->y + candidate->h) {
      // Its own reference: the widget's handler may empty this window's list.
      const std::shared_ptr<Widget> widget = candidate;
      widget->focused = true;
      widget->MouseButton(cx - widget->x, cy - widget->y, button, released);
      return;
    }
  }
}

void Window::MouseMotion(int x, int y) {
  if (!focused) {
    moving = false;
    resizing = false;
    return;
  }
  if (moving) {
    // The anchor stays: the pointer keeps its place in the moved window.
    this->x = std::max(0, this->x + x - anchorX);
    this->y = std::max(0, this->y + y - anchorY);
  }
  if (resizing) {
    w += x - anchorX;
    h += y - anchorY;
    anchorX = x;
    anchorY = y;
    w = std::max(w, TextRenderer::Instance().TextWidth(title) + 10);
    h = std::max(h, kMinHeight);
  }
}

void Window::KeyDown(int key) {
  for (const auto& candidate : widgets) {
    if (candidate->focused) {
      const std::shared_ptr<Widget> widget = candidate;
      widget->KeyDown(key);
      return;
    }
  }
}
