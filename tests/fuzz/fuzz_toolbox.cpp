// The six toolboxes at work on a fuzzed program: raw machine code on any board, with fuzzed PRG
// and CHR sizes and mirroring (tests/support/RawProgram.h), loaded by the desktop program
// (Application, on SDL's dummy drivers) with all six toolboxes open through the menu. A script
// then pauses, steps, runs and plays frames, clicks, types into and freezes the RAM toolbox's
// cells, disassembles, calls the audio callback, resets, and reloads while the toolboxes keep the
// old console. Kinds 0x8F, 0x9F ... 0xFF drive the debugger: breakpoints of every kind typed into
// the "Breakpoints" window (by address, range or label: a debug file with banked labels lies
// beside the program), switched by a click and removed with Delete; Step over, Step out, Next
// frame and the trace switch (its files in a scratch folder, removed after each input).
//
// Looking never touches: every refresh of a toolbox (and every disassembly) is made between two
// full snapshots of the console it shows (CPU registers, RAM and its freezes, PPU state and
// registers, APU state, board), and any difference aborts with the first field that changed.
//
// The disassembler once read its bytes through the bus and so read PPU and pad registers when
// its lines reached $2000-$3FFF or $4016 (this target's first finding); it peeks now, and the
// comparison has no exclusion.
//
// Input layout:
//   0  board       3  flags: mirroring, four-screen, PAL
//   1  PRG size    4  NMI vector, low byte ($80xx)
//   2  CHR size    5  IRQ vector, low byte ($80xx)
//   6  number of script steps (at most kMaxSteps), each four bytes: kind, a, b, c
//   then the program.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "apu/APU.h"
#include "foundation/Logger.h"
#include "foundation/StringUtils.h"
#include "gui/Canvas.h"
#include "gui/TextEntry.h"
#include "gui/Window.h"
#include "tests/fuzz/DesktopFuzz.h"
#include "tests/support/ConsoleSnapshot.h"
#include "tests/support/RawProgram.h"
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

constexpr size_t kFixedBytes = 7;
constexpr size_t kStepBytes = 4;
constexpr size_t kMaxSteps = 32;
constexpr int kMaxFramesPerInput = 8;
constexpr int kToolboxMenus[] = {kMenuCPU,    kMenuRAM,    kMenuOAM,   kMenuPalette,
                                 kMenuNametable, kMenuPatterntable, kMenuMemory, kMenuEvents,
                                 kMenuChips,  kMenuProfiler};

std::filesystem::path gRomPath;  // the input's cartridge, for the host to load and reload
std::filesystem::path gScratch;  // its folder, where the trace files go too

// Labels for the programs: three banked routines at $8000 (PRG offsets 0, $2000 and $4000), a
// zero-page variable and a register, as ld65 writes them.
constexpr const char kDebugFile[] =
    "version\tmajor=2,minor=0\n"
    "seg\tid=0,name=\"CODE\",start=0x008000,size=0x6000,addrsize=absolute,type=ro,"
    "oname=\"program.nes\",ooffs=16\n"
    "seg\tid=1,name=\"ZEROPAGE\",start=0x000000,size=0x0010,addrsize=zeropage,type=rw\n"
    "sym\tid=0,name=\"lab0\",addrsize=absolute,scope=0,def=1,val=0x8000,seg=0,type=lab\n"
    "sym\tid=1,name=\"lab1\",addrsize=absolute,scope=0,def=1,val=0xA000,seg=0,type=lab\n"
    "sym\tid=2,name=\"lab2\",addrsize=absolute,scope=0,def=1,val=0xC000,seg=0,type=lab\n"
    "sym\tid=3,name=\"ram_var\",addrsize=zeropage,scope=0,def=1,val=0x10,seg=1,type=lab\n"
    "sym\tid=4,name=\"PPUADDR\",addrsize=absolute,scope=0,def=1,val=0x2006,type=equ\n";

