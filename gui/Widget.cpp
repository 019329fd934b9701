/*
 * Draws text labels and push buttons and passes their mouse and key events to optional callbacks.
 * Window::Draw sets a viewport first, so both Draw methods paint from (0, 0), and Window picks the
 * widget that gets an event. The text renderer is shared, so the focus colour is set before each
 * DrawText.
 */
#include "gui/Widget.h"

#include <utility>

#include "gui/TextRenderer.h"

namespace {

constexpr int kKeyEscape = 27;
constexpr int kKeyReturn = 13;
constexpr int kKeySpace = 32;

}  // namespace

Widget::Widget(int x, int y, int w, int h, std::string text)
    : text(std::move(text)), x(x), y(y), w(w), h(h) {
  TextRenderer& textRenderer = TextRenderer::Instance();
  // The parameter text hides the member and has been moved from, hence this->text.
  if (w == 0) this->w = textRenderer.TextWidth(this->text);
  if (h == 0) this->h = textRenderer.FontHeight();
}

void Widget::Draw(SDL_Renderer*) {
  if (text.empty()) return;
  TextRenderer::Instance().SetFocusColour(focused);
  TextRenderer::Instance().DrawText(0, 0, w, h, TextAlign::TopLeft, text);
}

void Widget::MouseButton(int x, int y, int button, bool released) {
  if (onMouseButton) onMouseButton(x, y, button, released);
}

void Widget::KeyDown(int key) {
  if (onKeyDown) onKeyDown(key);
}

Button::Button(int x, int y, int w, int h, std::string caption)
    : Widget(x, y, w, h, std::move(caption)) {
  TextRenderer& textRenderer = TextRenderer::Instance();
  // w is still the argument: for a 40-pixel caption the base stored 40, and this makes it 42.
  if (w == 0) this->w = textRenderer.TextWidth(text) + 2;
  if (h == 0) this->h = textRenderer.FontHeight() + 2;
}

void Button::Draw(SDL_Renderer* renderer) {
  // At most 80 + 5 + 32 = 117, so the border's doubled grey, 234, still fits a byte.
  const int grey = 80 + (focused ? 5 : 0) + (pressed ? 32 : 0);
  const Uint8 alpha = focused ? 224 : 208;
  const SDL_Rect box{0, 0, w, h};
  SDL_SetRenderDrawColor(renderer, grey, grey, grey, alpha);
  SDL_RenderFillRect(renderer, &box);
  SDL_SetRenderDrawColor(renderer, 2 * grey, 2 * grey, 2 * grey, alpha);
  SDL_RenderDrawRect(renderer, &box);
  TextRenderer::Instance().SetFocusColour(focused);
  TextRenderer::Instance().DrawText(1, 1, w - 2, h - 2, TextAlign::Center, text);
}

void Button::MouseButton(int x, int y, int button, bool released) {
  // Comes before the left-button test, so the callback hears the other buttons and releases too.
  if (onMouseButton) onMouseButton(x, y, button, released);
  if (button != SDL_BUTTON_LEFT) return;
  focused = true;
  if (released) {
    pressed = false;
    return;
  }
  if (onClick) onClick();
  pressed = true;
}

void Button::KeyDown(int key) {
  if (onKeyDown) onKeyDown(key);
  if (key == kKeyEscape) focused = false;
  // Return and Space report a left press at the button's place; they never run the action.
  if ((key == kKeyReturn || key == kKeySpace) && onMouseButton) onMouseButton(x, y, 1, false);
}
