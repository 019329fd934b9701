#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "tests/app/AppFixture.h"
#include "toolbox/DlgCPU.h"
#include "toolbox/DlgChips.h"
#include "toolbox/DlgMemory.h"
#include "toolbox/DlgNametable.h"
#include "toolbox/DlgOAM.h"
#include "toolbox/DlgPalette.h"
#include "toolbox/DlgPatterntable.h"
#include "toolbox/DlgProfiler.h"
#include "toolbox/DlgRAM.h"

namespace {

namespace fs = std::filesystem;

constexpr int kToolboxItems[] = {kMenuOAM, kMenuPalette, kMenuNametable, kMenuPatterntable,
                                 kMenuRAM, kMenuCPU,     kMenuMemory,    kMenuEvents,
                                 kMenuChips, kMenuProfiler};

bool SlotOpen(const Application& app, int identifier) {
  switch (identifier) {
    case kMenuOAM:
      return app.dlgOAM != nullptr;
    case kMenuPalette:
      return app.dlgPalette != nullptr;
    case kMenuNametable:
      return app.dlgNametable != nullptr;
    case kMenuPatterntable:
      return app.dlgPatterntable != nullptr;
    case kMenuRAM:
      return app.dlgRAM != nullptr;
    case kMenuCPU:
      return app.dlgCPU != nullptr;
    case kMenuMemory:
      return app.dlgMemory != nullptr;
    case kMenuEvents:
      return app.dlgEvents != nullptr;
    case kMenuProfiler:
      return app.dlgProfiler != nullptr;
    case kMenuChips:
      return app.dlgChips != nullptr;
    default:
      return false;
  }
}

// The greyed and checked state of every item that the run state governs.
void ExpectMenuFor(const Application& app, bool gameLoaded, bool pauseMarked) {
  for (int item : {kMenuClose, kMenuPause, kMenuResetSoft, kMenuResetHard})
    EXPECT_EQ(app.menu.IsEnabled(item), gameLoaded) << item;
  EXPECT_EQ(app.menu.IsChecked(kMenuPause), pauseMarked);
  for (int item : {kMenuOpen, kMenuExit, kMenuAbout, kMenuSound})
    EXPECT_TRUE(app.menu.IsEnabled(item)) << item;
  for (int item : kToolboxItems) EXPECT_TRUE(app.menu.IsEnabled(item)) << item;
}

using EmulationControl = AppFixture;

}  // namespace

TEST_F(EmulationControl, MenuStatesFollowTheRunState) {
  // Start-up: no game, Sound checked.
  ExpectMenuFor(*app, false, false);
  EXPECT_TRUE(app->menu.IsChecked(kMenuSound));
  EXPECT_EQ(app->state, RunState::Idle);

  Load(ntscRom);
  ExpectMenuFor(*app, true, false);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);

  Command(kMenuPause);
  EXPECT_EQ(app->state, RunState::Paused);
  ExpectMenuFor(*app, true, true);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
  EXPECT_EQ(log.Count("INFO", "Emulation paused"), 1);

  Command(kMenuPause);
  EXPECT_EQ(app->state, RunState::Running);
  ExpectMenuFor(*app, true, false);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
  EXPECT_EQ(log.Count("INFO", "Emulation resumed"), 1);

  // Paused, then closed: the Pause mark does not outlive the game.
  Command(kMenuPause);
  Command(kMenuClose);
  EXPECT_EQ(app->state, RunState::Idle);
  ExpectMenuFor(*app, false, false);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
  EXPECT_EQ(log.Count("INFO", "Emulation closed"), 1);

  // Paused, then another game loaded: the new one runs and its Pause mark is clear.
  Load(ntscRom);
  Command(kMenuPause);
  Load(palRom);
  ExpectMenuFor(*app, true, false);
}

TEST_F(EmulationControl, GreyedItemsDoNothingWithoutAGame) {
  for (int item : {kMenuClose, kMenuPause, kMenuResetSoft, kMenuResetHard}) Command(item);
  EXPECT_EQ(app->state, RunState::Idle);
  ExpectMenuFor(*app, false, false);
  EXPECT_EQ(log.Count("INFO", "Emulation closed"), 0);
  EXPECT_EQ(log.Count("INFO", "Emulation paused"), 0);
  EXPECT_FALSE(app->nes.console);  // nothing was loaded by the hard reset
}