// Refreshes one toolbox between two snapshots of the console it shows, and of the host's console
// when that is another one; aborts on any difference. The APU's lock is held throughout, so the
// audio thread (which moves the channels' phase while a game runs) cannot change the sound state
// in between.
template <class Refresh>
void LookWithoutTouching(Application& app, const std::shared_ptr<CPU_interpreter>& shown,
                         const char* what, Refresh refresh) {
  if (!shown) {
    refresh();
    return;
  }
  const std::shared_ptr<CPU_interpreter> host = app.nes.console;
  const bool other = host && host != shown;
  std::lock_guard<SpinLock> shownLock(shown->apu.channelLock);
  std::unique_lock<SpinLock> hostLock;
  if (other) hostLock = std::unique_lock<SpinLock>(host->apu.channelLock);
  const uint64_t shownCycles = host == shown ? app.nes.cpuCycles : 0;
  consolesnapshot::Snapshot before(*shown, shownCycles);
  std::unique_ptr<consolesnapshot::Snapshot> hostBefore;
  if (other) hostBefore = std::make_unique<consolesnapshot::Snapshot>(*host, app.nes.cpuCycles);

  refresh();

  std::string difference = before.Difference(shown, shownCycles);
  if (difference.empty() && other) difference = hostBefore->Difference(host, app.nes.cpuCycles);
  if (difference.empty()) return;
  std::fprintf(stderr, "refreshing the %s toolbox changed the console (PC $%04X): %s\n", what,
               shown->PC, difference.c_str());
  std::abort();
}

// Every open toolbox refreshed, one at a time, each under the check.
void RefreshAllLooking(Application& app) {
  if (app.dlgNametable)
    LookWithoutTouching(app, app.dlgNametable->console, "nametable",
                        [&] { app.dlgNametable->Refresh(); });
  if (app.dlgPatterntable)
    LookWithoutTouching(app, app.dlgPatterntable->console, "pattern table",
                        [&] { app.dlgPatterntable->Refresh(); });
  if (app.dlgOAM)
    LookWithoutTouching(app, app.dlgOAM->console, "OAM", [&] { app.dlgOAM->Refresh(); });
  if (app.dlgPalette)
    LookWithoutTouching(app, app.dlgPalette->console, "palette",
                        [&] { app.dlgPalette->Refresh(); });
  if (app.dlgRAM)
    LookWithoutTouching(app, app.dlgRAM->console, "RAM", [&] { app.dlgRAM->Refresh(); });
  if (app.dlgCPU)
    LookWithoutTouching(app, app.dlgCPU->console, "CPU", [&] { app.dlgCPU->Refresh(); });
  if (app.dlgMemory)
    LookWithoutTouching(app, app.dlgMemory->view.console, "Memory", [&] {
      for (int s = 0; s < kMemorySpaceCount; ++s) {
        app.dlgMemory->SelectSpace(static_cast<MemorySpace>(s));
        app.dlgMemory->Refresh();
      }
    });
  if (app.dlgProfiler)
    LookWithoutTouching(app, app.dlgProfiler->view.console, "Profiler",
                        [&] { app.dlgProfiler->Refresh(); });
  if (app.dlgChips)
    LookWithoutTouching(app, app.dlgChips->view.console, "Chips", [&] { app.dlgChips->Refresh(); });
}

void Command(Application& app, int identifier) {
  MenuBar::PushCommand(identifier, app.MainWindowID());
  app.PumpEvents();
}

// Every toolbox the menu has, opened (those already open stay).
void OpenAllToolboxes(Application& app) {
  for (const int identifier : kToolboxMenus) {
    if (!app.menu.IsChecked(identifier)) Command(app, identifier);
  }
}

uint32_t CpuWindow(const Application& app) {
  return app.dlgCPU ? app.dlgCPU->sdlWindowId : 0u;
}

// A press and release in the CPU toolbox (its Control buttons sit at the left, from y = 350),
// or a key there.
void PushCpuToolboxInput(const Application& app, uint8_t a, uint8_t b, uint8_t c) {
  if (c & 1) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = CpuWindow(app);
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = (c & 2) ? SDLK_RETURN : static_cast<SDL_Keycode>(a);
    SDL_PushEvent(&event);
    return;
  }
  desktopfuzz::PushClick(CpuWindow(app), SDL_BUTTON_LEFT, a % 160, 340 + b % 170);
}

