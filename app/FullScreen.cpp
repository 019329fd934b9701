#include <SDL.h>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "foundation/Logger.h"

bool Application::IsFullScreen() const {
  return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                  SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Application::SetFullScreen(bool on) {
  if (window == nullptr || on == IsFullScreen()) return;
  if (on) {
    // A maximized window is the window manager's to give back; any other gets its size again
    // below, since without a window manager nothing would shrink it.
    windowedSize = SDL_Point{0, 0};
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) == 0)
      SDL_GetWindowSize(window, &windowedSize.x, &windowedSize.y);
  }
  if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Logger::Instance().Error("Cannot %s full screen: %s", on ? "enter" : "leave", SDL_GetError());
    return;
  }
  if (!on && windowedSize.x > 0 && windowedSize.y > 0)
    SDL_SetWindowSize(window, windowedSize.x, windowedSize.y);
  menu.CheckMenuItem(kMenuFullScreen, on);
  menu.SetAutoHide(on);
  Logger::Instance().Info(on ? "Full screen: on" : "Full screen: off");
  RedrawMainWindow();
}
