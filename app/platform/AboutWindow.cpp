/*
 * Builds a small window with its own software renderer, paints an icon and a list of positioned
 * labels into it, and runs a nested event loop until it closes. Open creates the window, loads the
 * icon and font, then calls LayOut and Draw in that order, because label positions depend on font
 * metrics and Draw reads the finished list. RunModal passes each event to HandleEvent first and
 * sorts what that refuses into events to requeue and events to drop. A null window is the closed
 * state that ends the loop.
 */
#include "app/platform/AboutWindow.h"

#include <SDL_image.h>

#include <cstdio>

#include "app/platform/Dialogs.h"
#include "foundation/Logger.h"
#include "foundation/ResourcePaths.h"
#include "foundation/Version.h"

namespace {

constexpr int kFontSize = 12;
constexpr int kIconSize = 64;
// A 12 pixel margin on each side: 346 - 24 = 322 wide and 258 - 24 = 234 high.
constexpr SDL_Rect kGroup{12, 12, AboutWindow::kWidth - 24, AboutWindow::kHeight - 24};
constexpr int kGroupTitleX = kGroup.x + 10;
constexpr int kIconTop = 40;
constexpr int kNameY = 142;
constexpr int kVersionY = 170;
constexpr int kAuthorY = 198;

constexpr SDL_Color kBackground{240, 240, 240, 255};
constexpr SDL_Color kFrame{180, 180, 180, 255};
constexpr SDL_Color kText{0, 0, 0, 255};

const char* const kAuthorLine = "by the Velmora developers";

// The window an event is addressed to, or 0 for events that belong to no window.
uint32_t EventWindowID(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return event.key.windowID;
    case SDL_TEXTEDITING:
      return event.edit.windowID;
    case SDL_TEXTINPUT:
      return event.text.windowID;
    case SDL_MOUSEMOTION:
      return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event.button.windowID;
    case SDL_MOUSEWHEEL:
      return event.wheel.windowID;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE:
      return event.drop.windowID;
    default:
      return event.type >= SDL_USEREVENT ? event.user.windowID : 0;
  }
}

// Events for other windows that must survive the modal loop (see RunModal).
bool KeepForLater(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
    case SDL_WINDOWEVENT:
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONUP:
    // A game controller plugged in or out meanwhile is picked up or dropped afterwards.
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      return true;
    default:
      return event.type >= SDL_USEREVENT;
  }
}

void Discard(SDL_Event& event) {
  // Dropped paths are SDL's allocations, owned by whoever takes the event.
  if ((event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) && event.drop.file) {
    SDL_free(event.drop.file);
  }
}

int TextWidth(TTF_Font* font, const std::string& text) {
  int width = 0;
  int height = 0;
  if (font && TTF_SizeUTF8(font, text.c_str(), &width, &height) == 0) return width;
  // Without a usable font the width is estimated at 7 pixels per byte, so "Velmora" counts as 49
  // and the layout still gets plausible positions.
  return static_cast<int>(text.size()) * 7;
}

}  // namespace

// The font must be closed before TTF_Quit, and only while SDL_ttf is still initialised. TTF_Quit
// runs only if this object's own TTF_Init succeeded, which leaves another user's initialisation
// alone.
AboutWindow::~AboutWindow() {
  Close();
  if (icon) SDL_FreeSurface(icon);
  if (font && TTF_WasInit()) TTF_CloseFont(font);
  if (startedTtf) TTF_Quit();
}

std::string AboutWindow::VersionText() {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d.%d", kVersionMajor, kVersionMinor);
  return buffer;
}

uint32_t AboutWindow::WindowID() const {
  return window ? SDL_GetWindowID(window) : 0;
}

bool AboutWindow::Open(SDL_Window* ownerWindow) {
  if (window) return true;
  owner = ownerWindow;
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (owner) {
    int ox = 0, oy = 0, ow = 0, oh = 0;
    SDL_GetWindowPosition(owner, &ox, &oy);
    SDL_GetWindowSize(owner, &ow, &oh);
    // Half the size difference is added to the owner's corner: an owner at x = 100 and 800 wide
    // gives 100 + (800 - 346) / 2 = 327. An owner smaller than this window gives a negative
    // offset, which still centres it.
    x = ox + (ow - kWidth) / 2;
    y = oy + (oh - kHeight) / 2;
  }
  window = SDL_CreateWindow("Velmora: About", x, y, kWidth, kHeight, SDL_WINDOW_SHOWN);
  if (!window) return false;
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    Close();
    return false;
  }
  // Keeps the window above its owner where the window system supports it (X11); elsewhere the
  // blocked main loop is what makes it modal.
  if (owner) SDL_SetWindowModalFor(window, owner);

  // The icon and font outlive Close, so opening the same object again reuses them. Either may stay
  // null: Draw then leaves out the icon, and DrawText draws nothing.
  if (!icon) icon = IMG_Load(ResourcePath(kIconFile).c_str());
  if (icon) SDL_SetWindowIcon(window, icon);
  if (!TTF_WasInit()) startedTtf = TTF_Init() == 0;
  if (!font && TTF_WasInit()) font = TTF_OpenFont(ResourcePath(kMenuFontFile).c_str(), kFontSize);
  LayOut();
  Draw();
  return true;
}

