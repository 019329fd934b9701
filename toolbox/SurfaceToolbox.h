#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPU_interpreter;
class TextGrid;

// An off-screen image a toolbox draws into; freed when it goes.
struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using ToolboxImage = std::unique_ptr<SDL_Surface, SurfaceFree>;

// What the PPU toolboxes share: a window of their own that they draw straight into (no renderer),
// the off-screen images they compose in, and their creation, destruction and failure log lines.
// The toolboxes derive from it; nothing here is virtual.
class SurfaceToolbox {
 public:
  struct WindowSpec {
    const char* title;
    int x, y, width, height;
    uint32_t flags;
  };
  // The exact log lines of one toolbox kind.
  struct Messages {
    const char* created;    // SUCCESS
    const char* failed;     // FATAL: the window could not be created
    const char* destroyed;  // SUCCESS
  };

  // Image factory: a 32-bit image with red in bits 16..23, green 8..15, blue 0..7; null on failure.
  using ImageFactory = SDL_Surface* (*)(int width, int height);
  static SDL_Surface* NewImage(int width, int height);

  // Creates the window and shows it black; logs the outcome.
  SurfaceToolbox(std::shared_ptr<CPU_interpreter> console, const WindowSpec& spec,
                 const Messages& messages);
  ~SurfaceToolbox();  // destroys the window; logs the destruction
  SurfaceToolbox(const SurfaceToolbox&) = delete;
  SurfaceToolbox& operator=(const SurfaceToolbox&) = delete;

  // The window surface to draw on, or null when there is nothing to draw for or on: no console,
  // no window, no surface, or an empty one (a refresh then does nothing).
  SDL_Surface* Target();
  // A fresh w x h image (zero-filled: black). On failure logs FATAL "PPU: Cannot create Sspr
  // surface!", only the first time since the last complete refresh, and returns null.
  ToolboxImage CreateImage(int width, int height);
  // Puts the drawn surface on screen and ends a complete refresh (a later image failure is then
  // reported again). Sending a window's pixels to the display is the dearest part of a refresh (a
  // round trip to the X server per window), so pixels that did not change since they were last
  // sent are not sent again, unless the display lost them (the window was exposed, resized,
  // shown or restored since).
  void Show();

  // The window black on the display, for a view with nothing to show.
  void ShowBlank();

  // For the text views: paints the places of `grid` that changed (all of them when `whole`) into
  // `image`, made at the grid's size when empty, and sends only those rows to the display (the
  // whole window when `whole`). False when there was nothing to draw on or the image failed.
  bool ShowText(TextGrid& grid, ToolboxImage& image, bool whole);

  // Where the pointer is, as the host's motion and leave events for this window report it.
  void TrackPointer(bool inside, int x, int y);
  // The title: the window's own text, then " - " and `hover` unless that is empty. The window is
  // told only of a change.
  void SetHoverText(const std::string& hover);
  const std::string& Title() const { return title; }

  // A PPU colour index as an image pixel (0xRRGGBB). Only the low six bits choose the colour, so
  // indices of 64 and more stay inside the system palette.
  static uint32_t ImageColour(uint8_t index);

  std::shared_ptr<CPU_interpreter> console;  // shared, so a replaced console stays valid; may be
                                             // empty before the first load
  SDL_Window* window = nullptr;              // owned; null when creating it failed
  uint32_t sdlWindowId = 0;                  // the host routes events by it; 0: no window
  ImageFactory imageFactory = NewImage;      // replaceable, so tests can make images fail
  bool pointerInside = false;                // the pointer is over the window
  int pointerX = 0;                          // its last place there, in window pixels
  int pointerY = 0;

 private:
  static int WatchWindowEvents(void* self, SDL_Event* event);

  const char* baseTitle;  // the window's own title, which hover texts follow
  std::string title;      // the title as last set
  const char* destroyedMessage;
  bool imageFailureReported = false;  // the FATAL for a failed image was logged since last Show
  bool displayStale = true;           // the display may not show what was last sent
  std::vector<uint8_t> sentPixels;    // the window surface as last sent to the display
};

// The title for where the pointer is now: the view's HoverText(x, y) for that point (empty where
// the point shows nothing to describe), or the plain title once the pointer has left or while
// there is no console. After a pointer move or leave, and after each refresh, since what lies
// under a still pointer changes with the machine.
template <class View>
void UpdateHoverTitle(View& view) {
  view.SetHoverText(view.console && view.pointerInside
                        ? view.HoverText(view.pointerX, view.pointerY)
                        : std::string());
}

// Draws a view again after the display lost its pixels, whatever the run state: its picture when
// it has a console to show, else black. Refreshing a view only reads the console.
template <class View>
void RepaintView(View& view) {
  if (view.Target() != nullptr) {
    view.Refresh();
  } else {
    view.ShowBlank();
  }
}