TEST_F(EmulationControl, IdentifiersOutsideTheMenuAreIgnored) {
  Load(ntscRom);
  for (int identifier : {0, 39999, kMenuLast + 1, 40100, -1}) Command(identifier);
  EXPECT_EQ(app->state, RunState::Running);
  ExpectMenuFor(*app, true, false);
}

TEST_F(EmulationControl, PauseFromTheCpuToolboxVersusTheMenu) {
  Load(ntscRom);

  // The CPU toolbox's Pause sets the state without the mark: the menu's Pause then does nothing,
  // however often it is chosen.
  app->state = RunState::Paused;
  for (int i = 0; i < 3; ++i) {
    Command(kMenuPause);
    EXPECT_EQ(app->state, RunState::Paused);
    EXPECT_FALSE(app->menu.IsChecked(kMenuPause));
  }
  EXPECT_EQ(log.Count("INFO", "Emulation resumed"), 0);
  app->state = RunState::Running;  // the CPU toolbox's Run

  // A menu pause, then Run in the CPU toolbox: the first Pause only clears the mark, the second
  // pauses.
  Command(kMenuPause);
  ASSERT_TRUE(app->menu.IsChecked(kMenuPause));
  app->state = RunState::Running;
  Command(kMenuPause);
  EXPECT_EQ(app->state, RunState::Running);
  EXPECT_FALSE(app->menu.IsChecked(kMenuPause));
  Command(kMenuPause);
  EXPECT_EQ(app->state, RunState::Paused);
  EXPECT_TRUE(app->menu.IsChecked(kMenuPause));
  EXPECT_EQ(log.Count("INFO", "Emulation paused"), 2);
}

// Our choice: the Sound item is a setting every path respects. The device plays only while a game
// runs with Sound checked; loading a game or resuming from a pause leaves a silenced game silent.
TEST_F(EmulationControl, SoundItemIsRespectedByLoadPauseAndResume) {
  Command(kMenuSound);  // works without a game
  EXPECT_FALSE(app->menu.IsChecked(kMenuSound));
  EXPECT_EQ(log.Count("INFO", "Sound: disabled"), 1);

  Load(ntscRom);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
  Command(kMenuPause);
  Command(kMenuPause);
  EXPECT_EQ(app->state, RunState::Running);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);

  Command(kMenuSound);
  EXPECT_TRUE(app->menu.IsChecked(kMenuSound));
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
  EXPECT_EQ(log.Count("INFO", "Sound: enabled"), 1);

  // Switching sound on while paused keeps the paused game quiet until it resumes.
  Command(kMenuSound);
  Command(kMenuPause);
  Command(kMenuSound);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
  Command(kMenuPause);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
}

TEST_F(EmulationControl, ToolboxItemsToggleTheirSlotAndMarkInEveryState) {
  for (int pass = 0; pass < 3; ++pass) {
    if (pass == 1) Load(ntscRom);
    if (pass == 2) Command(kMenuPause);
    for (int item : kToolboxItems) {
      Command(item);
      EXPECT_TRUE(SlotOpen(*app, item)) << item << " pass " << pass;
      EXPECT_TRUE(app->menu.IsChecked(item)) << item;
      Command(item);
      EXPECT_FALSE(SlotOpen(*app, item)) << item;
      EXPECT_FALSE(app->menu.IsChecked(item)) << item;
    }
  }
  // Each toolbox is built with the console of the moment; the CPU toolbox with the host.
  Command(kMenuRAM);
  Command(kMenuCPU);
  EXPECT_EQ(app->dlgRAM->console, app->nes.console);
  EXPECT_EQ(&app->dlgCPU->app, app.get());
}

TEST_F(EmulationControl, LoadingWhileRunningClosesToolboxesButIdleOnesMoveToTheNewConsole) {
  // Opened while no game ran: they survive the load, re-created on the new console.
  for (int item : kToolboxItems) Command(item);
  const auto oldRAM = app->dlgRAM;
  const auto oldCPU = app->dlgCPU;
  EXPECT_FALSE(oldRAM->console);
  Load(ntscRom);
  for (int item : kToolboxItems) {
    EXPECT_TRUE(SlotOpen(*app, item)) << item;
    EXPECT_TRUE(app->menu.IsChecked(item)) << item;
  }
  EXPECT_NE(app->dlgRAM, oldRAM);
  EXPECT_NE(app->dlgCPU, oldCPU);
  EXPECT_EQ(app->dlgRAM->console, app->nes.console);
  EXPECT_EQ(app->dlgOAM->console, app->nes.console);
  EXPECT_EQ(app->dlgNametable->console, app->nes.console);

  // Opened while a game runs: the next load closes them and clears their marks.
  Load(palRom);
  for (int item : kToolboxItems) {
    EXPECT_FALSE(SlotOpen(*app, item)) << item;
    EXPECT_FALSE(app->menu.IsChecked(item)) << item;
  }
}

