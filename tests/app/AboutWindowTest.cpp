/*
 * Tests the About window against real SDL windows and SDL's real event queue. A hidden owner
 * window stands in for the main window, and hand-made events are either passed straight to
 * HandleEvent or queued before RunModal is called. What the modal loop consumed, dropped or kept
 * is then judged by draining the queue. The drawing test instead reads the rendered pixels back
 * and counts colours, so it does not depend on exact glyph shapes.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform/AboutWindow.h"

namespace {

class AboutWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    owner = SDL_CreateWindow("owner", 0, 0, 512, 500, SDL_WINDOW_HIDDEN);
    ASSERT_NE(owner, nullptr);
    // Creating the window may queue events of its own, which would otherwise mix with those a test
    // pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // Also runs when SetUp fails on an assertion, in which case owner may still be null. The
  // AboutWindow of a test is a local and is gone by now, before SDL shuts down.
  void TearDown() override {
    SDL_DestroyWindow(owner);
    SDL_Quit();
  }

  // windowID decides which window the key is meant for; fields not set here stay zero.
  static SDL_Event KeyDown(uint32_t windowID, SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowID;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    return e;
  }
  static SDL_Event WindowEvent(uint32_t windowID, uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowID;
    e.window.event = what;
    return e;
  }

  SDL_Window* owner = nullptr;
};

TEST_F(AboutWindowTest, ShowsCaptionVersionAndTextsOfTheAboutBox) {
  AboutWindow about;
  ASSERT_TRUE(about.Open(owner)) << SDL_GetError();
  EXPECT_STREQ(SDL_GetWindowTitle(about.Window()), "Velmora: About");
  EXPECT_NE(about.WindowID(), SDL_GetWindowID(owner));
  EXPECT_EQ(AboutWindow::VersionText(), "0.3");
  std::vector<std::string> texts;
  for (const auto& label : about.Labels()) texts.push_back(label.text);
  // The order counts: the position checks below take index 2 as the version's label and index 3 as
  // its number.
  const std::vector<std::string> expected = {"Velmora", "Velmora", "Version: ", "0.3",
                                             "by the Velmora developers"};
  EXPECT_EQ(texts, expected);
  // The number stands right after its label, on the same line.
  const auto& labels = about.Labels();
  EXPECT_EQ(labels[2].y, labels[3].y);
  EXPECT_GT(labels[3].x, labels[2].x);
}

TEST_F(AboutWindowTest, OnlyTheCloseButtonClosesIt) {
  AboutWindow about;
  ASSERT_TRUE(about.Open(owner));
  // Kept in a variable because the last check looks the window up by its ID after it has been
  // closed.
  const uint32_t id = about.WindowID();
  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE}) {
    // True means the event was taken by the window, even though the key has no visible effect. The
    // owner's close event further down must return false.
    EXPECT_TRUE(about.HandleEvent(KeyDown(id, key)));
    EXPECT_TRUE(about.IsOpen()) << SDL_GetKeyName(key);
  }
  EXPECT_FALSE(about.HandleEvent(WindowEvent(SDL_GetWindowID(owner), SDL_WINDOWEVENT_CLOSE)));
  EXPECT_TRUE(about.IsOpen()) << "closing another window leaves it open";
  EXPECT_TRUE(about.HandleEvent(WindowEvent(id, SDL_WINDOWEVENT_CLOSE)));
  EXPECT_FALSE(about.IsOpen());
  EXPECT_EQ(SDL_GetWindowFromID(id), nullptr) << "the SDL window is destroyed";
}

TEST_F(AboutWindowTest, ModalLoopRunsUntilClosedAndKeepsQuitAndReleasesForLater) {
  AboutWindow about;
  ASSERT_TRUE(about.Open(owner));
  const uint32_t id = about.WindowID();
  const uint32_t ownerID = SDL_GetWindowID(owner);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // The order is the test: if Escape or Return ended the loop, the events behind them would still
  // be queued, and the owner's key press would turn up in the drain below.
  std::vector<SDL_Event> events = {KeyDown(id, SDLK_ESCAPE), KeyDown(id, SDLK_RETURN),
                                   KeyDown(ownerID, SDLK_x)};
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  events.push_back(quit);
  SDL_Event keyUp = KeyDown(ownerID, SDLK_SPACE);
  keyUp.type = SDL_KEYUP;
  events.push_back(keyUp);
  events.push_back(WindowEvent(id, SDL_WINDOWEVENT_CLOSE));
  for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1);

  about.RunModal();  // returns only because the close request was queued last
  EXPECT_FALSE(about.IsOpen());

  // PeepEvents sees the whole queue; one PollEvent cycle may end early at SDL's poll sentinel.
  std::vector<SDL_Event> after;
  SDL_Event e;
  SDL_PumpEvents();
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    // Other events, such as those from the window closing, may be queued too, so only the kinds
    // under test are collected.
    if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) after.push_back(e);
  }
  // Fatal on a mismatch, since the lines below index both entries.
  ASSERT_EQ(after.size(), 2u) << "the main window's key press is dropped, quit and release kept";
  EXPECT_EQ(after[0].type, SDL_QUIT);
  EXPECT_EQ(after[1].type, SDL_KEYUP);
  EXPECT_EQ(after[1].key.keysym.sym, SDLK_SPACE);
}

TEST_F(AboutWindowTest, DrawsTheIconAndTheTextsOnALightBackground) {
  AboutWindow about;
  ASSERT_TRUE(about.Open(owner));
  about.Draw();
  std::vector<uint32_t> argb(AboutWindow::kWidth * AboutWindow::kHeight);
  // The pitch is in bytes, four per ARGB pixel, so the rows lie without gaps and the lambda below
  // can index by y * kWidth + x.
  ASSERT_EQ(SDL_RenderReadPixels(about.Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                                 AboutWindow::kWidth * 4),
            0)
      << SDL_GetError();
  const auto at = [&](int x, int y) { return argb[y * AboutWindow::kWidth + x]; };
  const auto r = [](uint32_t p) { return int(p >> 16 & 0xFF); };
  const auto g = [](uint32_t p) { return int(p >> 8 & 0xFF); };
  const auto b = [](uint32_t p) { return int(p & 0xFF); };
  // A point near the corner, clear of the icon area sampled below, shows the plain background.
  EXPECT_EQ(r(at(3, 3)), 240);
  EXPECT_EQ(b(at(3, 3)), 240);

  // Counts over a 64x64 area, 4096 pixels. By the emblem's colours in IconArt.cpp, the letter has
  // red 255 and blue 40 and counts as gold. The tile's blue exceeds its red by 110 to 150 and
  // counts as blue. The white rim (235, 240, 255) differs by only 20 and counts as neither.
  int gold = 0, blue = 0;
  for (int y = 40; y < 104; ++y) {
    for (int x = 141; x < 205; ++x) {
      const uint32_t p = at(x, y);
      gold += r(p) > 200 && b(p) < 100;
      blue += b(p) > r(p) + 60;
    }
  }
  EXPECT_GT(gold, 100) << "the icon's letter";
  EXPECT_GT(blue, 500) << "the icon's tile";

  // Each label has dark text pixels on its line.
  for (const auto& label : about.Labels()) {
    int dark = 0;
    // Searches 13 rows around label.y and the first 20 columns, 260 pixels in all. More than 3
    // dark ones are enough, so the font's smoothing and exact shapes do not matter.
    for (int y = label.y - 6; y <= label.y + 6; ++y) {
      for (int x = label.x; x < label.x + 20; ++x) {
        const uint32_t p = at(x, y);
        dark += r(p) < 80 && g(p) < 80 && b(p) < 80;
      }
    }
    EXPECT_GT(dark, 3) << label.text;
  }
}

}  // namespace

TEST_F(AboutWindowTest, GameControllersPluggedInOrOutMeanwhileReachTheMainLoopAfterwards) {
  AboutWindow about;
  ASSERT_TRUE(about.Open(owner));
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (uint32_t type : {SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED}) {
    SDL_Event e{};
    e.type = type;
    // No controller has to exist: the value only marks these events, so that the drain can tell
    // that they come back unchanged.
    e.cdevice.which = 7;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  // Queued last because RunModal returns only on a close request, so it has to get past both
  // controller events first.
  SDL_Event close = WindowEvent(about.WindowID(), SDL_WINDOWEVENT_CLOSE);
  ASSERT_EQ(SDL_PushEvent(&close), 1);
  about.RunModal();

  std::vector<uint32_t> after;
  SDL_Event e;
  SDL_PumpEvents();
  // The two types are neighbours in SDL's numbering, so this range takes out just these and leaves
  // other events queued.
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERDEVICEADDED,
                        SDL_CONTROLLERDEVICEREMOVED) == 1) {
    EXPECT_EQ(e.cdevice.which, 7);
    after.push_back(e.type);
  }
  const std::vector<uint32_t> expected = {SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED};
  // Comparing the whole vector checks the order as well, and that neither event was lost or
  // doubled.
  EXPECT_EQ(after, expected);
}