// A new console from the same program on another board, loaded behind the host's back: the open
// toolboxes keep showing (and editing) the old one, which they keep alive. The audio device is
// moved to the new console as a load by the host would.
void ReloadKeepingToolboxes(Application& app, const uint8_t* data, size_t size, size_t programAt,
                            uint8_t board) {
  rawprogram::Shape shape{board, data[1], data[2], data[3], data[4], data[5]};
  const std::vector<uint8_t> image =
      rawprogram::BuildImage(shape, data + programAt, size - programAt);
  SDL_CloseAudio();
  if (!app.nes.LoadROMFromMemory(image, "reloaded")) std::abort();  // built to load
  app.OpenAudio();
  app.ApplyAudioPause();  // silent while paused, as after any other change of console
}

struct Run {
  Application& app;
  const uint8_t* data;
  size_t size;
  size_t programAt;
  int frames = 0;
};

// A breakpoint entry made of the step's bytes: a kind (sometimes a wrong one), then an address, a
// range (sometimes reversed or with a wrong end), a label, or nothing.
std::string BreakpointText(uint8_t a, uint8_t b, uint8_t c) {
  static const char* const kKinds[] = {"", "x:", "r:", "w:", "X:", "w: ", "q:", "r:"};
  static const char* const kNames[] = {"lab0", "lab1", "lab2", "ram_var", "PPUADDR", "nolabel"};
  std::string text = kKinds[a % 8];
  const unsigned address = static_cast<unsigned>(b) << 8 | c;
  const unsigned first = static_cast<unsigned>(b) << 8 | (c & 0x0F) << 4;
  switch ((a >> 3) % 8) {
    case 0:
      text += FormatString("%04X", address);
      break;
    case 1:
      text += kNames[c % 6];
      break;
    case 2:
      text += FormatString("$%04X-$%04X", first, std::min(0xFFFFu, first + (c << 6)));
      break;
    case 3:
      text += FormatString("%X-%X", address + 1, address);
      break;
    case 4:
      text += std::string(kNames[c % 6]) + "-lab2";
      break;
    case 5:  // the kind alone
      break;
    case 6:
      text += FormatString("%04X-", address) + kNames[c % 6];
      break;
    default:
      text += FormatString("%X", address | 0x10000);
      break;
  }
  // Half of them with a condition: a well-formed one, or one with a mistake in it.
  static const char* const kConditions[] = {
      "",         " if value == $21",  " if [ram_var] > 3 && A != 0", " if scanline < 100",
      " if ((X)", " if {lab0} & %101", " if frame % 3 == cycle % 7",  " if nosuch + 1"};
  text += kConditions[(b ^ c) % 8];
  return text;
}

// An expression for the Watch panel.
std::string WatchText(uint8_t a) {
  static const char* const kWatches[] = {"ram_var", "{lab0}", "[ram_var] * 2 - 300", "A + X",
                                         "PPUADDR", "(1",     "value / 0",           "lab1 >> 70"};
  return kWatches[a % 8];
}

// Typed into the Breakpoints window's field as keys (Shift for ":"), then Return. The field is
// clicked where it lies (its height follows the font).
void TypeBreakpoint(Application& app, const std::string& text) {
  DlgCPU& dlg = *app.dlgCPU;
  if (!dlg.canvas) return;
  for (const auto& window : dlg.canvas->windows) {
    if (window->title != "Breakpoints") continue;
    for (const auto& widget : window->widgets) {
      if (!std::dynamic_pointer_cast<TextEntry>(widget)) continue;
      desktopfuzz::PushClick(dlg.sdlWindowId, SDL_BUTTON_LEFT, window->x + 1 + widget->x + 2,
                             window->y + 17 + widget->y + widget->h / 2);  // title rows 1-16
    }
  }
  app.PumpEvents();
  // What a refused entry left in the field goes first, as a user would erase it.
  for (int i = 0; i < 48; ++i) dlg.KeyDown(SDLK_BACKSPACE);
  for (const char ch : text) {
    const bool upper = std::isupper(static_cast<unsigned char>(ch)) != 0;
    SDL_SetModState(ch == ':' || ch == '_' || upper ? KMOD_LSHIFT : KMOD_NONE);
    dlg.KeyDown(ch == ':' ? ';' : ch == '_' ? '-' : std::tolower(static_cast<unsigned char>(ch)));
  }
  SDL_SetModState(KMOD_NONE);
  dlg.KeyDown(SDLK_RETURN);
}

