// What the four PPU toolboxes share: their windows, log lines, a refresh with nothing to show, and
// the image failure reported once per spell.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolbox/PPUToolboxTestSupport.h"
#include "toolbox/DlgNametable.h"
#include "toolbox/DlgOAM.h"
#include "toolbox/DlgPalette.h"
#include "toolbox/DlgPatterntable.h"

namespace {

// One toolbox kind as the tests see it: its window and messages, a way to build one and refresh it.
struct Kind {
  const char* title;
  int x, y, width, height;
  bool resizable;
  const char* created;
  const char* failed;
  const char* destroyed;
  std::function<std::shared_ptr<SurfaceToolbox>(std::shared_ptr<CPU_interpreter>)> make;
  std::function<void(SurfaceToolbox&)> refresh;
};

template <class Toolbox>
Kind Describe(Kind kind) {
  kind.make = [](std::shared_ptr<CPU_interpreter> console) {
    return std::make_shared<Toolbox>(std::move(console));
  };
  kind.refresh = [](SurfaceToolbox& toolbox) { static_cast<Toolbox&>(toolbox).Refresh(); };
  return kind;
}

std::vector<Kind> Kinds() {
  return {
      Describe<DlgPatterntable>({"Velmora - Pattertable",
                                 5,
                                 20,
                                 288,
                                 576,
                                 true,
                                 "Toolbox Patterntable created",
                                 "Cannot create Toolbox Patterntable",
                                 "Toolbox Patterntable destroyed.",
                                 {},
                                 {}}),
      Describe<DlgNametable>({"Velmora - Nametable",
                              5,
                              20,
                              512,
                              480,
                              false,
                              "Toolbox Nametable created",
                              "Cannot create Toolbox Nametable",
                              "Toolbox Nametable destroyed.",
                              {},
                              {}}),
      Describe<DlgOAM>({"Velmora - OAM",
                        266,
                        524,
                        256,
                        64,
                        false,
                        "Toolbox OAM created",
                        "Cannot create Toolbox OAM",
                        "Toolbox OAM destroyed.",
                        {},
                        {}}),
      Describe<DlgPalette>({"Velmora - Palette",
                            5,
                            524,
                            256,
                            32,
                            false,
                            "Toolbox palette created",
                            "Cannot create toolbox palette",
                            "Toolbox Palette destroyed.",
                            {},
                            {}}),
  };
}

}  // namespace

TEST_F(PPUToolboxTest, WindowsOpenBlackWithTheirTitlePlaceAndSizeAndLogTheirLife) {
  for (const Kind& kind : Kinds()) {
    log.Clear();
    {
      auto toolbox = kind.make(console);
      ASSERT_NE(toolbox->window, nullptr) << kind.title;
      EXPECT_EQ(toolbox->sdlWindowId, SDL_GetWindowID(toolbox->window));
      EXPECT_NE(toolbox->sdlWindowId, 0u);
      EXPECT_EQ(toolbox->console, console);
      EXPECT_STREQ(SDL_GetWindowTitle(toolbox->window), kind.title);
      int x = 0, y = 0, w = 0, h = 0;
      SDL_GetWindowPosition(toolbox->window, &x, &y);
      SDL_GetWindowSize(toolbox->window, &w, &h);
      EXPECT_EQ(x, kind.x) << kind.title;
      EXPECT_EQ(y, kind.y) << kind.title;
      EXPECT_EQ(w, kind.width) << kind.title;
      EXPECT_EQ(h, kind.height) << kind.title;
      const uint32_t flags = SDL_GetWindowFlags(toolbox->window);
      EXPECT_TRUE(flags & SDL_WINDOW_SHOWN) << kind.title;
      EXPECT_EQ((flags & SDL_WINDOW_RESIZABLE) != 0, kind.resizable) << kind.title;
      EXPECT_TRUE(AllPixels(toolbox->window, {0, 0, w, h}, 0x000000)) << kind.title;
      EXPECT_EQ(log.Count("SUCCESS", kind.created), 1) << kind.title;
      EXPECT_EQ(log.Count("SUCCESS", kind.destroyed), 0) << kind.title;
    }
    EXPECT_EQ(log.Count("SUCCESS", kind.destroyed), 1) << kind.title;
  }
  EXPECT_EQ(fatalBoxes, 0);
}

TEST_F(PPUToolboxTest, AWindowThatCannotBeCreatedIsReportedAndTheToolboxDrawsNothing) {
  // No video, and a driver that cannot start: every window creation fails.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  apptest::ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
  for (const Kind& kind : Kinds()) {
    log.Clear();
    fatalBoxes = 0;
    {
      auto toolbox = kind.make(console);
      EXPECT_EQ(toolbox->window, nullptr) << kind.title;
      EXPECT_EQ(toolbox->sdlWindowId, 0u) << kind.title;
      EXPECT_EQ(log.Count("FATAL", kind.failed), 1) << kind.title;
      EXPECT_EQ(fatalBoxes, 1) << kind.title;
      EXPECT_EQ(log.Count("SUCCESS", kind.created), 0) << kind.title;
      kind.refresh(*toolbox);  // nothing to draw on: no crash, no further report
      EXPECT_EQ(fatalBoxes, 1) << kind.title;
    }
    EXPECT_EQ(log.Count("SUCCESS", kind.destroyed), 1) << kind.title;
  }
}

