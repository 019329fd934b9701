#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "support/ChildProcess.h"
#include "tests/app/AppTestSupport.h"

// The game's sound through the real SDL audio device: the disk driver calls AudioCallback on its
// own thread and writes every buffer to a file, while this thread runs frames whose program keeps
// writing the pulse channel's period register. Also the test run under ThreadSanitizer.

namespace {

// Runs paced frames until the device has written `bytes` or a generous time has passed.
void RunUntilWritten(Application& app, const std::filesystem::path& file, uintmax_t bytes) {
  const uint32_t giveUp = SDL_GetTicks() + 30000;
  while (apptest::FileSize(file) < bytes && !SDL_TICKS_PASSED(SDL_GetTicks(), giveUp))
    app.RunFrameStep();
}

}  // namespace

TEST(ApplicationSound, TheAudioDevicePlaysTheRunningGame) {
  const auto dir = MakeScratchDir("app-sound");
  const auto raw = dir / "audio.raw";
  const auto rom = dir / "tone.nes";
  apptest::WriteTestRom(rom, {.sound = true});
  apptest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  apptest::ScopedEnv output("SDL_DISKAUDIOFILE", raw.string());

  Application app;
  ASSERT_TRUE(app.Init());
  ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
  ASSERT_TRUE(app.LoadROM(rom.string()));
  ASSERT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);

  constexpr uintmax_t kBuffer = 512;  // one callback: 512 one-byte samples
  RunUntilWritten(app, raw, 12 * kBuffer);

  // A pause and a resume while the device runs, then more sound.
  MenuBar::PushCommand(kMenuPause, app.MainWindowID());
  app.PumpEvents();
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
  MenuBar::PushCommand(kMenuPause, app.MainWindowID());
  app.PumpEvents();
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
  RunUntilWritten(app, raw, 24 * kBuffer);

  app.state = RunState::Quit;
  app.Shutdown();

  const std::string samples = ReadTextFile(raw);
  ASSERT_GE(samples.size(), 24 * kBuffer);
  EXPECT_EQ(samples.size() % kBuffer, 0u);
  // Sound, not the stopped level (127) or the zero level of the mix (128): the pulse channel at
  // volume 15 swings the mix by 15 * 16 * 31 / 256 = 29 or -30 around 128.
  const auto audible = std::count_if(samples.begin(), samples.end(), [](char c) {
    const auto s = static_cast<unsigned char>(c);
    return s != 127 && s != 128;
  });
  EXPECT_GT(audible, static_cast<long>(samples.size() / 4));
  const auto high = std::count(samples.begin(), samples.end(), static_cast<char>(157));
  const auto low = std::count(samples.begin(), samples.end(), static_cast<char>(98));
  EXPECT_GT(high, 0);
  EXPECT_GT(low, 0);
}