TEST_F(EmulationControl, HardResetReloadsAndClosesToolboxesSoftResetKeepsThem) {
  app->romPath = ntscRom;
  Load(ntscRom);
  Command(kMenuRAM);
  Command(kMenuOAM);
  Command(kMenuPause);
  const auto console = app->nes.console;
  const auto ram = app->dlgRAM;
  console->PC = 0x1234;
  log.Clear();

  Command(kMenuResetSoft);
  EXPECT_EQ(app->nes.console, console);
  EXPECT_EQ(console->PC, 0xC000);  // through the reset vector
  EXPECT_EQ(app->dlgRAM, ram);
  EXPECT_TRUE(app->dlgOAM);
  EXPECT_EQ(app->state, RunState::Paused);
  EXPECT_TRUE(app->menu.IsChecked(kMenuPause));
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
  EXPECT_EQ(log.Count("INFO", "Emulation closed"), 0);

  // The hard reset reads the file again: change it on disk and the new console has the change.
  apptest::WriteTestRom(ntscRom, {.pal = true});
  Command(kMenuResetHard);
  EXPECT_EQ(app->state, RunState::Running);
  EXPECT_NE(app->nes.console, console);
  EXPECT_EQ(app->nes.header.pal, 1);
  EXPECT_FALSE(app->dlgRAM);
  EXPECT_FALSE(app->dlgOAM);
  EXPECT_FALSE(app->menu.IsChecked(kMenuRAM));
  EXPECT_FALSE(app->menu.IsChecked(kMenuPause));
  EXPECT_EQ(app->romPath, ntscRom);
  EXPECT_EQ(log.Count("INFO", "Emulation closed"), 1);
}

TEST_F(EmulationControl, ExitClosesTheGameAndQuits) {
  Load(ntscRom);
  Command(kMenuCPU);
  Command(kMenuExit);
  EXPECT_EQ(app->state, RunState::Quit);
  EXPECT_FALSE(app->dlgCPU);
  EXPECT_EQ(log.Count("INFO", "Emulation closed"), 1);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
}

TEST_F(EmulationControl, DroppedFilesAreCheckedByTheirExtensionInAnyCase) {
  const fs::path upper = dir / "GAME.NES";
  fs::copy_file(ntscRom, upper);
  apptest::PushDrop(upper.string(), mainID);
  app->PumpEvents();
  EXPECT_EQ(app->state, RunState::Running);
  EXPECT_EQ(app->romPath, upper.string());
  EXPECT_EQ(log.Count("INFO", "File dropped on window."), 1);

  // Refused names leave the running game alone.
  const auto console = app->nes.console;
  for (const char* name : {"game.nes.txt", "GAMENES", "game.nes.", "game.nez"}) {
    const fs::path refused = dir / name;
    fs::copy_file(ntscRom, refused);
    apptest::PushDrop(refused.string(), mainID);
    app->PumpEvents();
    EXPECT_EQ(app->state, RunState::Running) << name;
    EXPECT_EQ(app->nes.console, console) << name;
    EXPECT_EQ(app->romPath, upper.string()) << name;
  }
  EXPECT_EQ(log.Count("ERROR", "Not a .nes file"), 4);
}

TEST_F(EmulationControl, FilesDroppedTogetherLoadOnlyTheFirst) {
  std::vector<std::string> paths;
  for (const char* name : {"a.nes", "b.nes", "c.nes"}) {
    paths.push_back((dir / name).string());
    fs::copy_file(ntscRom, paths.back());
  }
  // A drop of three files: three events with one timestamp. The first drop may even carry tick 0.
  for (uint32_t stamp : {0u, 7u}) {
    log.Clear();
    for (const auto& path : paths) app->OnDropFile(apptest::DropEvent(path, stamp, mainID));
    EXPECT_EQ(app->romPath, paths[0]) << stamp;
    EXPECT_EQ(log.Count("INFO", "File dropped on window."), 1) << stamp;
    EXPECT_EQ(app->state, RunState::Running);
  }
  // A later drop with its own timestamp is handled again.
  app->OnDropFile(apptest::DropEvent(paths[2], 8, mainID));
  EXPECT_EQ(app->romPath, paths[2]);
}