// The CPU toolbox's debugger commands and its Breakpoints window.
void DebuggerStep(Run& run, int which, uint8_t a, uint8_t b, uint8_t c) {
  Application& app = run.app;
  if (!app.dlgCPU) return;
  DlgCPU& dlg = *app.dlgCPU;
  const uint32_t window = dlg.sdlWindowId;
  switch (which) {
    case 0:
    case 1:
      TypeBreakpoint(app, BreakpointText(a, b, c));
      break;
    case 2:  // a click on an entry of the list: on or off
      desktopfuzz::PushClick(window, SDL_BUTTON_LEFT, 151 + 5 + 3, 417 + 40 + 14 * (a % 6) + 3);
      app.PumpEvents();
      break;
    case 3:  // Delete on the entry clicked last
      desktopfuzz::PushClick(window, SDL_BUTTON_LEFT, 151 + 5 + 3, 417 + 40 + 14 * (a % 6) + 3);
      app.PumpEvents();
      dlg.KeyDown(SDLK_DELETE);
      break;
    case 4:
      switch (a % 4) {
        case 0:
          dlg.OnStepOver();
          break;
        case 1:
          dlg.OnStepOut();
          break;
        case 2:
          dlg.OnStepInto();
          break;
        default:
          dlg.OnNextLine();
          break;
      }
      break;
    case 5:
      if ((a & 1) != 0 && run.frames < kMaxFramesPerInput) {
        run.frames += 2;
        dlg.OnNextFrame();
      } else if ((a & 2) != 0) {
        dlg.RunToHere(static_cast<uint16_t>(b << 8 | c));
      } else {
        dlg.ToggleBreakpointAt(static_cast<uint16_t>(b << 8 | c));
      }
      break;
    case 6:
      switch (a % 4) {
        case 0: {  // the trace switch, in the scratch folder
          std::error_code ignored;
          const std::filesystem::path saved = std::filesystem::current_path(ignored);
          std::filesystem::current_path(gScratch, ignored);
          dlg.OnTrace();
          std::filesystem::current_path(saved, ignored);
          break;
        }
        case 1:  // the code view: the wheel, the page keys, G and a place
          dlg.MouseWheel(static_cast<int8_t>(b) % 8, window);
          dlg.KeyDown((c & 1) != 0 ? SDLK_PAGEUP : SDLK_PAGEDOWN);
          dlg.GoTo(BreakpointText(c, b, a).substr(2));
          break;
        case 2:  // a watch; sometimes removed again with Delete
          dlg.AddWatch(WatchText(b));
          if (app.debugger.watches.size() > 4)
            app.debugger.watches.erase(app.debugger.watches.begin());
          break;
        default:  // a click on a line of the call stack
          if (dlg.sideCanvas) {
            desktopfuzz::PushClick(dlg.sideWindowId, SDL_BUTTON_LEFT, 20,
                                   300 + 17 + 5 + 14 * (b % 6) + 3);
            app.PumpEvents();
          }
          break;
      }
      break;
    default:  // Run, and frames as the main loop runs them (a breakpoint may stop one)
      dlg.OnRun();
      for (int i = 0; i <= a % 2 && run.frames < kMaxFramesPerInput; ++i, ++run.frames)
        app.Iterate(false);
      break;
  }
  RefreshAllLooking(app);
}

