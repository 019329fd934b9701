#include <SDL.h>

#include "app/Application.h"
#include "app/Letterbox.h"
#include "app/MenuIds.h"
#include "app/PresentFrame.h"
#include "foundation/Logger.h"

SDL_Rect Application::PictureRect() const {
  int width = 0;
  int height = 0;
  if (renderer != nullptr) SDL_GetRendererOutputSize(renderer, &width, &height);
  // In full screen the menu bar comes and goes over the picture rather than beside it, so the
  // picture never jumps when the pointer reaches the top edge.
  if (IsFullScreen()) return LetterboxRect(width, height);
  const int below = height > MenuBar::kHeight ? height - MenuBar::kHeight : 0;
  if (!menu.IsChecked(kMenuKeepAspect)) return SDL_Rect{0, MenuBar::kHeight, width, below};
  SDL_Rect picture = LetterboxRect(width, below);
  picture.y += MenuBar::kHeight;
  return picture;
}

void Application::ShowFrame() {
  if (!nes.console) return;
  // A canvas lost with the renderer's device is made again; if that fails, PresentFrame reports
  // the failed lock and the game goes on without a picture.
  if (canvas == nullptr) RecreateCanvas();
  PresentFrame(nes.console->ppu, canvas);
  canvasShown = true;
  RedrawMainWindow();
}

void Application::ClearMainWindow() {
  canvasShown = false;
  RedrawMainWindow();
}

void Application::RedrawMainWindow() {
  if (renderer == nullptr) return;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect picture = PictureRect();
  if (canvasShown && canvas != nullptr && picture.h > 0)
    SDL_RenderCopy(renderer, canvas, nullptr, &picture);
  int width = 0;
  SDL_GetRendererOutputSize(renderer, &width, nullptr);
  menu.Draw(renderer, width);
  SDL_RenderPresent(renderer);
}

bool Application::RecreateCanvas() {
  if (renderer == nullptr) return false;
  if (canvas != nullptr) SDL_DestroyTexture(canvas);
  canvas =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256, 240);
  if (canvas == nullptr) {
    Logger::Instance().Error("Cannot create canvas texture: %s", SDL_GetError());
    canvasShown = false;
    return false;
  }
  canvasShown = false;  // the new texture holds no picture until the next frame
  return true;
}