TEST_F(EmulationControl, ARefusedRomLeavesTheProgramIdle) {
  const fs::path broken = dir / "broken.nes";
  {
    std::ofstream out(broken, std::ios::binary);
    out << "not an iNES file at all";
  }
  Load(ntscRom);
  Command(kMenuPause);
  EXPECT_FALSE(app->LoadROM(broken.string()));
  EXPECT_EQ(app->state, RunState::Idle);
  ExpectMenuFor(*app, false, false);
  EXPECT_EQ(log.Count("ERROR", "File broken opening problem."), 1);
  EXPECT_EQ(log.Count("INFO", "Emulation closed"), 1);

  EXPECT_FALSE(app->LoadROM((dir / "missing.nes").string()));
  EXPECT_EQ(log.Count("ERROR", "File missing opening problem."), 1);
  EXPECT_EQ(app->state, RunState::Idle);
}

// A named pipe or a folder with a .nes name is refused at once: the pipe used to block the load,
// which runs on the main thread, so the window froze for good.
TEST_F(EmulationControl, ADroppedPipeOrFolderIsRefusedAndTheProgramStaysResponsive) {
  const fs::path pipe = dir / "pipe.nes";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const fs::path folder = dir / "folder.nes";
  fs::create_directory(folder);

  Load(ntscRom);
  for (const fs::path& path : {pipe, folder}) {
    SCOPED_TRACE(path.string());
    apptest::PushDrop(path.string(), mainID);
    app->PumpEvents();
    EXPECT_EQ(app->state, RunState::Idle);
    EXPECT_EQ(log.Count("ERROR", "iNES: Cannot open " + path.string()), 1);
    EXPECT_EQ(log.Count("ERROR", "File " + path.stem().string() + " opening problem."), 1);
    // The hard reset reloads the refused path, and is refused the same way.
    EXPECT_FALSE(app->LoadROM(app->romPath));
  }
  EXPECT_EQ(log.Text().find("Wrong magic"), std::string::npos);

  // Still answering: the next drop loads, Escape closes.
  apptest::PushDrop(ntscRom, mainID);
  app->PumpEvents();
  EXPECT_EQ(app->state, RunState::Running);
  apptest::PushKey(SDL_KEYDOWN, mainID, SDLK_ESCAPE);
  app->PumpEvents();
  EXPECT_EQ(app->state, RunState::Idle);
}

TEST_F(EmulationControl, EscapeOnTheMainWindowClosesThenQuits) {
  Load(ntscRom);
  const uint32_t toolboxWindow = OtherWindow();
  apptest::PushKey(SDL_KEYDOWN, toolboxWindow, SDLK_ESCAPE);  // not the main window: no effect
  app->PumpEvents();
  EXPECT_EQ(app->state, RunState::Running);

  apptest::PushKey(SDL_KEYDOWN, mainID, SDLK_ESCAPE);
  app->PumpEvents();
  EXPECT_EQ(app->state, RunState::Idle);
  EXPECT_EQ(log.Count("INFO", "Emulation closed"), 1);

  apptest::PushKey(SDL_KEYDOWN, mainID, SDLK_ESCAPE);
  app->PumpEvents();  // the pushed SDL_QUIT is handled in the same pass
  EXPECT_EQ(app->state, RunState::Quit);
}

TEST_F(EmulationControl, EscapeWhilePausedClosesTheGame) {
  Load(ntscRom);
  Command(kMenuPause);
  apptest::PushKey(SDL_KEYDOWN, mainID, SDLK_ESCAPE);
  app->PumpEvents();
  EXPECT_EQ(app->state, RunState::Idle);
  ExpectMenuFor(*app, false, false);
}

TEST_F(EmulationControl, CtrlQClosesTheGame) {
  Load(ntscRom);
  apptest::PushKey(SDL_KEYDOWN, mainID, SDLK_q, KMOD_LCTRL);
  app->PumpEvents();
  EXPECT_EQ(app->state, RunState::Idle);
  EXPECT_EQ(log.Count("INFO", "Emulation closed"), 1);
}

