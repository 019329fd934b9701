#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "tests/app/AppFixture.h"

namespace {

using MainLoop = AppFixture;

// The main window's pixels as the renderer shows them, as 0xAARRGGBB.
std::vector<uint32_t> ReadWindow(SDL_Renderer* renderer, int& width, int& height) {
  SDL_GetRendererOutputSize(renderer, &width, &height);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) !=
      0)
    pixels.clear();
  return pixels;
}

}  // namespace

TEST_F(MainLoop, NtscFramesArePacedTo16msAndPalFramesTo20ms) {
  for (const auto& [rom, period] : {std::pair{ntscRom, 16u}, std::pair{palRom, 20u}}) {
    Load(rom);
    clock.now = 5000;
    app->pacer.lastFrameTicks = 0;
    app->RunFrameStep();  // the previous paced frame is long ago: no wait
    EXPECT_EQ(clock.delays, 0);
    EXPECT_EQ(app->pacer.lastFrameTicks, 5000u);
    EXPECT_TRUE(app->refreshDue);

    app->RunFrameStep();  // at once after it: sleeps the whole period in 1 ms steps
    EXPECT_EQ(clock.slept, period);
    EXPECT_EQ(clock.delays, static_cast<int>(period));
    EXPECT_EQ(app->pacer.lastFrameTicks, 5000u + period);

    clock.now += 7;  // part of the period spent elsewhere
    clock.slept = 0;
    clock.delays = 0;
    app->RunFrameStep();
    EXPECT_EQ(clock.slept, period - 7);
    clock.slept = 0;
    clock.delays = 0;
  }
}

TEST_F(MainLoop, FastForwardSkipsPacingAndToolboxRefreshes) {
  Load(ntscRom);
  clock.now = 5000;
  app->RunFrameStep();
  app->refreshDue = false;

  apptest::PushKey(SDL_KEYDOWN, mainID, SDLK_SPACE);
  app->PumpEvents();
  for (int i = 0; i < 5; ++i) app->RunFrameStep();
  EXPECT_EQ(clock.delays, 0);
  EXPECT_EQ(app->pacer.lastFrameTicks, 5000u);
  EXPECT_FALSE(app->refreshDue);

  // Released: pacing is back at once, and the first paced frame does not wait since the last
  // paced frame is old.
  clock.now = 5003 + 16;
  apptest::PushKey(SDL_KEYUP, mainID, SDLK_SPACE);
  app->PumpEvents();
  app->RunFrameStep();
  EXPECT_EQ(clock.delays, 0);
  EXPECT_EQ(app->pacer.lastFrameTicks, 5019u);
  EXPECT_TRUE(app->refreshDue);
}

TEST_F(MainLoop, PendingEventsAreHandledBeforeTheNextFrame) {
  Load(ntscRom);
  app->PumpEvents();  // what start-up queued
  const APU& apu = app->nes.console->apu;
  const uint32_t instructions = apu.progress.load();

  apptest::PushMouseMotion(mainID, 10, 100);
  apptest::PushMouseMotion(mainID, 11, 100);
  app->Iterate(false);
  app->Iterate(false);
  EXPECT_EQ(apu.progress.load(), instructions);  // two events, no frame yet
  EXPECT_EQ(app->pacer.lastFrameTicks, 0u);

  app->Iterate(false);  // the queue is empty: one frame
  EXPECT_GT(apu.progress.load(), instructions);
  EXPECT_EQ(app->pacer.lastFrameTicks, clock.now);
}

TEST_F(MainLoop, NoFrameRunsWhilePausedOrIdle) {
  Load(ntscRom);
  Command(kMenuPause);
  const APU& apu = app->nes.console->apu;
  const uint32_t instructions = apu.progress.load();
  for (int i = 0; i < 3; ++i) app->Iterate(false);
  EXPECT_EQ(apu.progress.load(), instructions);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);

  Command(kMenuClose);
  for (int i = 0; i < 3; ++i) app->Iterate(false);
  EXPECT_EQ(apu.progress.load(), instructions);
}

TEST_F(MainLoop, TheGamePadByteReachesTheConsoleBeforeEachFrame) {
  Load(ntscRom);
  app->nes.console->memory.controller = 0xFF;
  app->nes.console->memory.controller2 = 0xFF;
  app->RunFrameStep();
  // No key is held on the dummy keyboard, and no controller is connected.
  EXPECT_EQ(app->nes.console->memory.controller, 0);
  EXPECT_EQ(app->nes.console->memory.controller2, 0);
}

