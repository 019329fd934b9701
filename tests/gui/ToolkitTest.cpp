/*
 * Drives the widget toolkit with pointer and key calls in canvas coordinates, then checks its
 * state fields, the events its callbacks logged, and the pixels it drew. The interaction cases
 * share a table, and a fresh Scene is built for each row, acted on and then checked, so order,
 * focus and drags start from the same state. The drawing tests clear the surface, set focus or
 * pressed flags directly, draw, and compare pixels with Blend to within 1 per channel. Sizes and
 * greys depend on the shared TextRenderer, so the fixture must have given it a target and its font
 * must have loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/Canvas.h"
#include "gui/Widget.h"
#include "gui/Window.h"
#include "tests/gui/GuiFixture.h"

namespace {

// Two overlapping windows: "Alpha" (10, 10, 100, 80) with a label at content (0, 0) and a button
// at content (5, 20); "Beta" (60, 50, 100, 80), added after it.
struct Scene {
  // Alpha is added first and so stands at the front of the hit order, which many cases rely on:
  // the overlap, canvas (60..109, 50..89), goes to Alpha until Beta is pressed.
  Scene(SDL_Renderer* renderer) : canvas(renderer) {
    alpha = std::make_shared<Window>("Alpha", 10, 10, 100, 80);
    beta = std::make_shared<Window>("Beta", 60, 50, 100, 80);
    label = std::make_shared<Widget>(0, 0, 30, 10, "");
    // The callbacks hold a raw pointer to this Scene, so it must stay where it was built; a copy's
    // widgets would go on logging into the original.
    label->onMouseButton = [this](int x, int y, int button, bool released) {
      labelEvents.push_back({x, y, button, released ? 1 : 0});
    };
    button = std::make_shared<Button>(5, 20, 40, 14, "Go");
    // The action and the raw events are recorded apart, so a case can tell a press that ran the
    // action from one that was merely reported.
    button->onClick = [this] { ++clicks; };
    button->onMouseButton = [this](int x, int y, int b, bool released) {
      buttonEvents.push_back({x, y, b, released ? 1 : 0});
    };
    alpha->Add(label);
    alpha->Add(button);
    canvas.Add(alpha);
    canvas.Add(beta);
  }
  // Canvas coordinates, as the CPU toolbox passes them.
  void Press(int x, int y, int b = 1) { canvas.MouseButton(x, y, b, false); }
  void Release(int x, int y, int b = 1) { canvas.MouseButton(x, y, b, true); }
  void Motion(int x, int y) { canvas.MouseMotion(x, y); }

  Canvas canvas;
  std::shared_ptr<Window> alpha;
  std::shared_ptr<Window> beta;
  std::shared_ptr<Widget> label;
  std::shared_ptr<Button> button;
  int clicks = 0;
  // Each entry is {x, y, button, released as 0 or 1}, with the coordinates the callback received.
  std::vector<std::vector<int>> labelEvents;
  std::vector<std::vector<int>> buttonEvents;
};

// The check step may drive the scene further, for example to show that a later motion is ignored.
struct ToolkitCase {
  const char* name;
  std::function<void(Scene&)> act;
  std::function<void(Scene&)> check;
};

using Toolkit = GuiFixture;

}  // namespace

TEST_F(Toolkit, InteractionEdgeCases) {
  // Must use the same title as the Scene's Alpha. Without the font the width would be 0 and the
  // sum exactly 10, which the assertion below rejects.
  const int minWidth = text().TextWidth("Alpha") + 10;
  ASSERT_GT(minWidth, 10);
  const std::vector<ToolkitCase> cases = {
      {"a press at window y 16 starts a move", [](Scene& s) { s.Press(10 + 5, 10 + 16); },
       [](Scene& s) {
         // Window x 5 lies over the label's columns, so the empty event list shows that the bar's
         // last row took the press.
         EXPECT_TRUE(s.alpha->moving);
         EXPECT_TRUE(s.labelEvents.empty());
         EXPECT_EQ(s.alpha->anchorX, 5);
         EXPECT_EQ(s.alpha->anchorY, 16);
       }},
      {"a press at window y 17 lands in content row 0",
       [](Scene& s) { s.Press(10 + 1 + 2, 10 + 17); },
       [](Scene& s) {
         // Content starts at window (1, 17): canvas (13, 27) is window (3, 17), hence content (2,
         // 0).
         EXPECT_FALSE(s.alpha->moving);
         EXPECT_TRUE(s.label->focused);
         EXPECT_EQ(s.labelEvents, (std::vector<std::vector<int>>{{2, 0, 1, 0}}));
       }},
      {"the resize corner is the 9 x 9 square, frame included",
       [](Scene& s) {
         // This is canvas (101, 81), which Beta covers too; Alpha gets it because it is still
         // first in the list.
         s.Press(10 + 91, 10 + 71, 3);  // (w - 9, h - 9), any button
         const bool corner = s.alpha->resizing;
         s.Release(10 + 91, 10 + 71, 3);
         EXPECT_TRUE(corner);
         s.Press(10 + 90, 10 + 71);  // x = w - 10: not the corner
         EXPECT_FALSE(s.alpha->resizing);
         s.Release(10 + 90, 10 + 71);
         s.Press(10 + 99, 10 + 79);  // the frame's own corner pixel
       },
       [](Scene& s) { EXPECT_TRUE(s.alpha->resizing); }},
      {"a drag past the left and top edges stops at 0; nothing limits right and bottom",
       [](Scene& s) {
         s.Press(10 + 20, 10 + 5);
         // With the anchor at (20, 5) the raw position would be (-70, -45); both are held at 0.
         s.Motion(-50, -40);
         EXPECT_EQ(s.alpha->x, 0);
         EXPECT_EQ(s.alpha->y, 0);
         s.Motion(500, 400);
       },
       [](Scene& s) {
         // The anchor stays (20, 5): the pointer keeps its place in the window.
         EXPECT_EQ(s.alpha->x, 480);
         // 500 - 20 = 480 and 400 - 5 = 395, well past the 320 x 240 surface.
         EXPECT_EQ(s.alpha->y, 395);
       }},
      {"resizing holds at the title's width + 10 by 40",
       [](Scene& s) {
         s.Press(10 + 95, 10 + 75);
         s.Motion(10 + 115, 10 + 95);  // +20, +20
         EXPECT_EQ(s.alpha->w, 120);
         EXPECT_EQ(s.alpha->h, 100);
         // From the press at canvas (105, 85) this is a change of -305 and -285, which would turn
         // 100 x 80 negative without the minimum.
         s.Motion(-200, -200);
       },
       [minWidth](Scene& s) {
         EXPECT_EQ(s.alpha->w, minWidth);
         EXPECT_EQ(s.alpha->h, 40);
       }},
      {"a release outside every window still ends a move",
       [](Scene& s) {
         s.Press(10 + 20, 10 + 5);
         s.Release(300, 230);
       },
       [](Scene& s) {
         EXPECT_FALSE(s.alpha->moving);
         // Unlike a press on empty canvas, a release there leaves the window order and the canvas
         // focus alone.
         EXPECT_EQ(s.canvas.windows.front(), s.alpha);
         EXPECT_TRUE(s.canvas.focused);
         s.Motion(200, 200);
         EXPECT_EQ(s.alpha->x, 10);
       }},
      {"a press on empty canvas clears every focus; motion is then ignored",
       [](Scene& s) {
         s.Press(10 + 50, 10 + 60);  // the body: no move
         EXPECT_TRUE(s.alpha->focused);
         // False means that no window lay under the press.
         EXPECT_FALSE(s.canvas.MouseButton(300, 230, 1, false));
         s.Motion(200, 200);
       },
       [](Scene& s) {
         EXPECT_FALSE(s.canvas.focused);
         EXPECT_FALSE(s.alpha->focused);
         EXPECT_FALSE(s.beta->focused);
         EXPECT_EQ(s.alpha->x, 10);
         EXPECT_EQ(s.alpha->y, 10);
       }},
      {"the pressed window is hit first: it moves to position 0",
       [](Scene& s) {
         s.Press(80, 75);  // inside both; Beta, later in the list, is not hit first yet
         EXPECT_EQ(s.canvas.windows.front(), s.alpha);
         // Window (90, 70) in Beta, one pixel short of its resize corner, so this press only
         // raises and focuses it.
         s.Press(150, 120);  // Beta only
         EXPECT_EQ(s.canvas.windows.front(), s.beta);
         s.Press(80, 75);
       },
       [](Scene& s) {
         EXPECT_EQ(s.canvas.windows.front(), s.beta);
         EXPECT_TRUE(s.beta->focused);
         EXPECT_FALSE(s.alpha->focused);
       }},
      {"a button pressed and released elsewhere stays pressed until a left release reaches it",
       [](Scene& s) {
         s.Press(10 + 1 + 10, 10 + 17 + 25);
         // The action runs on the press; the later releases leave the count at 1.
         EXPECT_EQ(s.clicks, 1);
         EXPECT_TRUE(s.button->pressed);
         // No window lies under this point, so the button never hears of the release.
         s.Release(300, 230);
         EXPECT_TRUE(s.button->pressed);
         s.Press(10 + 1 + 10, 10 + 17 + 25, 3);  // the right button neither clicks nor releases
         s.Release(10 + 1 + 10, 10 + 17 + 25, 3);
         EXPECT_TRUE(s.button->pressed);
         EXPECT_EQ(s.clicks, 1);
         s.Release(10 + 1 + 10, 10 + 17 + 25);
       },
       [](Scene& s) {
         EXPECT_FALSE(s.button->pressed);
         EXPECT_TRUE(s.button->focused);
         EXPECT_EQ(s.clicks, 1);
       }},
      {"Escape, Return and Space never run the action",
       [](Scene& s) {
         s.Press(10 + 1 + 10, 10 + 17 + 25);
         s.Release(10 + 1 + 10, 10 + 17 + 25);
         // Leaves only what the keys report. The click count is not reset, so the 1 checked below
         // is the mouse click alone.
         s.buttonEvents.clear();
         EXPECT_TRUE(s.canvas.KeyDown(13));
         EXPECT_TRUE(s.canvas.KeyDown(32));
         EXPECT_TRUE(s.canvas.KeyDown(27));
         // Escape takes the focus from the button but not from its window, which is why the next
         // key still returns true.
         EXPECT_FALSE(s.button->focused);
         EXPECT_TRUE(s.canvas.KeyDown(13));  // no focused widget: nothing happens
       },
       [](Scene& s) {
         EXPECT_EQ(s.clicks, 1);
         // Return and Space report a left press at the button's place in its window.
         EXPECT_EQ(s.buttonEvents, (std::vector<std::vector<int>>{{5, 20, 1, 0}, {5, 20, 1, 0}}));
       }},
      {"keys go nowhere without a focused window", [](Scene& s) { s.Press(300, 230); },
       [](Scene& s) { EXPECT_FALSE(s.canvas.KeyDown(13)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built in place for each row; a shared Scene would carry focus, window order and an
    // unfinished drag into the next case.
    Scene scene(renderer);
    c.act(scene);
    c.check(scene);
  }
}

TEST_F(Toolkit, WindowIdsAreNeverReusedAndFoundById) {
  Canvas canvas(renderer);
  // The counter is global and other tests add windows too, so the expected ids are relative to its
  // value here.
  const int before = nextWindowId;
  const int first = canvas.Add(std::make_shared<Window>("One", 0, 0, 50, 50));
  const int second = canvas.Add(std::make_shared<Window>("Two", 0, 0, 50, 50));
  EXPECT_EQ(first, before);
  EXPECT_EQ(second, before + 1);
  EXPECT_EQ(nextWindowId, before + 2);
  EXPECT_EQ(canvas.Find(second)->title, "Two");
  EXPECT_EQ(canvas.Find(before + 2), nullptr);
}

TEST_F(Toolkit, WindowGreysAndAlphas) {
  for (const int background : {0, 255}) {
    SCOPED_TRACE(background);
    Scene scene(renderer);
    // Beta would cover sampled pixels such as (60, 60) and (110, 50).
    scene.canvas.windows = {scene.alpha};
    scene.alpha->widgets.clear();
    for (const bool focused : {false, true}) {
      scene.alpha->focused = focused;
      ClearTo(background);
      scene.canvas.Draw();
      const int alpha = focused ? 224 : 208;
      // Focused over black: the body is 64 * 224 / 255 = 56. The frame blends straight onto the
      // background and gives 112, while the title bar blends over the body and gives (128 * 224 +
      // 56 * 31) / 255 = 119.
      const int body = Blend(focused ? 64 : 32, alpha, background);
      EXPECT_GREY_NEAR(Pixel(10, 50), Blend(focused ? 128 : 64, alpha, background));  // frame
      EXPECT_GREY_NEAR(Pixel(109, 50), Blend(focused ? 128 : 64, alpha, background));
      EXPECT_GREY_NEAR(Pixel(60, 60), body);
      EXPECT_GREY_NEAR(Pixel(12, 12), Blend(focused ? 128 : 64, alpha, body));  // title bar
      // Row 26 is window y 16, the bar's last row, matching the row where a press still starts a
      // move.
      EXPECT_GREY_NEAR(Pixel(12, 26), Blend(focused ? 128 : 64, alpha, body));
      EXPECT_GREY_NEAR(Pixel(12, 27), body);
      // The title is drawn in the bar, brightest pixel grey 255 or 160, nothing outside.
      int brightest = 0;
      for (int x = 11; x < 109; ++x)
        for (int y = 11; y < 27; ++y) brightest = std::max(brightest, Pixel(x, y).r);
      if (background == 0) {
        EXPECT_NEAR(brightest, focused ? 255 : 160, 2);
      }
      EXPECT_GREY_NEAR(Pixel(9, 50), background);
      EXPECT_GREY_NEAR(Pixel(110, 50), background);
    }
  }
}

TEST_F(Toolkit, ButtonGreysPerState) {
  Button button(0, 0, 60, 20, "X");
  const SDL_Rect place{30, 40, 60, 20};
  for (const bool focused : {false, true})
    for (const bool pressed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "focused " << focused << " pressed " << pressed);
      button.focused = focused;
      button.pressed = pressed;
      // Gives 80, 85, 112 or 117. Unfocused and idle, the fill is 80 * 208 / 255 = 65 and the
      // frame, at 160 over that fill, is 142.
      const int grey = 80 + (focused ? 5 : 0) + (pressed ? 32 : 0);
      const int alpha = focused ? 224 : 208;
      ClearTo(0);
      SDL_RenderSetViewport(renderer, &place);
      button.Draw(renderer);
      SDL_RenderSetViewport(renderer, nullptr);
      const int fill = Blend(grey, alpha, 0);
      EXPECT_GREY_NEAR(Pixel(30 + 3, 40 + 3), fill);
      EXPECT_GREY_NEAR(Pixel(30, 40 + 10), Blend(2 * grey, alpha, fill));  // frame over fill
      EXPECT_GREY_NEAR(Pixel(30 + 59, 40 + 10), Blend(2 * grey, alpha, fill));
      EXPECT_GREY_NEAR(Pixel(30 + 60, 40 + 10), 0);
      int brightest = 0;
      // The scan leaves out the one-pixel frame: unfocused and pressed it reaches 199, which would
      // hide the caption's 160.
      for (int x = 31; x < 89; ++x)
        for (int y = 41; y < 59; ++y) brightest = std::max(brightest, Pixel(x, y).r);
      EXPECT_NEAR(brightest, focused ? 255 : 160, 2);  // the caption
    }
}

TEST_F(Toolkit, AutoSizedWidgetsAndButtons) {
  const Widget label(0, 0, 0, 0, "Registers");
  EXPECT_EQ(label.w, text().TextWidth("Registers"));
  EXPECT_EQ(label.h, text().FontHeight());
  const Button button(0, 0, 0, 0, "Run");
  EXPECT_EQ(button.w, text().TextWidth("Run") + 2);
  EXPECT_EQ(button.h, text().FontHeight() + 2);
  const Button fixed(0, 0, 30, 9, "Run");
  EXPECT_EQ(fixed.w, 30);
  EXPECT_EQ(fixed.h, 9);

  // Without the font: labels 0 x 0, buttons 2 x 2.
  TTF_Font* font = text().font;
  // Sizes are taken in the constructors, so the font is missing only while these two are built. It
  // belongs to the shared instance and TearDown does not restore it, so it must be put back here.
  text().font = nullptr;
  const Widget bare(0, 0, 0, 0, "Registers");
  const Button bareButton(0, 0, 0, 0, "Run");
  text().font = font;
  EXPECT_EQ(bare.w, 0);
  EXPECT_EQ(bare.h, 0);
  EXPECT_EQ(bareButton.w, 2);
  EXPECT_EQ(bareButton.h, 2);
}

TEST_F(Toolkit, WidgetsAreClippedAtTheWindowBordersAndShowNothingOutside) {
  Window window("W", 0, 0, 60, 50);
  window.focused = true;
  auto wide = std::make_shared<Widget>(5, 2, 0, 0, "MMMMMMMMMMMMMMMMMMMM");
  // The text has to be wider than the window, or nothing would be clipped.
  ASSERT_GT(wide->w, 60);
  window.Add(wide);
  ClearTo(0);
  const SDL_Rect area{0, 0, 60, 50};
  SDL_RenderSetViewport(renderer, &area);
  window.Draw(renderer);
  SDL_RenderSetViewport(renderer, nullptr);
  // The label's text reaches the border column but never covers the frame.
  EXPECT_GT(CountOtherThan(50, 19, 9, wide->h, Blend(64, 224, 0)), 0);
  // Label y 2 is window row 19, since content starts at row 17. Column 59 is the right frame,
  // which must keep its 112.
  for (int y = 19; y < 19 + wide->h; ++y) EXPECT_GREY_NEAR(Pixel(59, y), Blend(128, 224, 0));

  // A label wholly right of or below the content area draws nothing at all.
  Window bare("W", 0, 0, 60, 50);
  bare.focused = true;
  ClearTo(0);
  SDL_RenderSetViewport(renderer, &area);
  bare.Draw(renderer);
  // The window without widgets is the reference, stored row by row; the comparison below must walk
  // the pixels in the same order.
  std::vector<Rgb> expected;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) expected.push_back(Pixel(x, y));
  bare.Add(std::make_shared<Widget>(70, 2, 0, 0, "Outside"));
  bare.Add(std::make_shared<Widget>(2, 40, 0, 0, "Below"));
  bare.Add(std::make_shared<Widget>(58, 2, 0, 0, "Edge"));  // 0 wide: w - x - 2 = 0
  ClearTo(0);
  // ClearTo has reset the viewport to the whole surface, so the 60 x 50 area no longer cuts
  // anything off and stray text past the window would be counted.
  bare.Draw(renderer);
  SDL_RenderSetViewport(renderer, nullptr);
  // Counting gives one failure with a total instead of one per pixel.
  int differing = 0;
  for (int y = 0, i = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x, ++i) {
      const Rgb p = Pixel(x, y);
      differing += p.r != expected[i].r || p.g != expected[i].g || p.b != expected[i].b;
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(Toolkit, LabelTextGreyFollowsFocus) {
  Widget label(0, 0, 0, 0, "Label");
  for (const bool focused : {false, true}) {
    label.focused = focused;
    ClearTo(0);
    label.Draw(renderer);
    // Gaps between the strokes stay black, so the maximum picks out the text's own grey.
    int brightest = 0;
    for (int x = 0; x < label.w; ++x)
      for (int y = 0; y < label.h; ++y) brightest = std::max(brightest, Pixel(x, y).r);
    EXPECT_NEAR(brightest, focused ? 255 : 160, 2);
  }
  // The size is given, so a background or frame would show if a label drew one; zero lit pixels
  // means it draws its text alone.
  Widget empty(0, 0, 20, 10, "");
  ClearTo(0);
  empty.Draw(renderer);
  EXPECT_EQ(CountOtherThan(0, 0, kWidth, kHeight, 0), 0);
}
