/*
 * Gives a view its window and two ways to fill it. In the first, the view draws on the surface
 * from Target and calls Show, which compares the pixels with the copy last sent and skips the
 * transfer when they match. In the second, ShowText lets a TextGrid paint its changes into an
 * image and sends just those rectangles. An SDL event watch sets displayStale when the window's
 * contents may be lost, which makes the next Show send regardless of the comparison.
 */
#include "toolbox/SurfaceToolbox.h"

#include <cstring>
#include <utility>
#include <vector>

#include "foundation/Logger.h"
#include "ppu/SystemPalette.h"
#include "toolbox/TextGrid.h"

SDL_Surface* SurfaceToolbox::NewImage(int width, int height) {
  return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
}

// The title is copied, but the base title and the destruction message are kept as pointers, so the
// strings in spec and messages must outlive the toolbox.
SurfaceToolbox::SurfaceToolbox(std::shared_ptr<CPU_interpreter> console, const WindowSpec& spec,
                               const Messages& messages)
    : console(std::move(console)),
      baseTitle(spec.title),
      title(spec.title),
      destroyedMessage(messages.destroyed) {
  Logger& log = Logger::Instance();
  window = SDL_CreateWindow(spec.title, spec.x, spec.y, spec.width, spec.height, spec.flags);
  if (window == nullptr) {
    log.Fatal("%s", messages.failed);
    // Leaves window null and the id 0 with no watch installed; the destructor tests window for the
    // same reason.
    return;
  }
  if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
  }
  // The id must be set before the watch starts, since the callback matches events against it.
  sdlWindowId = SDL_GetWindowID(window);
  SDL_AddEventWatch(WatchWindowEvents, this);
  log.Success("%s", messages.created);
}

SurfaceToolbox::~SurfaceToolbox() {
  if (window != nullptr) {
    // The watch holds a raw pointer to this object, so it has to go before the window and the
    // object do. SDL finds it by the same callback and pointer that were added.
    SDL_DelEventWatch(WatchWindowEvents, this);
    SDL_DestroyWindow(window);
  }
  Logger::Instance().Success("%s", destroyedMessage);
}

SDL_Surface* SurfaceToolbox::Target() {
  if (!console || window == nullptr) return nullptr;
  // Fetched anew on each call, because SDL invalidates a window's surface when the window is
  // resized.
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
  // Ends the failure spell even when the pixels turn out unchanged and nothing is sent.
  imageFailureReported = false;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
  // Whole rows are compared, padding included: a pitch of 1024 bytes over 240 rows makes 245760
  // bytes. The size test comes first so that memcmp never reads past the saved copy.
  const size_t size = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
  if (!displayStale && sentPixels.size() == size &&
      std::memcmp(sentPixels.data(), pixels, size) == 0)
    return;
  sentPixels.assign(pixels, pixels + size);
  displayStale = false;
  SDL_UpdateWindowSurface(window);
}

bool SurfaceToolbox::ShowText(TextGrid& grid, ToolboxImage& image, bool whole) {
  SDL_Surface* surface = Target();
  if (surface == nullptr) return false;
  if (!image) {
    image = CreateImage(grid.PixelWidth(), grid.PixelHeight());
    if (!image) return false;
    // A new image is black while the grid may remember its places as painted, so drawing changes
    // alone would leave holes.
    whole = true;
  }
  std::vector<SDL_Rect> changed;
  grid.Draw(image.get(), whole, changed);
  for (const SDL_Rect& rect : changed) {
    SDL_Rect source = rect;
    SDL_Rect destination = rect;
    SDL_BlitSurface(image.get(), &source, surface, &destination);
  }
  if (whole) {
    SDL_UpdateWindowSurface(window);
  } else if (!changed.empty()) {
    // Rectangles that reach past the window's edge are cut to it before SDL gets them: one at x
    // 600, 80 wide, becomes 40 wide in a 640-pixel window.
    const SDL_Rect all{0, 0, surface->w, surface->h};
    for (SDL_Rect& rect : changed) {
      SDL_Rect inside{};
      if (SDL_IntersectRect(&rect, &all, &inside)) rect = inside;
    }
    SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
  }
  return true;
}

void SurfaceToolbox::ShowBlank() {
  if (window == nullptr) return;
  // Asks for the surface directly instead of through Target, which returns null without a console,
  // a case where black is wanted.
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
  displayStale = true;  // the last picture sent is no longer on show
}

// Sees every event as it is queued, before the host routes it: the window events after which the
// display no longer shows what was sent. (A new surface after a resize has another size, which
// Show notices too.)
int SurfaceToolbox::WatchWindowEvents(void* self, SDL_Event* event) {
  auto* toolbox = static_cast<SurfaceToolbox*>(self);
  // Events of other windows arrive here too and are ignored. The callback only sets a flag;
  // drawing is left to the next refresh.
  if (event->type != SDL_WINDOWEVENT || event->window.windowID != toolbox->sdlWindowId) return 1;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      toolbox->displayStale = true;
      break;
    default:
      break;
  }
  return 1;
}

void SurfaceToolbox::TrackPointer(bool inside, int x, int y) {
  pointerInside = inside;
  // The last position is kept on leaving, so pointerInside must be checked before pointerX and
  // pointerY are used.
  if (!inside) return;
  pointerX = x;
  pointerY = y;
}

void SurfaceToolbox::SetHoverText(const std::string& hover) {
  // Built from the base title each time, so successive hover texts replace one another instead of
  // piling up.
  std::string text = baseTitle;
  if (!hover.empty()) text += " - " + hover;
  if (text == title) return;
  title = std::move(text);
  if (window != nullptr) SDL_SetWindowTitle(window, title.c_str());
}

uint32_t SurfaceToolbox::ImageColour(uint8_t index) {
  return SystemPalette[index & 63];
}