TEST_F(EmulationControl, ClosingWindows) {
  Load(ntscRom);
  // A toolbox window's close button empties its slot and clears its mark; the game runs on.
  Command(kMenuRAM);
  Command(kMenuPalette);
  apptest::PushWindowEvent(WindowOf(*app->dlgRAM), SDL_WINDOWEVENT_CLOSE);
  app->PumpEvents();
  EXPECT_FALSE(app->dlgRAM);
  EXPECT_FALSE(app->menu.IsChecked(kMenuRAM));
  EXPECT_TRUE(app->dlgPalette);
  EXPECT_EQ(app->state, RunState::Running);

  // The main window's close button quits even while a game runs.
  apptest::PushWindowEvent(mainID, SDL_WINDOWEVENT_CLOSE);
  app->PumpEvents();
  EXPECT_EQ(app->state, RunState::Quit);
}

TEST_F(EmulationControl, SpaceOnTheMainWindowOnlyControlsFastForward) {
  Load(ntscRom);
  const uint32_t toolboxWindow = OtherWindow();
  apptest::PushKey(SDL_KEYDOWN, toolboxWindow, SDLK_SPACE);
  app->PumpEvents();
  EXPECT_TRUE(app->frameLimiter);

  apptest::PushKey(SDL_KEYDOWN, mainID, SDLK_SPACE);
  apptest::PushKey(SDL_KEYDOWN, mainID, SDLK_SPACE);  // repeats change nothing
  app->PumpEvents();
  EXPECT_FALSE(app->frameLimiter);
  apptest::PushKey(SDL_KEYUP, toolboxWindow, SDLK_SPACE);
  app->PumpEvents();
  EXPECT_FALSE(app->frameLimiter);
  apptest::PushKey(SDL_KEYUP, mainID, SDLK_SPACE);
  app->PumpEvents();
  EXPECT_TRUE(app->frameLimiter);
}

TEST_F(EmulationControl, MouseEventsReachTheToolboxOfTheirWindow) {
  Load(ntscRom);
  Command(kMenuRAM);
  Command(kMenuCPU);
  const uint32_t ramWindow = WindowOf(*app->dlgRAM);

  apptest::PushMouseMotion(ramWindow, 40, 60);
  app->PumpEvents();
  EXPECT_EQ(app->dlgRAM->pointedColumn, 2);
  EXPECT_EQ(app->dlgRAM->pointedRow, 3);
  apptest::PushMouseMotion(mainID, 400, 400);  // another window's motion is not the RAM's
  app->PumpEvents();
  EXPECT_EQ(app->dlgRAM->pointedColumn, 2);

  // A press delivered to a toolbox disarms further presses until a release in any window.
  EXPECT_TRUE(app->clickArmed);
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, ramWindow, 40, 60, SDL_BUTTON_LEFT);
  app->PumpEvents();
  EXPECT_FALSE(app->clickArmed);
  apptest::PushMouseButton(SDL_MOUSEBUTTONUP, mainID, 5, 100, SDL_BUTTON_LEFT);
  app->PumpEvents();
  EXPECT_TRUE(app->clickArmed);

  // A release on the menu strip counts too, though the menu bar takes it.
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, ramWindow, 40, 60, SDL_BUTTON_LEFT);
  app->PumpEvents();
  EXPECT_FALSE(app->clickArmed);
  apptest::PushMouseButton(SDL_MOUSEBUTTONUP, mainID, 5, 5, SDL_BUTTON_LEFT);
  app->PumpEvents();
  EXPECT_TRUE(app->clickArmed);

  // Presses elsewhere leave it armed.
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, mainID, 5, 100, SDL_BUTTON_LEFT);
  app->PumpEvents();
  EXPECT_TRUE(app->clickArmed);
}

TEST_F(EmulationControl, InputRefreshesToolboxesAfterAPacedFrameOrWhilePaused) {
  Load(ntscRom);
  app->refreshDue = true;
  apptest::PushMouseMotion(mainID, 1, 100);
  app->PumpEvents();
  EXPECT_FALSE(app->refreshDue);

  Command(kMenuPause);
  app->refreshDue = true;
  apptest::PushKey(SDL_KEYDOWN, mainID, SDLK_a);
  app->PumpEvents();
  EXPECT_FALSE(app->refreshDue);
}

