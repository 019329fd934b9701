#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Letterbox.h"
#include "app/MenuIds.h"
#include "tests/app/AppFixture.h"
#include "toolbox/DlgRAM.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;  // system colour $30
constexpr uint32_t kStrip = 0xF0F0F0;  // the menu bar's background

bool FullScreenFlag(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
         SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// A paused game whose picture is all white, shown; the main window's pixels read back.
class FullScreen : public AppFixture {
 protected:
  void LoadWhitePicture() {
    Load(ntscRom);
    Command(kMenuPause);
    ASSERT_EQ(app->state, RunState::Paused);
    ShowWhite();
  }
  // Presenting takes the frame buffer (and leaves it black), so each showing fills it afresh.
  void ShowWhite() {
    std::memset(app->nes.console->ppu.frame_buffer, 0x30, 256 * 240);
    app->ShowFrame();
  }

  // What the window shows at (x, y), as 0xRRGGBB, from the last presented drawing.
  uint32_t Shown(int x, int y) {
    uint32_t pixel = 0;
    const SDL_Rect one{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(app->renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0);
    return pixel & 0xFFFFFF;
  }

  void Key(SDL_Keycode key, uint16_t mod = KMOD_NONE, uint32_t windowID = 0) {
    apptest::PushKey(SDL_KEYDOWN, windowID != 0 ? windowID : mainID, key, mod);
    app->PumpEvents();
  }
  void Pointer(int x, int y) {
    apptest::PushMouseMotion(mainID, x, y);
    app->PumpEvents();
  }
  void Click(SDL_Point at) {
    apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, mainID, at.x, at.y, SDL_BUTTON_LEFT);
    apptest::PushMouseButton(SDL_MOUSEBUTTONUP, mainID, at.x, at.y, SDL_BUTTON_LEFT);
    app->PumpEvents();
  }
  static SDL_Point Centre(const SDL_Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

  SDL_Point Desktop() {
    SDL_DisplayMode mode{};
    EXPECT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0) << SDL_GetError();
    return {mode.w, mode.h};
  }
  SDL_Point WindowSize() {
    SDL_Point size{};
    SDL_GetWindowSize(app->window, &size.x, &size.y);
    return size;
  }
};

}  // namespace

TEST_F(FullScreen, F11AltReturnAndTheMenuItemToggleItWithTheCheckMark) {
  Load(ntscRom);
  const SDL_Point windowed = WindowSize();
  const SDL_Point desktop = Desktop();
  ASSERT_NE(desktop.x, windowed.x) << "the dummy display must differ from the window";
  const struct {
    const char* way;
    SDL_Keycode key;  // SDLK_UNKNOWN: the menu command
    uint16_t mod;
  } ways[] = {
      {"F11", SDLK_F11, KMOD_NONE},
      {"Alt+Return", SDLK_RETURN, KMOD_LALT},
      {"AltGr+keypad Enter", SDLK_KP_ENTER, KMOD_RALT},
      {"Options > Full screen", SDLK_UNKNOWN, KMOD_NONE},
  };
  int toggles = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    for (const bool on : {true, false}) {
      if (way.key == SDLK_UNKNOWN) {
        Command(kMenuFullScreen);
      } else {
        Key(way.key, way.mod);
      }
      ++toggles;
      EXPECT_EQ(FullScreenFlag(app->window), on);
      EXPECT_EQ(app->IsFullScreen(), on);
      EXPECT_EQ(app->menu.IsChecked(kMenuFullScreen), on);
      const SDL_Point size = WindowSize();
      EXPECT_EQ(size.x, on ? desktop.x : windowed.x);
      EXPECT_EQ(size.y, on ? desktop.y : windowed.y);
      EXPECT_EQ(app->state, RunState::Running);
    }
  }
  EXPECT_EQ(log.Count("INFO", "Full screen: on"), toggles / 2);
  EXPECT_EQ(log.Count("INFO", "Full screen: off"), toggles / 2);

  // Not these: another window's F11, a held key's repeats, Return alone or with Ctrl as well.
  Key(SDLK_F11, KMOD_NONE, OtherWindow());
  apptest::PushKey(SDL_KEYDOWN, mainID, SDLK_F11);
  app->PumpEvents();
  EXPECT_TRUE(app->IsFullScreen());
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.windowID = mainID;
  repeat.key.repeat = 1;
  repeat.key.keysym.sym = SDLK_F11;
  for (int i = 0; i < 3; ++i) SDL_PushEvent(&repeat);
  Key(SDLK_RETURN);
  Key(SDLK_RETURN, KMOD_LALT | KMOD_LCTRL);
  Key(SDLK_F11, KMOD_LCTRL);
  EXPECT_TRUE(app->IsFullScreen());
  EXPECT_EQ(log.Count("INFO", "Full screen: on"), toggles / 2 + 1);
}