void AboutWindow::LayOut() {
  labels.clear();
  // The group title has to stay the first label, since Draw takes labels.front() to find where to
  // break the frame.
  labels.push_back({"Velmora", kGroupTitleX + 4, kGroup.y});
  const auto centred = [this](const std::string& text, int y) {
    labels.push_back({text, (kWidth - TextWidth(font, text)) / 2, y});
  };
  centred("Velmora", kNameY);
  // "Version: " and the number are two labels side by side, centred together.
  const std::string label = "Version: ";
  const std::string number = VersionText();
  const int left = (kWidth - TextWidth(font, label) - TextWidth(font, number)) / 2;
  labels.push_back({label, left, kVersionY});
  labels.push_back({number, left + TextWidth(font, label), kVersionY});
  centred(kAuthorLine, kAuthorY);
}

// Safe to call repeatedly, since each pointer is cleared after use. The renderer goes before the
// window it draws to, and the owner is raised once, then forgotten.
void AboutWindow::Close() {
  if (renderer) SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  if (owner) SDL_RaiseWindow(owner);
  owner = nullptr;
}

void AboutWindow::DrawText(const std::string& text, int x, int y) {
  if (!font) return;
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), kText);
  if (!surface) return;
  if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface)) {
    // Label y is the vertical centre, so half the text height is subtracted: a 15 pixel high
    // surface at y = 142 starts at 142 - 7 = 135.
    const SDL_Rect target{x, y - surface->h / 2, surface->w, surface->h};
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_DestroyTexture(texture);
  }
  SDL_FreeSurface(surface);
}

void AboutWindow::Draw() {
  if (!renderer) return;
  SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, kFrame.r, kFrame.g, kFrame.b, 255);
  SDL_RenderDrawRect(renderer, &kGroup);
  // The group's title interrupts its top edge.
  const Label& title = labels.front();
  // With the title at x = 26 the gap starts at 22 and covers rows 11 to 13, enough to erase the
  // frame line at row 12 with 4 pixels to spare on either side of the text. It must be filled
  // before the labels are drawn.
  const SDL_Rect gap{title.x - 4, kGroup.y - 1, TextWidth(font, title.text) + 8, 3};
  SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, 255);
  SDL_RenderFillRect(renderer, &gap);
  if (icon) {
    if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, icon)) {
      const SDL_Rect target{(kWidth - kIconSize) / 2, kIconTop, kIconSize, kIconSize};
      SDL_RenderCopy(renderer, texture, nullptr, &target);
      SDL_DestroyTexture(texture);
    }
  }
  for (const Label& label : labels) DrawText(label.text, label.x, label.y);
  SDL_RenderPresent(renderer);
}

bool AboutWindow::HandleEvent(const SDL_Event& event) {
  // Events without a window yield 0, which matches no SDL window since valid IDs start at 1.
  if (!window || EventWindowID(event) != SDL_GetWindowID(window)) return false;
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        Close();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        Draw();
        break;
      default:
        break;
    }
  }
  return true;
}

void AboutWindow::RunModal() {
  // Kept events are held here until the loop ends; pushing them back at once would make
  // SDL_WaitEvent return them again and again.
  std::vector<SDL_Event> kept;
  while (IsOpen()) {
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) {
      Logger::Instance().Error("About: waiting for events failed: %s", SDL_GetError());
      Close();
      break;
    }
    if (HandleEvent(event)) continue;
    if (KeepForLater(event)) {
      kept.push_back(event);
    } else {
      Discard(event);
    }
  }
  // Requeued in order of arrival, also when a failed wait ended the loop.
  for (SDL_Event& event : kept) SDL_PushEvent(&event);
}

void RunAboutWindow(SDL_Window* owner) {
  AboutWindow about;
  if (!about.Open(owner)) {
    Logger::Instance().Error("About: cannot create the window: %s", SDL_GetError());
    return;
  }
  about.RunModal();
}