TEST_F(EmulationControl, EscapeInTheMenuClosesOneLevelAndKeepsTheGame) {
  Load(ntscRom);
  const auto centre = [](const SDL_Rect& rect) {
    return SDL_Point{rect.x + rect.w / 2, rect.y + rect.h / 2};
  };
  // What the main window shows at a point, drawn afresh.
  const auto shown = [this](SDL_Point at) {
    app->RedrawMainWindow();
    uint32_t pixel = 0;
    const SDL_Rect one{at.x, at.y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(app->renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0);
    return pixel & 0xFFFFFF;
  };
  const SDL_Point debug = centre(app->menu.TitleRect("Debug"));
  apptest::PushMouseButton(SDL_MOUSEBUTTONDOWN, mainID, debug.x, debug.y, SDL_BUTTON_LEFT);
  apptest::PushMouseButton(SDL_MOUSEBUTTONUP, mainID, debug.x, debug.y, SDL_BUTTON_LEFT);
  app->PumpEvents();
  const auto windows = app->menu.VisibleItemRect("Windows");
  ASSERT_TRUE(windows.has_value());
  const SDL_Point item = centre(*windows);
  apptest::PushMouseMotion(mainID, item.x, item.y);
  app->PumpEvents();
  const auto cpu = app->menu.VisibleItemRect("CPU");
  ASSERT_TRUE(cpu.has_value()) << "Debug > Windows is open";
  // A point of the sub-menu away from its text, and the picture there once it is gone.
  const SDL_Point inSubmenu{cpu->x + cpu->w - 4, cpu->y + cpu->h / 2};
  const uint32_t submenuPixel = shown(inSubmenu);
  const uint32_t debugPixel = shown({windows->x + 4, windows->y + 2});

  const struct {
    const char* after;
    bool menuOpen;
    bool submenuOpen;
    RunState state;
  } steps[] = {
      {"first Escape: the sub-menu closes", true, false, RunState::Running},
      {"second Escape: the menu closes", false, false, RunState::Running},
      {"third Escape: the game closes", false, false, RunState::Idle},
      {"fourth Escape: the program quits", false, false, RunState::Quit},
  };
  for (const auto& step : steps) {
    apptest::PushKey(SDL_KEYDOWN, mainID, SDLK_ESCAPE);
    app->PumpEvents();
    EXPECT_EQ(app->menu.IsOpen(), step.menuOpen) << step.after;
    EXPECT_EQ(app->menu.VisibleItemRect("CPU").has_value(), step.submenuOpen) << step.after;
    EXPECT_EQ(app->menu.VisibleItemRect("Windows").has_value(), step.menuOpen) << step.after;
    EXPECT_EQ(app->state, step.state) << step.after;
    if (step.state == RunState::Quit) break;
    EXPECT_NE(shown(inSubmenu), submenuPixel) << step.after;
    EXPECT_EQ(shown({windows->x + 4, windows->y + 2}) == debugPixel, step.menuOpen) << step.after;
  }
  EXPECT_EQ(log.Count("INFO", "Emulation closed"), 1);
}

TEST_F(EmulationControl, WithoutASoundDeviceTheLogSaysWhyAndTheGameRuns) {
  // No audio at all, and a driver SDL does not have: the open must start audio and fails.
  for (int i = 0; i < 16 && SDL_WasInit(SDL_INIT_AUDIO) != 0; ++i)
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  apptest::ScopedEnv noDriver("SDL_AUDIODRIVER", "no-such-driver");
  log.Clear();
  Load(ntscRom);
  const std::string text = log.Text();
  const std::string first = "[ERROR]\tSDL_OpenAudio error.\n";
  const size_t at = text.find(first);
  ASSERT_NE(at, std::string::npos) << text;
  // The very next line gives SDL's own reason.
  const size_t next = text.find('\n', at + first.size());
  ASSERT_NE(next, std::string::npos) << text;
  const std::string reason = text.substr(at + first.size(), next - at - first.size());
  EXPECT_NE(reason.find("[ERROR]\tSDL: "), std::string::npos) << reason;
  EXPECT_NE(reason.find("no-such-driver"), std::string::npos) << reason;
  EXPECT_EQ(app->state, RunState::Running);
}
