/*
 * Drives a MenuBar with hand-made SDL events and checks the three things it gives back: whether it
 * consumed the event, which commands it queued, and what it drew. The fixture passes events
 * straight to HandleEvent, so no real pointer or keyboard is involved. Chosen items come back
 * through SDL's event queue, which Commands() empties, and Render() reads the drawn pixels back
 * from a software renderer. Positions are asked of the menu itself, so a pop-up has to be open
 * before one of its items can be located and clicked.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/MenuIds.h"
#include "app/platform/MenuBar.h"
#include "foundation/ResourcePaths.h"

namespace {

// What a test compares of a queued command event: the item's ID, carried in the user event's code,
// and the window it is addressed to.
struct Command {
  int code;
  uint32_t windowID;
};

struct Rgb {
  uint8_t r, g, b;
};

// The menu object exists before SetUp runs, but it gets its font only in Init, once SDL_ttf is up.
// A failed ASSERT in SetUp skips the test body yet still runs TearDown, which is why TearDown
// checks the window and renderer for null.
class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    window = SDL_CreateWindow("menu test", 0, 0, 512, 500, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    windowID = SDL_GetWindowID(window);
    ASSERT_TRUE(menu.Init(ResourcePath(kMenuFontFile)));
    // Creating the window may queue events of its own; dropping them lets each test start from an
    // empty queue.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  void TearDown() override {
    // This leaves the reference `menu` dangling, so nothing below may use it.
    menuHolder.reset();  // its font must be closed while SDL_ttf still runs
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
  }

  static SDL_Point Centre(const SDL_Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

  // An id of 0 means the main window, which works because SDL never gives a window the ID 0.
  // Passing another id imitates a press in some other window while HandleEvent is still told which
  // window is the menu's.
  bool Press(int x, int y, uint32_t id = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id ? id : windowID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    return menu.HandleEvent(e, windowID);
  }

  bool Release(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.windowID = windowID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return menu.HandleEvent(e, windowID);
  }

  // Reports only whether the press was consumed; the result of the release is dropped.
  bool Click(SDL_Point p) {
    const bool consumed = Press(p.x, p.y);
    Release(p.x, p.y);
    return consumed;
  }

  bool Move(SDL_Point p) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowID;
    e.motion.x = p.x;
    e.motion.y = p.y;
    return menu.HandleEvent(e, windowID);
  }

  // The modifiers travel in the event itself, so the state of the real keyboard plays no part. A
  // repeat other than 0 marks the auto-repeat of a key that is held down.
  bool Key(SDL_Keycode key, uint16_t mod = KMOD_NONE, uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowID;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return menu.HandleEvent(e, windowID);
  }

  SDL_Point Title(const std::string& title) {
    const SDL_Rect r = menu.TitleRect(title);
    EXPECT_GT(r.w, 0) << title;
    return Centre(r);
  }

  // An item that is not on screen fails the test but does not stop it. The fallback rectangle lies
  // at -100, -100, outside the window, so a click that follows cannot hit something else by
  // accident.
  SDL_Rect ItemRect(const std::string& text) {
    const std::optional<SDL_Rect> r = menu.VisibleItemRect(text);
    EXPECT_TRUE(r.has_value()) << text << " is not shown";
    return r.value_or(SDL_Rect{-100, -100, 1, 1});
  }

  SDL_Point Item(const std::string& text) { return Centre(ItemRect(text)); }

  // Takes every command event out of the queue.
  std::vector<Command> Commands() {
    // Reading is destructive: a second call returns only what was queued since the first, and the
    // tests rely on this to check one step at a time.
    SDL_PumpEvents();
    std::vector<Command> commands;
    SDL_Event e;
    const uint32_t type = MenuBar::CommandEventType();
    // With the same type as lower and upper bound, only command events are removed and the others
    // stay queued. The loop ends on 0, when none is left, and also on -1, SDL's error result.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, type, type) == 1) {
      commands.push_back({e.user.code, e.user.windowID});
    }
    return commands;
  }

  // Clears the target to magenta, draws the menu, reads the window's pixels back.
  std::vector<Rgb> Render() {
    // Magenta marks what the menu left untouched, since the menu's own greys have equal channels.
    // The sizes 512 and 500 here match the window made in SetUp. Draw also settles NeedsRedraw, so
    // a test that wants to check that flag must do so before it calls Render.
    SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
    SDL_RenderClear(renderer);
    menu.Draw(renderer, 512);
    std::vector<uint32_t> argb(512 * 500);
    EXPECT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), 512 * 4), 0)
        << SDL_GetError();
    std::vector<Rgb> pixels;
    // Each value is 0xAARRGGBB and the casts cut off the higher bytes, so the background
    // 0xFFFF00FF becomes 255, 0, 255.
    for (uint32_t p : argb) pixels.push_back({uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    return pixels;
  }

  // Pixels are stored row by row, so the point 505, 5 is element 5 * 512 + 505 = 3065. There is no
  // range check: the rectangles handed to Count must lie inside the window.
  static Rgb At(const std::vector<Rgb>& pixels, int x, int y) { return pixels[y * 512 + x]; }

  // Counts pixels in a rectangle that satisfy a test.
  template <typename Test>
  static int Count(const std::vector<Rgb>& pixels, const SDL_Rect& r, Test test) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) n += test(At(pixels, x, y)) ? 1 : 0;
    }
    return n;
  }

  // Text edges are blended with the background, so the tests look for pixels within a range of
  // shades and count them instead of expecting one exact colour.
  static bool Dark(Rgb p) { return p.r < 60 && p.g < 60 && p.b < 60; }
  static bool MidGrey(Rgb p) { return p.r >= 110 && p.r <= 170 && p.r == p.g && p.g == p.b; }

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  uint32_t windowID = 0;
  // Held in an optional so that TearDown can destroy it early; a plain member would live until the
  // fixture itself is destroyed, which is after TearDown. It must be declared before the reference
  // below, which is bound to its content.
  std::optional<MenuBar> menuHolder{std::in_place};
  MenuBar& menu = *menuHolder;
};

TEST_F(MenuBarTest, StartsWithTheMainMenuTreeInItsNoGameState) {
  struct Case {
    int id;
    const char* text;
    bool enabled;
    bool checked;
  };
  const Case cases[] = {
      {kMenuOpen, "Open\tCtrl+O", true, false},
      {kMenuClose, "Close\tCtrl+Q", false, false},
      {kMenuExit, "Exit\tAlt+F4", true, false},
      {kMenuPause, "Pause", false, false},
      {kMenuResetSoft, "Reset (soft)", false, false},
      {kMenuResetHard, "Reset (hard)", false, false},
      {kMenuSound, "Enabled", true, true},
      {kMenuFullScreen, "Full screen\tF11", true, false},
      {kMenuKeepAspect, "Keep aspect ratio", true, false},
      {kMenuOAM, "OAM", true, false},
      {kMenuPalette, "Palette", true, false},
      {kMenuNametable, "Nametable", true, false},
      {kMenuPatterntable, "Patterntable", true, false},
      {kMenuRAM, "RAM", true, false},
      {kMenuCPU, "CPU", true, false},
      {kMenuMemory, "Memory", true, false},
      {kMenuEvents, "Events", true, false},
      {kMenuChips, "Chips", true, false},
      {kMenuProfiler, "Profiler", true, false},
      {kMenuAbout, "About", true, false},
  };
  // An item's text includes the tab and the shortcut after it, so tests have to look up such items
  // by the whole string.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(menu.ItemText(c.id), c.text);
    EXPECT_EQ(menu.IsEnabled(c.id), c.enabled);
    EXPECT_EQ(menu.IsChecked(c.id), c.checked);
  }
  // 12345 belongs to no item: the queries answer with an empty text and false instead of failing.
  EXPECT_EQ(menu.ItemText(12345), "");
  EXPECT_FALSE(menu.IsEnabled(12345));
  EXPECT_FALSE(menu.IsOpen());

  // Top-level titles left to right.
  const char* titles[] = {"File", "Emulation", "Options", "Debug", "Help"};
  int previousRight = 0;
  for (const char* title : titles) {
    const SDL_Rect r = menu.TitleRect(title);
    // Each title must begin at or after the right edge of the one before, so the titles keep this
    // order and never overlap. The check after the loop makes the last one end within the window's
    // 512 pixels.
    EXPECT_GE(r.x, previousRight) << title;
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.h, MenuBar::kHeight);
    previousRight = r.x + r.w;
  }
  EXPECT_LE(previousRight, 512);
}

TEST_F(MenuBarTest, CheckAndEnableChangeOnlyTheirItemAndReportThePreviousMark) {
  // The result is the mark before the call. Sound starts out checked, so the first call returns
  // true and the second, which changes nothing, returns false.
  EXPECT_TRUE(menu.CheckMenuItem(kMenuSound, false));
  EXPECT_FALSE(menu.IsChecked(kMenuSound));
  EXPECT_FALSE(menu.CheckMenuItem(kMenuSound, false));
  EXPECT_FALSE(menu.CheckMenuItem(kMenuRAM, true));
  EXPECT_TRUE(menu.CheckMenuItem(kMenuRAM, true));
  EXPECT_TRUE(menu.IsChecked(kMenuRAM));
  EXPECT_FALSE(menu.IsChecked(kMenuCPU));
  EXPECT_FALSE(menu.CheckMenuItem(12345, true));

  menu.EnableMenuItem(kMenuClose, true);
  EXPECT_TRUE(menu.IsEnabled(kMenuClose));
  EXPECT_FALSE(menu.IsEnabled(kMenuPause));
  menu.EnableMenuItem(kMenuOpen, false);
  EXPECT_FALSE(menu.IsEnabled(kMenuOpen));
}

TEST_F(MenuBarTest, ClickingFileThenOpenDeliversTheOpenCommandToTheMainWindow) {
  EXPECT_TRUE(Click(Title("File")));
  EXPECT_TRUE(menu.IsOpen());
  EXPECT_TRUE(menu.NeedsRedraw());
  EXPECT_TRUE(Commands().empty());

  EXPECT_TRUE(Click(Item("Open\tCtrl+O")));
  EXPECT_FALSE(menu.IsOpen());
  const std::vector<Command> commands = Commands();
  ASSERT_EQ(commands.size(), 1u);
  // The plain number pins the value of the ID itself, which a comparison with the constant would
  // not do.
  EXPECT_EQ(commands[0].code, 40000);
  EXPECT_EQ(commands[0].windowID, windowID);
}

TEST_F(MenuBarTest, GreyedItemsIgnoreClicksUntilEnabled) {
  Click(Title("File"));
  // A click on a greyed item is consumed but neither closes the pop-up nor queues a command. The
  // pop-up is therefore still open when the item is enabled below, and the next click finds it
  // without opening File again.
  EXPECT_TRUE(Click(Item("Close\tCtrl+Q")));
  EXPECT_TRUE(menu.IsOpen());
  EXPECT_TRUE(Commands().empty());

  menu.EnableMenuItem(kMenuClose, true);
  Click(Item("Close\tCtrl+Q"));
  const std::vector<Command> commands = Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].code, kMenuClose);

  Click(Title("Emulation"));
  for (const char* text : {"Pause", "Reset (soft)", "Reset (hard)"}) Click(Item(text));
  EXPECT_TRUE(menu.IsOpen());
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuBarTest, EscapeAClickElsewhereOrAClickOnTheOpenTitleCloseThePopup) {
  Click(Title("File"));
  EXPECT_TRUE(Key(SDLK_ESCAPE));
  EXPECT_FALSE(menu.IsOpen());
  EXPECT_FALSE(Key(SDLK_ESCAPE)) << "Escape with the menu closed belongs to the application";

  Click(Title("File"));
  EXPECT_TRUE(Click({300, 300}));
  EXPECT_FALSE(menu.IsOpen());

  Click(Title("Help"));
  EXPECT_TRUE(Click(Title("Help")));
  EXPECT_FALSE(menu.IsOpen());

  // A click in another window dismisses the menu but is that window's to handle.
  Click(Title("File"));
  // The result is false although the menu reacts, so the application still passes the press on to
  // the window it belongs to.
  EXPECT_FALSE(Press(10, 10, windowID + 1000));
  EXPECT_FALSE(menu.IsOpen());
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuBarTest, NestedSubmenusOpenByHoverOrClickAndDeliverTheirItems) {
  Click(Title("Debug"));
  EXPECT_FALSE(menu.VisibleItemRect("CPU").has_value());
  // Hovering is enough to open the sub-menu, and CPU has no position until that has happened.
  EXPECT_TRUE(Move(Item("Windows")));
  EXPECT_TRUE(Click(Item("CPU")));
  std::vector<Command> commands = Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].code, 40010);
  EXPECT_EQ(commands[0].windowID, windowID);

  Click(Title("Options"));
  Click(Item("Sound"));  // a click on a sub-menu's entry opens it without choosing anything
  EXPECT_TRUE(menu.IsOpen());
  EXPECT_TRUE(Commands().empty());
  Click(Item("Enabled"));
  commands = Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].code, kMenuSound);
  EXPECT_TRUE(menu.IsChecked(kMenuSound)) << "the application toggles the mark, not the menu";

  // Pressing a title, dragging to an item and releasing there chooses it.
  const SDL_Point help = Title("Help");
  // The press alone opens the pop-up, so About can be located only after it. No second press
  // follows: the release over the item is what chooses it.
  Press(help.x, help.y);
  const SDL_Point about = Item("About");
  Move(about);
  Release(about.x, about.y);
  commands = Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].code, kMenuAbout);
}

TEST_F(MenuBarTest, MovingAlongTheBarSwitchesPopupsAndLeavingAnItemClosesItsSubmenu) {
  Click(Title("File"));
  Move(Title("Debug"));
  EXPECT_TRUE(menu.VisibleItemRect("Windows").has_value());
  EXPECT_FALSE(menu.VisibleItemRect("Open\tCtrl+O").has_value());
  Move(Item("Windows"));
  EXPECT_TRUE(menu.VisibleItemRect("RAM").has_value());
  // Help replaces the Debug pop-up, and the open sub-menu has to vanish along with its parent.
  Move(Title("Help"));
  EXPECT_FALSE(menu.VisibleItemRect("RAM").has_value());
}

TEST_F(MenuBarTest, EventsOutsideTheMenuAreLeftToTheApplication) {
  EXPECT_FALSE(Press(256, 300));
  EXPECT_FALSE(Move({256, 300}));
  EXPECT_FALSE(Key(SDLK_x));
  EXPECT_FALSE(Key(SDLK_o));
  EXPECT_TRUE(Press(500, 5)) << "the empty end of the strip is still the menu's";
  EXPECT_FALSE(menu.IsOpen());
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuBarTest, CtrlOAndCtrlQDeliverOpenAndCloseOnlyWhenEnabled) {
  EXPECT_TRUE(Key(SDLK_o, KMOD_LCTRL));
  std::vector<Command> commands = Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].code, 40000);
  EXPECT_EQ(commands[0].windowID, windowID);

  Key(SDLK_q, KMOD_RCTRL);
  EXPECT_TRUE(Commands().empty()) << "Close is greyed while no game runs";
  menu.EnableMenuItem(kMenuClose, true);
  // The same key now works, so it was the greyed state alone that held it back before.
  Key(SDLK_q, KMOD_RCTRL);
  commands = Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].code, 40001);

  // Close is enabled at this point, so only the repeat flag can keep this key from queuing a
  // second command.
  Key(SDLK_q, KMOD_LCTRL, 1);  // auto-repeat of a held key
  menu.EnableMenuItem(kMenuOpen, false);
  Key(SDLK_o, KMOD_LCTRL);
  Key(SDLK_o, KMOD_LCTRL | KMOD_LALT);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuBarTest, F11AndAltReturnDeliverFullScreenOncePerPress) {
  const struct {
    SDL_Keycode key;
    uint16_t mod;
    uint8_t repeat;
    bool delivered;
  } cases[] = {
      {SDLK_F11, KMOD_NONE, 0, true},
      {SDLK_F11, KMOD_LSHIFT, 0, true},
      {SDLK_RETURN, KMOD_LALT, 0, true},
      {SDLK_RETURN, KMOD_RALT, 0, true},
      {SDLK_KP_ENTER, KMOD_LALT, 0, true},
      {SDLK_F11, KMOD_NONE, 1, false},  // auto-repeat of a held key
      {SDLK_RETURN, KMOD_LALT, 1, false},
      {SDLK_RETURN, KMOD_NONE, 0, false},
      {SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, 0, false},
      {SDLK_F11, KMOD_LCTRL, 0, false},
      {SDLK_F11, KMOD_LALT, 0, false},
  };
  // Shift does not matter to F11, but Ctrl or Alt blocks it. Return and the keypad's Enter need
  // Alt, and Ctrl blocks that as well. Commands() empties the queue on each pass, so a row cannot
  // see what an earlier one delivered.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << SDL_GetKeyName(c.key) << " mod " << c.mod << " repeat " << int(c.repeat));
    const bool consumed = Key(c.key, c.mod, c.repeat);
    const std::vector<Command> commands = Commands();
    ASSERT_EQ(commands.size(), c.delivered ? 1u : 0u);
    if (c.delivered) {
      EXPECT_TRUE(consumed);
      EXPECT_EQ(commands[0].code, kMenuFullScreen);
      EXPECT_EQ(commands[0].windowID, windowID);
    }
  }
  // With a pop-up open, the key closes it as it delivers the command.
  Click(Title("Options"));
  Key(SDLK_F11);
  EXPECT_FALSE(menu.IsOpen());
  EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(MenuBarTest, AutoHiddenTheStripShowsFromTheTopEdgeUntilThePointerLeavesIt) {
  const SDL_Rect strip{0, 0, 512, MenuBar::kHeight};
  // Each call clears and draws afresh, then counts the strip's pixels that are no longer magenta;
  // 0 means that the menu drew nothing there.
  const auto drawn = [this, &strip] {
    return Count(Render(), strip, [](Rgb p) { return !(p.r == 255 && p.g == 0 && p.b == 255); });
  };
  ASSERT_GT(drawn(), 0);
  menu.SetAutoHide(true);
  EXPECT_TRUE(menu.NeedsRedraw());
  EXPECT_FALSE(menu.IsShown());
  EXPECT_EQ(drawn(), 0);
  EXPECT_FALSE(menu.NeedsRedraw()) << "drawing nothing is drawing it as it should look";

  // Hidden, a click on a title is the window's; keys still reach the menu.
  EXPECT_FALSE(Press(Title("File").x, 5));
  EXPECT_FALSE(Release(Title("File").x, 5));
  EXPECT_FALSE(menu.IsOpen());
  EXPECT_TRUE(Key(SDLK_o, KMOD_LCTRL));
  EXPECT_EQ(Commands().size(), 1u);

  // Hidden, the strip appears only for a pointer at the very top: row 10 does not bring it up,
  // rows 0 and 1 do. Once shown it stays for its full height, so row 19 keeps it and row 20, the
  // first below it, hides it.
  const struct {
    int y;
    bool shown;
  } path[] = {{10, false}, {0, true}, {19, true}, {20, false}, {1, true}, {300, false}};
  bool before = false;
  for (const auto& step : path) {
    Move({100, step.y});
    EXPECT_EQ(menu.IsShown(), step.shown) << step.y;
    // A redraw is due only when the visibility changes: moving from row 0 to row 19 needs none.
    // This has to be checked before drawn(), which draws the menu and so clears the flag.
    EXPECT_EQ(menu.NeedsRedraw(), step.shown != before) << step.y;
    EXPECT_EQ(drawn() > 0, step.shown) << step.y;
    before = step.shown;
  }

  // Shown, the strip works as ever; the open pop-up keeps it shown with the pointer away.
  Move({100, 0});
  EXPECT_TRUE(Click(Title("Help")));
  EXPECT_TRUE(menu.IsOpen());
  Move(Item("About"));
  EXPECT_TRUE(menu.IsShown());
  EXPECT_GT(drawn(), 0);
  Click(Item("About"));
  EXPECT_FALSE(menu.IsOpen());
  // No motion follows the click. The pointer already rests below the strip, where About was, so
  // closing the pop-up is enough to hide the strip.
  EXPECT_FALSE(menu.IsShown());
  EXPECT_EQ(Commands().size(), 1u);

  // The pointer leaving the window hides it; turning auto-hide off shows it for good.
  Move({100, 0});
  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.windowID = windowID;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  // The menu acts on the event but does not consume it, so the application gets to see it too.
  EXPECT_FALSE(menu.HandleEvent(leave, windowID));
  EXPECT_FALSE(menu.IsShown());
  menu.SetAutoHide(false);
  EXPECT_TRUE(menu.IsShown());
  Move({100, 300});
  EXPECT_TRUE(menu.IsShown());
  EXPECT_GT(drawn(), 0);
}

TEST_F(MenuBarTest, DrawsTheStripAndLeavesThePictureBelowAlone) {
  const std::vector<Rgb> pixels = Render();
  EXPECT_FALSE(menu.NeedsRedraw());
  // This point is in the empty end of the strip, right of the titles. Equal, bright channels also
  // rule out the magenta background, whose green is 0.
  const Rgb strip = At(pixels, 505, 5);
  EXPECT_TRUE(strip.r == strip.g && strip.g == strip.b && strip.r > 200) << int(strip.r);
  const SDL_Rect file = menu.TitleRect("File");
  EXPECT_GT(Count(pixels, file, Dark), 5) << "the title's text";
  const SDL_Rect below{0, MenuBar::kHeight, 512, 500 - MenuBar::kHeight};
  EXPECT_EQ(Count(pixels, below, [](Rgb p) { return !(p.r == 255 && p.g == 0 && p.b == 255); }), 0);
}

TEST_F(MenuBarTest, GreyedItemsAreDrawnGreyAndEnabledOnesBlack) {
  Click(Title("File"));
  const std::vector<Rgb> pixels = Render();
  const SDL_Rect open = ItemRect("Open\tCtrl+O");
  const SDL_Rect close = ItemRect("Close\tCtrl+Q");
  EXPECT_GT(Count(pixels, open, Dark), 10);
  // A single dark pixel would mean that some of the greyed text was drawn in the enabled colour.
  EXPECT_EQ(Count(pixels, close, Dark), 0);
  EXPECT_GT(Count(pixels, close, MidGrey), 10);
  // The pop-up covers the picture only where it is.
  EXPECT_EQ(At(pixels, 500, 400).r, 255);
  EXPECT_EQ(At(pixels, 500, 400).g, 0);
}

TEST_F(MenuBarTest, CheckMarksAreDrawnInTheCheckColumn) {
  Click(Title("Options"));
  Click(Item("Sound"));
  const SDL_Rect enabled = ItemRect("Enabled");
  // The mark is looked for only in the item's first 20 pixels, so that the dark text of the item
  // does not count.
  const SDL_Rect checkColumn{enabled.x, enabled.y, 20, enabled.h};
  EXPECT_GT(Count(Render(), checkColumn, Dark), 6);
  menu.CheckMenuItem(kMenuSound, false);
  // The Render above had settled the flag, so it is the change of the mark that asks for a new
  // drawing, with the sub-menu still open.
  EXPECT_TRUE(menu.NeedsRedraw());
  EXPECT_EQ(Count(Render(), checkColumn, Dark), 0);
}

TEST_F(MenuBarTest, TheItemUnderThePointerIsHighlighted) {
  Click(Title("File"));
  const SDL_Rect exit = ItemRect("Exit\tAlt+F4");
  // Greys and the magenta background have as much red as blue, so neither counts as blueish. The
  // first count, taken before the pointer reaches the item, must therefore be 0, and afterwards
  // more than half of the item's area has to be tinted.
  const auto blueish = [](Rgb p) { return p.b > p.r + 20; };
  EXPECT_EQ(Count(Render(), exit, blueish), 0);
  Move(Centre(exit));
  EXPECT_TRUE(menu.NeedsRedraw());
  EXPECT_GT(Count(Render(), exit, blueish), exit.w * exit.h / 2);
}

}  // namespace
