#pragma once

// Support for the CPU and RAM toolbox tests: a console with writable PRG, a host standing in for
// the Application, and SDL's video on its dummy driver with SDL_ttf for the toolbox windows.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "console/NES.h"
#include "foundation/Logger.h"
#include "support/CpuHarness.h"
#include "support/DebuggedNES.h"
#include "support/SurfacePixels.h"
#include "toolbox/ToolboxHost.h"

namespace toolboxtest {

// A fresh console with 32 KB of writable PRG (NOP everywhere), reset to run from $8000.
inline std::shared_ptr<CPU_interpreter> MakeConsole() {
  auto console = std::make_shared<CPU_interpreter>();
  console->memory.mapper = std::make_unique<PokeableBoard>(&console->ppu);
  console->memory.Write(0xFFFC, 0x00);
  console->memory.Write(0xFFFD, 0x80);
  console->Reset();
  return console;
}

// Bytes written through the bus (PRG goes to the board's writable copy).
inline void Poke(CPU_interpreter& console, uint16_t address, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) console.memory.Write(address++, b);
}

// The host as the toolboxes see it: a run state, the sound switch and one NES.
class FakeHost final : public ToolboxHost {
 public:
  RunState GetRunState() const override { return state; }
  void SetRunState(RunState newState) override { state = newState; }
  void PauseSound() override {
    soundPlaying = false;
    ++soundCalls;
  }
  void ResumeSound() override {
    soundPlaying = true;
    ++soundCalls;
  }
  std::shared_ptr<CPU_interpreter> CurrentConsole() const override { return nes.console; }
  bool RunInstruction() override {
    ++instructions;
    return nes.RunInstruction();
  }
  // The debugger's view of the machine, only for the tests that ask for it: the others see a
  // host without one, as the CPU views were before the debugger.
  NES* Machine() override { return exposeMachine ? &nes : nullptr; }
  Debugger* GetDebugger() override { return exposeMachine ? &nes.debugger : nullptr; }
  // As the desktop host runs them, paused, until the debugger stops the console.
  bool RunUntilStopped(int maxFrames) override {
    ++briefRuns;
    for (int frames = 0; frames < maxFrames;) {
      if (!nes.RunFrame()) return false;
      if (nes.debugger.stop.reason != DebugStop::kNone) return true;
      if (!nes.frame.inProgress) ++frames;
    }
    return true;
  }
  bool exposeMachine = false;
  int briefRuns = 0;

  RunState state = RunState::Idle;
  bool soundPlaying = true;
  int soundCalls = 0;
  int instructions = 0;
  DebuggedNES nes;
};

// SDL video (dummy driver) and SDL_ttf for the test's lifetime.
class VideoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    if (TTF_WasInit() == 0) {
      ASSERT_EQ(TTF_Init(), 0);
    }
    // No message box for the FATAL lines some tests provoke.
    savedHook = Logger::Instance().fatalHook;
    Logger::Instance().fatalHook = nullptr;
  }
  void TearDown() override {
    Logger::Instance().fatalHook = savedHook;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Logger::FatalHook savedHook = nullptr;
};

// While it lives, SDL has no usable video: window creation (which would start video on its own)
// fails. Afterwards the dummy driver is running again.
class NoVideo {
 public:
  NoVideo() {
    for (int i = 0; i < 16 && SDL_WasInit(SDL_INIT_VIDEO) != 0; ++i)
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (const char* driver = std::getenv("SDL_VIDEODRIVER")) saved = driver;
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  }
  ~NoVideo() {
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  NoVideo(const NoVideo&) = delete;
  NoVideo& operator=(const NoVideo&) = delete;

 private:
  std::string saved = "dummy";
};

using surfacepixels::Colour;
using surfacepixels::PixelOf;

// Texts of a list of label widgets.
template <class Widgets>
std::vector<std::string> TextsOf(const Widgets& widgets) {
  std::vector<std::string> texts;
  for (const auto& widget : widgets) texts.push_back(widget->text);
  return texts;
}

}  // namespace toolboxtest