void RunStep(Run& run, const uint8_t* step) {
  Application& app = run.app;
  const uint8_t kind = step[0];
  const uint8_t a = step[1];
  const uint8_t b = step[2];
  const uint8_t c = step[3];
  switch (kind % 16) {
    case 0:  // Emulation > Pause, on or off
      Command(app, kMenuPause);
      break;
    case 1:  // the CPU toolbox's Single step, a few times
      for (int i = 0; app.dlgCPU && i <= a % 8; ++i) app.dlgCPU->OnSingleStep();
      break;
    case 2:  // the CPU toolbox's Run or Pause
      if (app.dlgCPU) (a & 1) ? app.dlgCPU->OnRun() : app.dlgCPU->OnPause();
      break;
    case 3:  // frames, with the pad, as the main loop runs them; then every toolbox looked at
      for (int i = 0; i <= a % 2 && run.frames < kMaxFramesPerInput; ++i, ++run.frames)
        app.Iterate(false);
      RefreshAllLooking(app);
      break;
    case 4:  // a click on a RAM cell (left +1, right -1, middle freezes or frees)
      desktopfuzz::PushRamPointer(app, a, b);
      desktopfuzz::PushRamClick(app, a, b, c);
      app.PumpEvents();
      break;
    case 5:  // two digits typed over a RAM cell: written and frozen
      desktopfuzz::PushRamPointer(app, a, b);
      desktopfuzz::PushRamKey(app, c);
      desktopfuzz::PushRamKey(app, static_cast<uint8_t>(c >> 4));
      app.PumpEvents();
      break;
    case 6:  // one key over whatever RAM cell is pointed at now
      desktopfuzz::PushRamKey(app, a);
      app.PumpEvents();
      break;
    case 7:  // the disassembly from the shown console's PC, wherever that points
      if (app.dlgCPU)
        LookWithoutTouching(app, app.dlgCPU->console, "CPU (disassembly)",
                            [&] { app.dlgCPU->RefreshDisassembly(); });
      break;
    case 8: {  // the audio callback on the host's console, as the audio thread calls it
      if (!app.nes.console) break;
      uint8_t samples[1024];
      AudioCallback(&app.nes.console->apu, samples, 1 + (a | b << 8) % sizeof samples);
      break;
    }
    case 9:  // Emulation > Reset
      Command(app, kMenuResetSoft);
      break;
    case 10:  // a reload behind the toolboxes' back
      ReloadKeepingToolboxes(app, run.data, run.size, run.programAt, a);
      break;
    case 11:  // Emulation > Hard reset (the host closes the toolboxes), then all six again
      Command(app, kMenuResetHard);
      OpenAllToolboxes(app);
      break;
    case 12:  // one toolbox closed or opened
      Command(app, kToolboxMenus[a % std::size(kToolboxMenus)]);
      break;
    case 13:  // every toolbox looked at
      RefreshAllLooking(app);
      break;
    case 14:  // the CPU toolbox's own buttons and keys, through its window's events
      PushCpuToolboxInput(app, a, b, c);
      app.PumpEvents();
      break;
    default:
      if (kind >= 0x8F) {
        DebuggerStep(run, (kind >> 4) - 8, a, b, c);
        break;
      }
      // instructions run by the host, as the Single step button runs them
      for (int i = 0; i <= a % 32 && app.nes.console; ++i) app.RunInstruction();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Logger::Configure(nullptr, nullptr);  // no log.txt, no console output
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("DISPLAY");  // no GTK dialog can start and wait for a user
  unsetenv("WAYLAND_DISPLAY");
  gScratch = desktopfuzz::ScratchDir("/tmp/velmora-fuzz-toolbox-XXXXXX");
  gRomPath = gScratch / "program.nes";
  std::ofstream(gScratch / "program.dbg") << kDebugFile;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kFixedBytes) return 0;
  const size_t steps = std::min<size_t>(data[6], kMaxSteps);
  const size_t programAt = kFixedBytes + kStepBytes * steps;
  if (size < programAt) return 0;
  const rawprogram::Shape shape{data[0], data[1], data[2], data[3], data[4], data[5]};
  desktopfuzz::WriteFile(gRomPath,
                         rawprogram::BuildImage(shape, data + programAt, size - programAt));

  desktopfuzz::NoWaitClock clock;
  Application app;
  if (!app.Init()) std::abort();  // the dummy drivers always start
  app.pacer.clock = &clock;
  app.romPath = gRomPath.string();              // as a drop or the Open dialog would have set it
  if (!app.LoadROM(app.romPath)) std::abort();  // built to load
  OpenAllToolboxes(app);

  Run run{app, data, size, programAt};
  for (size_t i = 0; i < steps && app.state != RunState::Quit; ++i)
    RunStep(run, data + kFixedBytes + kStepBytes * i);
  RefreshAllLooking(app);

  app.state = RunState::Quit;
  app.Shutdown();
  // Traces of this input (closed with their console) go, so none piles up across inputs.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(gScratch, ignored)) {
    if (entry.path().filename().string().rfind("trace", 0) == 0)
      std::filesystem::remove(entry.path(), ignored);
  }
  return 0;
}
