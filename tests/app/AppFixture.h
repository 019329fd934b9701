#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "support/ChildProcess.h"
#include "tests/app/AppTestSupport.h"

// A started Application on SDL's dummy drivers (set for every test), with a scratch folder of ROM
// files, a fake frame clock and a capture of the log. Shut down as main does.
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ntscRom = (dir / "ntsc.nes").string();
    palRom = (dir / "pal.nes").string();
    apptest::WriteTestRom(ntscRom);
    apptest::WriteTestRom(palRom, {.pal = true});
    app = std::make_unique<Application>();
    ASSERT_TRUE(app->Init());
    app->pacer.clock = &clock;
    mainID = app->MainWindowID();
    ASSERT_NE(mainID, 0u);
  }

  void TearDown() override {
    if (app == nullptr) return;
    if (app->window != nullptr) {
      app->state = RunState::Quit;
      app->Shutdown();
    }
    app.reset();
  }

  // A menu command as the menu bar delivers it, handled at once.
  void Command(int identifier) {
    MenuBar::PushCommand(identifier, mainID);
    app->PumpEvents();
  }

  void Load(const std::string& path) {
    ASSERT_TRUE(app->LoadROM(path)) << path;
    ASSERT_EQ(app->state, RunState::Running);
  }

  // A second real window, standing in for a toolbox window when the toolbox has none of its own.
  uint32_t OtherWindow() {
    if (other == nullptr) other = SDL_CreateWindow("other", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    return other != nullptr ? SDL_GetWindowID(other) : 0;
  }
  // The window ID events for a toolbox use: its own window's, or a stand-in window's.
  template <class Toolbox>
  uint32_t WindowOf(Toolbox& toolbox) {
    if (toolbox.sdlWindowId == 0) toolbox.sdlWindowId = OtherWindow();
    return toolbox.sdlWindowId;
  }

  // SDL's dummy drivers unless the runner chose others: no real device is ever touched.
  apptest::ScopedEnv videoDriver{"SDL_VIDEODRIVER", "dummy", true};
  apptest::ScopedEnv audioDriver{"SDL_AUDIODRIVER", "dummy", true};
  std::filesystem::path dir;
  std::string ntscRom;
  std::string palRom;
  apptest::FakeClock clock;
  apptest::LogCapture log;
  std::unique_ptr<Application> app;
  uint32_t mainID = 0;
  SDL_Window* other = nullptr;  // destroyed by SDL_Quit in Shutdown
};