TEST_F(FullScreen, ThePictureIsLetterboxedAtTheTelevisionsShapeWithBlackBars) {
  LoadWhitePicture();
  // In a window: stretched below the menu strip, as ever.
  EXPECT_EQ(Shown(0, MenuBar::kHeight), kWhite);
  EXPECT_EQ(Shown(511, 499), kWhite);

  Key(SDLK_F11);
  ASSERT_TRUE(app->IsFullScreen());
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(app->renderer, &width, &height);
  const SDL_Point desktop = Desktop();
  EXPECT_EQ(width, desktop.x);
  EXPECT_EQ(height, desktop.y);
  const SDL_Rect picture = LetterboxRect(width, height);
  EXPECT_EQ(app->PictureRect().x, picture.x);
  EXPECT_EQ(app->PictureRect().w, picture.w);
  ASSERT_GT(picture.x, 0) << "the dummy display is wider than the picture";
  ShowWhite();  // a resize blanks the picture until the next frame, paused or not
  const int middle = height / 2;
  EXPECT_EQ(Shown(0, middle), 0u);
  EXPECT_EQ(Shown(picture.x - 1, middle), 0u);
  EXPECT_EQ(Shown(picture.x, middle), kWhite);
  EXPECT_EQ(Shown(picture.x + picture.w - 1, middle), kWhite);
  EXPECT_EQ(Shown(picture.x + picture.w, middle), 0u);
  EXPECT_EQ(Shown(width - 1, middle), 0u);
  // The menu bar is hidden: the picture reaches the top.
  EXPECT_EQ(Shown(width / 2, 0), kWhite);
  EXPECT_EQ(Shown(width / 2, height - 1), kWhite);

  // Escape: a window again, the picture stretched as before.
  Key(SDLK_ESCAPE);
  ASSERT_FALSE(app->IsFullScreen());
  ShowWhite();
  EXPECT_EQ(Shown(0, MenuBar::kHeight + 200), kWhite);
  EXPECT_EQ(Shown(511, 499), kWhite);
  EXPECT_EQ(Shown(500, 5), kStrip);
}

TEST_F(FullScreen, TheMenuBarComesBackAtTheTopEdgeAndWhileAMenuIsOpen) {
  LoadWhitePicture();
  Key(SDLK_F11);
  ASSERT_TRUE(app->IsFullScreen());
  ShowWhite();
  const SDL_Point options = Centre(app->menu.TitleRect("Options"));
  const int width = Desktop().x;
  // What the paused window shows at the strip's empty right end after each pointer move (the
  // main loop redraws when the menu bar's look changed).
  const auto stripShown = [&] { return Shown(width - 10, 5) == kStrip; };

  const struct {
    const char* pointer;
    int y;
    bool shown;
  } moves[] = {
      {"in the picture", 300, false},
      {"into the strip from below", 10, false},
      {"at the top edge", 0, true},
      {"along the strip", MenuBar::kHeight - 1, true},
      {"back in the picture", MenuBar::kHeight, false},
      {"at the edge again", 1, true},
  };
  for (const auto& move : moves) {
    Pointer(options.x, move.y);
    EXPECT_EQ(app->menu.IsShown(), move.shown) << move.pointer;
    EXPECT_EQ(stripShown(), move.shown) << move.pointer;
  }

  // Shown, the strip takes clicks at the window's own coordinates: Options opens, and the strip
  // stays while the pointer is down in the pop-up.
  Click(options);
  ASSERT_TRUE(app->menu.IsOpen());
  const auto item = app->menu.VisibleItemRect("Full screen\tF11");
  ASSERT_TRUE(item.has_value());
  Pointer(item->x + 4, item->y + item->h / 2);
  EXPECT_TRUE(app->menu.IsShown());
  EXPECT_TRUE(stripShown());
  // Escape closes the menu only; with the pointer below the strip, the strip goes too.
  Key(SDLK_ESCAPE);
  EXPECT_FALSE(app->menu.IsOpen());
  EXPECT_TRUE(app->IsFullScreen());
  EXPECT_FALSE(app->menu.IsShown());
  EXPECT_FALSE(stripShown());

  // A click where the hidden strip would be opens nothing.
  Click({options.x, 10});
  EXPECT_FALSE(app->menu.IsOpen());

  // Through the shown menu, its Full screen item (checked) leaves full screen.
  Pointer(options.x, 0);
  Click(options);
  const auto again = app->menu.VisibleItemRect("Full screen\tF11");
  ASSERT_TRUE(again.has_value());
  Click(Centre(*again));
  EXPECT_FALSE(app->IsFullScreen());
  EXPECT_FALSE(app->menu.IsChecked(kMenuFullScreen));
  EXPECT_TRUE(app->menu.IsShown());
  app->RedrawMainWindow();
  EXPECT_EQ(Shown(500, 5), kStrip);
}