TEST_F(MainLoop, AJammedCpuClosesTheGame) {
  const std::string jam = (dir / "jam.nes").string();
  apptest::WriteTestRom(jam, {.jam = true});
  Load(jam);
  Command(kMenuOAM);
  app->RunFrameStep();
  EXPECT_EQ(app->state, RunState::Idle);
  EXPECT_FALSE(app->dlgOAM);
  EXPECT_FALSE(app->menu.IsEnabled(kMenuClose));
  EXPECT_EQ(log.Count("INFO", "Emulation closed"), 1);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
}

TEST_F(MainLoop, ThePictureFillsTheWindowBelowTheMenuStripAtTwiceItsSize) {
  Load(ntscRom);
  uint8_t* frame = app->nes.console->ppu.frame_buffer;
  std::memset(frame, 0x0F, 256 * 256);
  frame[0] = 0x16;                // top left: red
  frame[239 * 256 + 255] = 0x2A;  // bottom right: green
  frame[100 * 256 + 128] = 0x12;  // blue
  app->ShowFrame();

  int width = 0;
  int height = 0;
  const auto pixels = ReadWindow(app->renderer, width, height);
  ASSERT_EQ(width, 512);
  ASSERT_EQ(height, 500);
  ASSERT_FALSE(pixels.empty()) << SDL_GetError();
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; };
  const int top = MenuBar::kHeight;
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
    EXPECT_EQ(at(x, top + y), 0xFF0000u);
  EXPECT_EQ(at(2, top), 0u);
  EXPECT_EQ(at(0, top + 2), 0u);
  EXPECT_EQ(at(511, 499), 0x00FF00u);
  EXPECT_EQ(at(510, 498), 0x00FF00u);
  EXPECT_EQ(at(509, 499), 0u);
  EXPECT_EQ(at(256, top + 200), 0x0049FFu);
  EXPECT_EQ(at(257, top + 201), 0x0049FFu);

  // The strip above the picture is the menu bar's, not the picture's.
  int menuPixels = 0;
  for (int y = 0; y < top; ++y)
    for (int x = 0; x < width; ++x) menuPixels += at(x, y) != 0 ? 1 : 0;
  EXPECT_GT(menuPixels, width * top / 2);

  // After a close the picture area is black, the menu bar stays.
  Command(kMenuClose);
  const auto closed = ReadWindow(app->renderer, width, height);
  ASSERT_FALSE(closed.empty());
  EXPECT_EQ(closed[static_cast<size_t>(top) * width] & 0xFFFFFF, 0u);
  EXPECT_NE(closed[5 * static_cast<size_t>(width) + 200] & 0xFFFFFF, 0u);
}

TEST_F(MainLoop, ALostCanvasIsMadeAgainAndTheGameGoesOn) {
  Load(ntscRom);
  // The renderer reports that its device lost every texture.
  SDL_Event reset{};
  reset.type = SDL_RENDER_DEVICE_RESET;
  SDL_PushEvent(&reset);
  app->PumpEvents();
  ASSERT_NE(app->canvas, nullptr);

  // A canvas that vanished outright: the next frame makes a new one.
  SDL_DestroyTexture(app->canvas);
  app->canvas = nullptr;
  app->nes.console->ppu.frame_buffer[0] = 0x16;
  app->ShowFrame();
  ASSERT_NE(app->canvas, nullptr);
  int width = 0;
  int height = 0;
  const auto pixels = ReadWindow(app->renderer, width, height);
  ASSERT_FALSE(pixels.empty());
  EXPECT_EQ(pixels[static_cast<size_t>(MenuBar::kHeight) * width] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(app->state, RunState::Running);
  EXPECT_EQ(log.Count("ERROR", "Cannot lock texture for rendering"), 0);
}

TEST_F(MainLoop, AResizeBlanksThePictureAndFramesGoOn) {
  Load(ntscRom);
  SDL_SetWindowSize(app->window, 300, 260);
  apptest::PushWindowEvent(mainID, SDL_WINDOWEVENT_RESIZED);
  app->PumpEvents();
  for (int i = 0; i < 3; ++i) app->Iterate(false);
  EXPECT_EQ(app->state, RunState::Running);
  const SDL_Rect picture = app->PictureRect();
  EXPECT_EQ(picture.y, MenuBar::kHeight);
  EXPECT_EQ(picture.w, 300);
  EXPECT_EQ(picture.h, 260 - MenuBar::kHeight);
  EXPECT_EQ(log.Count("ERROR", "Cannot lock texture for rendering"), 0);
}