TEST_F(PPUToolboxTest, WithoutAConsoleTheWindowStaysBlack) {
  for (const Kind& kind : Kinds()) {
    auto toolbox = kind.make(nullptr);
    ASSERT_NE(toolbox->window, nullptr);
    kind.refresh(*toolbox);
    int w = 0, h = 0;
    SDL_GetWindowSize(toolbox->window, &w, &h);
    EXPECT_TRUE(AllPixels(toolbox->window, {0, 0, w, h}, 0x000000)) << kind.title;
  }
  EXPECT_EQ(fatalBoxes, 0);
}

// A persistent image failure would otherwise open a message box on every frame.
TEST_F(PPUToolboxTest, AnImageFailureIsReportedOnceUntilARefreshSucceeds) {
  Ppu().vram[0x3F00] = 0x16;  // every view shows the backdrop somewhere: pure red
  for (const Kind& kind : Kinds()) {
    if (std::string(kind.title) == "Velmora - Palette") continue;  // fills rectangles, no image
    log.Clear();
    fatalBoxes = 0;
    auto toolbox = kind.make(console);
    toolbox->imageFactory = NoImage;
    for (int i = 0; i < 3; ++i) kind.refresh(*toolbox);
    EXPECT_EQ(log.Count("FATAL", "PPU: Cannot create Sspr surface!"), 1) << kind.title;
    EXPECT_EQ(fatalBoxes, 1) << kind.title;
    EXPECT_EQ(Pixel(toolbox->window, 2, 2), 0x000000u) << kind.title << ": nothing drawn";

    toolbox->imageFactory = SurfaceToolbox::NewImage;
    kind.refresh(*toolbox);
    EXPECT_EQ(Pixel(toolbox->window, 2, 2), 0xFF0000u) << kind.title;
    EXPECT_EQ(log.Count("FATAL", "PPU: Cannot create Sspr surface!"), 1) << kind.title;

    // A new spell of failures after a good refresh is reported again, once.
    toolbox->imageFactory = NoImage;
    kind.refresh(*toolbox);
    kind.refresh(*toolbox);
    EXPECT_EQ(log.Count("FATAL", "PPU: Cannot create Sspr surface!"), 2) << kind.title;
    EXPECT_EQ(fatalBoxes, 2) << kind.title;
  }
}

// A window surface that cannot be made (here: a window too wide for any surface) leaves the
// refresh with nothing to draw on; once the window is back to a sane size the view returns.
TEST_F(PPUToolboxTest, AMissingWindowSurfaceSkipsTheRefresh) {
  Ppu().vram[0x3F00] = 0x16;
  for (const Kind& kind : Kinds()) {
    auto toolbox = kind.make(console);
    int w = 0, h = 0;
    SDL_GetWindowSize(toolbox->window, &w, &h);
    SDL_SetWindowSize(toolbox->window, 0x30000000, 1);
    ASSERT_EQ(SDL_GetWindowSurface(toolbox->window), nullptr) << kind.title;
    kind.refresh(*toolbox);
    SDL_SetWindowSize(toolbox->window, w, h);
    kind.refresh(*toolbox);
    EXPECT_EQ(Pixel(toolbox->window, 2, 2), 0xFF0000u) << kind.title;
  }
  EXPECT_EQ(fatalBoxes, 0);
}

// Sending a window's pixels to the display is the dearest part of a refresh: pixels that did not
// change are not sent again, unless the display lost them.
TEST_F(PPUToolboxTest, UnchangedPixelsAreNotSentAgainUnlessTheDisplayLostThem) {
  namespace fs = std::filesystem;
  // The dummy driver saves a picture file (in the working folder) for every window surface it is
  // sent.
  auto removeSentFrames = [] {
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
      if (entry.path().filename().string().rfind("SDL_window", 0) == 0) fs::remove(entry.path());
  };
  removeSentFrames();
  apptest::ScopedEnv saveFrames("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1");
  DlgPalette view(console);
  const std::string prefix = "SDL_window" + std::to_string(view.sdlWindowId) + "-";
  auto sent = [&prefix] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
      count += entry.path().filename().string().rfind(prefix, 0) == 0;
    return count;
  };
  int expected = sent();
  EXPECT_EQ(expected, 1);  // the black window at creation

  view.Refresh();
  EXPECT_EQ(sent(), ++expected);
  view.Refresh();
  view.Refresh();
  EXPECT_EQ(sent(), expected) << "unchanged";
  Ppu().vram[0x3F07] = 0x16;
  view.Refresh();
  EXPECT_EQ(sent(), ++expected) << "changed";

  for (uint8_t lost : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED,
                       SDL_WINDOWEVENT_SIZE_CHANGED}) {
    apptest::PushWindowEvent(view.sdlWindowId, lost);
    view.Refresh();
    EXPECT_EQ(sent(), ++expected) << "window event " << int(lost);
  }
  // Another window's exposure, or a window event that loses nothing, changes nothing here.
  DlgOAM other(console);
  apptest::PushWindowEvent(other.sdlWindowId, SDL_WINDOWEVENT_EXPOSED);
  apptest::PushWindowEvent(view.sdlWindowId, SDL_WINDOWEVENT_FOCUS_GAINED);
  view.Refresh();
  EXPECT_EQ(sent(), expected);

  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  removeSentFrames();
}