TEST_F(FullScreen, EscapeLeavesOneLevelAPress) {
  Load(ntscRom);
  Key(SDLK_F11);
  Pointer(10, 0);
  Click(Centre(app->menu.TitleRect("Debug")));
  ASSERT_TRUE(app->menu.IsOpen());
  const struct {
    const char* after;
    bool menuOpen;
    bool fullScreen;
    RunState state;
  } steps[] = {
      {"first Escape: the menu closes", false, true, RunState::Running},
      {"second Escape: full screen ends, the game goes on", false, false, RunState::Running},
      {"third Escape: the game closes", false, false, RunState::Idle},
      {"fourth Escape: the program quits", false, false, RunState::Quit},
  };
  for (const auto& step : steps) {
    Key(SDLK_ESCAPE);
    EXPECT_EQ(app->menu.IsOpen(), step.menuOpen) << step.after;
    EXPECT_EQ(app->IsFullScreen(), step.fullScreen) << step.after;
    EXPECT_EQ(app->state, step.state) << step.after;
    if (step.state == RunState::Running) {
      // Frames still run and show.
      const uint64_t frames = app->nes.framesRun;
      for (int i = 0; i < 3; ++i) app->Iterate(false);
      EXPECT_GT(app->nes.framesRun, frames) << step.after;
    }
  }
  EXPECT_EQ(log.Count("INFO", "Emulation closed"), 1);
  EXPECT_EQ(log.Count("INFO", "Full screen: off"), 1);
}

TEST_F(FullScreen, ToolboxesOpenInTheirOwnWindowsBesideIt) {
  Load(ntscRom);
  Key(SDLK_F11);
  Command(kMenuRAM);
  ASSERT_TRUE(app->dlgRAM);
  ASSERT_NE(app->dlgRAM->window, nullptr);
  EXPECT_FALSE(FullScreenFlag(app->dlgRAM->window));
  EXPECT_TRUE(app->IsFullScreen());
  // Keys typed into the toolbox stay there: its F11 and Escape do not leave full screen.
  Key(SDLK_F11, KMOD_NONE, app->dlgRAM->sdlWindowId);
  Key(SDLK_ESCAPE, KMOD_NONE, app->dlgRAM->sdlWindowId);
  EXPECT_TRUE(app->IsFullScreen());
  EXPECT_EQ(app->state, RunState::Running);
  EXPECT_TRUE(app->dlgRAM);
}

TEST_F(FullScreen, KeepAspectRatioLetterboxesTheWindowToo) {
  LoadWhitePicture();
  EXPECT_FALSE(app->menu.IsChecked(kMenuKeepAspect));
  EXPECT_EQ(app->menu.ItemText(kMenuKeepAspect), "Keep aspect ratio");
  const SDL_Rect stretched = app->PictureRect();
  EXPECT_EQ(stretched.y, MenuBar::kHeight);
  EXPECT_EQ(stretched.w, 512);
  EXPECT_EQ(stretched.h, 500 - MenuBar::kHeight);

  Command(kMenuKeepAspect);
  EXPECT_TRUE(app->menu.IsChecked(kMenuKeepAspect));
  // 512 wide gives 512 * 105/128 = 420 lines, centred in the 480 below the strip.
  const SDL_Rect kept = app->PictureRect();
  EXPECT_EQ(kept.x, 0);
  EXPECT_EQ(kept.y, MenuBar::kHeight + 30);
  EXPECT_EQ(kept.w, 512);
  EXPECT_EQ(kept.h, 420);
  EXPECT_EQ(Shown(256, MenuBar::kHeight + 29), 0u);
  EXPECT_EQ(Shown(256, MenuBar::kHeight + 30), kWhite);
  EXPECT_EQ(Shown(256, MenuBar::kHeight + 449), kWhite);
  EXPECT_EQ(Shown(256, MenuBar::kHeight + 450), 0u);
  EXPECT_EQ(log.Count("INFO", "Keep aspect ratio: on"), 1);

  Command(kMenuKeepAspect);
  EXPECT_FALSE(app->menu.IsChecked(kMenuKeepAspect));
  EXPECT_EQ(Shown(256, MenuBar::kHeight + 1), kWhite);
  EXPECT_EQ(log.Count("INFO", "Keep aspect ratio: off"), 1);
}
