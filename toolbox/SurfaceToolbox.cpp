#include "toolbox/SurfaceToolbox.h"

#include <utility>

#include "foundation/Logger.h"
#include "ppu/SystemPalette.h"

SDL_Surface* SurfaceToolbox::NewImage(int width, int height) {
  return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
}

SurfaceToolbox::SurfaceToolbox(std::shared_ptr<CPU_interpreter> console, const WindowSpec& spec,
                               const Messages& messages)
    : console(std::move(console)), destroyedMessage(messages.destroyed) {
  Logger& log = Logger::Instance();
  window = SDL_CreateWindow(spec.title, spec.x, spec.y, spec.width, spec.height, spec.flags);
  if (window == nullptr) {
    log.Fatal("%s", messages.failed);
    return;
  }
  if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
  }
  sdlWindowId = SDL_GetWindowID(window);
  log.Success("%s", messages.created);
}

SurfaceToolbox::~SurfaceToolbox() {
  if (window != nullptr) SDL_DestroyWindow(window);
  Logger::Instance().Success("%s", destroyedMessage);
}

SDL_Surface* SurfaceToolbox::Target() {
  if (!console || window == nullptr) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return nullptr;
  return surface;
}

ToolboxImage SurfaceToolbox::CreateImage(int width, int height) {
  ToolboxImage image(imageFactory(width, height));
  if (!image) {
    // A FATAL opens a message box: once per failure spell, not once per frame.
    if (!imageFailureReported) Logger::Instance().Fatal("PPU: Cannot create Sspr surface!");
    imageFailureReported = true;
  }
  return image;
}

void SurfaceToolbox::Show() {
  SDL_UpdateWindowSurface(window);
  imageFailureReported = false;
}

uint32_t SurfaceToolbox::ImageColour(uint8_t index) {
  return SystemPalette[index & 63];
}
