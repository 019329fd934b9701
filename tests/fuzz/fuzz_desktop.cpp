// The desktop program's event handling, fed random SDL events on SDL's dummy drivers: dropped
// files with odd paths (empty, very long, not UTF-8, a directory, a named pipe, missing, real
// ROMs, the input's own bytes as a ROM file), menu commands in and out of range, keys, mouse and
// window events aimed at every window (main, each open toolbox, none, unknown), the pointer,
// clicks and typed digits aimed at the RAM toolbox's cells, and frames in between, in every run
// state.
//
// Every input starts a fresh Application (Init) and ends it as main does (Shutdown). The input is
// a list of actions; each takes its first byte as the kind and reads its arguments from the bytes
// that follow (zero once the input is used up).
#include <SDL.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "foundation/Logger.h"
#include "tests/fuzz/DesktopFuzz.h"
#include "tests/support/INesFile.h"
#include "toolbox/DlgCPU.h"
#include "toolbox/DlgNametable.h"
#include "toolbox/DlgOAM.h"
#include "toolbox/DlgPalette.h"
#include "toolbox/DlgPatterntable.h"
#include "toolbox/DlgProfiler.h"
#include "toolbox/DlgRAM.h"

namespace {

using desktopfuzz::Input;
using desktopfuzz::WriteFile;

std::vector<std::string> gPaths;  // what a drop may carry
std::string gInputRom;            // this input's own bytes as a file, for the drops of action 8
constexpr int kMaxFramesPerInput = 6;

// A small NROM game: a loop at $C000 with NMI on and rendering on, so frames draw something.
std::vector<uint8_t> GameRom(bool pal, bool jam) {
  std::vector<uint8_t> prg = inesfile::Prg(1, 0, 0xC00E, 0xC000, 0xC00E);
  inesfile::Poke(prg, 0,
                 {0xA9, 0x80, 0x8D, 0x00, 0x20,                               // LDA #$80 STA $2000
                  0xA9, 0x1E, 0x8D, 0x01, 0x20,                               // LDA #$1E STA $2001
                  static_cast<uint8_t>(jam ? 0x02 : 0xEA), 0x4C, 0x0A, 0xC0,  // JMP $C00A
                  0x40});                                                     // RTI at $C00E
  std::vector<uint8_t> chr(8192);
  for (size_t i = 0; i < chr.size(); ++i) chr[i] = static_cast<uint8_t>(i * 7);
  inesfile::Image image(1, 1);
  image.bytes[9] = pal ? 1 : 0;
  return image.Append(prg).Append(chr).bytes;
}

// The About window runs its own modal loop until its close button is pressed: as soon as it
// shows, this presses it (the loop then ends and the run goes on).
int CloseAboutWindow(void*, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_SHOWN) return 0;
  SDL_Window* window = SDL_GetWindowFromID(event->window.windowID);
  const char* title = window != nullptr ? SDL_GetWindowTitle(window) : "";
  if (std::strcmp(title, "Velmora: About") != 0) return 0;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = event->window.windowID;
  SDL_PushEvent(&close);
  return 0;
}

// A window to aim an event at: none, the main window, an open toolbox's, or any number.
uint32_t PickWindow(const Application& app, uint8_t choice) {
  const uint32_t toolboxes[] = {
      app.dlgCPU ? app.dlgCPU->sdlWindowId : 0u,
      app.dlgRAM ? app.dlgRAM->sdlWindowId : 0u,
      app.dlgOAM ? app.dlgOAM->sdlWindowId : 0u,
      app.dlgPalette ? app.dlgPalette->sdlWindowId : 0u,
      app.dlgNametable ? app.dlgNametable->sdlWindowId : 0u,
      app.dlgPatterntable ? app.dlgPatterntable->sdlWindowId : 0u,
      app.dlgProfiler ? app.dlgProfiler->sdlWindowId : 0u,
  };
  switch (choice % 4) {
    case 0:
    case 1:
      return app.MainWindowID();
    case 2:
      return toolboxes[(choice >> 2) % std::size(toolboxes)];
    default:
      return choice >> 2;  // 0 (no window) and IDs that may or may not exist
  }
}

SDL_Keycode PickKey(uint8_t choice) {
  static const SDL_Keycode keys[] = {
      SDLK_ESCAPE, SDLK_SPACE, SDLK_RETURN, SDLK_TAB,  SDLK_BACKSPACE, SDLK_DELETE, SDLK_LEFT,
      SDLK_RIGHT,  SDLK_UP,    SDLK_DOWN,   SDLK_x,    SDLK_z,         SDLK_a,      SDLK_s,
      SDLK_o,      SDLK_q,     SDLK_0,      SDLK_9,    SDLK_f,         SDLK_F1,     SDLK_PAGEUP,
      SDLK_HOME,   SDLK_END,   SDLK_LCTRL,  SDLK_KP_0, SDLK_F10,
  };
  if (choice < 2 * std::size(keys)) return keys[choice % std::size(keys)];
  return static_cast<SDL_Keycode>(choice);
}

void PushDrop(Input& in, const Application& app) {
  SDL_Event event{};
  event.type = (in.Byte() & 7) == 0 ? SDL_DROPTEXT : SDL_DROPFILE;
  event.drop.file = SDL_strdup(gPaths[in.Byte() % gPaths.size()].c_str());
  event.drop.timestamp = in.Byte();  // equal timestamps: files dropped together
  event.drop.windowID = PickWindow(app, in.Byte());
  SDL_PushEvent(&event);
}

// The input itself dropped as a ROM: a header at its start loads whatever follows as a game.
void PushInputDrop(Input& in, const Application& app) {
  SDL_Event event{};
  event.type = SDL_DROPFILE;
  event.drop.file = SDL_strdup(gInputRom.c_str());
  event.drop.timestamp = in.Byte();
  event.drop.windowID = PickWindow(app, in.Byte());
  SDL_PushEvent(&event);
}

// The pointer over a cell of the RAM toolbox, then a click or a typed digit there.
void PushRamAction(Input& in, const Application& app) {
  const uint8_t column = in.Byte();
  const uint8_t row = in.Byte();
  const uint8_t what = in.Byte();
  desktopfuzz::PushRamPointer(app, column, row);
  if (what & 1) {
    desktopfuzz::PushRamClick(app, column, row, static_cast<uint8_t>(what >> 1));
  } else {
    desktopfuzz::PushRamKey(app, in.Byte());
  }
}

void PushKey(Input& in, const Application& app) {
  SDL_Event event{};
  const uint8_t kind = in.Byte();
  event.type = (kind & 1) ? SDL_KEYUP : SDL_KEYDOWN;
  event.key.windowID = PickWindow(app, in.Byte());
  event.key.keysym.sym = PickKey(in.Byte());
  event.key.keysym.mod = (kind & 2) ? KMOD_LCTRL : KMOD_NONE;
  event.key.state = (kind & 1) ? SDL_RELEASED : SDL_PRESSED;
  event.key.repeat = (kind >> 2) & 1;
  SDL_PushEvent(&event);
}

void PushMouse(Input& in, const Application& app) {
  SDL_Event event{};
  const uint8_t kind = in.Byte() % 3;
  const uint32_t window = PickWindow(app, in.Byte());
  // Mostly inside the windows (the menu strip, toolbox cells), sometimes far outside.
  const uint8_t far = in.Byte();
  const int x = far == 0xFF ? static_cast<int16_t>(in.Word()) : in.Word() % 600;
  const int y = far == 0xFF ? static_cast<int16_t>(in.Word()) : in.Word() % 560;
  if (kind == 0) {
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window;
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.type = kind == 1 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window;
    event.button.button = static_cast<uint8_t>(1 + in.Byte() % 5);
    event.button.state = kind == 1 ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
  }
  SDL_PushEvent(&event);
}

void PushWindowEvent(Input& in, const Application& app) {
  static const uint8_t kinds[] = {SDL_WINDOWEVENT_CLOSE,      SDL_WINDOWEVENT_EXPOSED,
                                  SDL_WINDOWEVENT_RESIZED,    SDL_WINDOWEVENT_SIZE_CHANGED,
                                  SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
                                  SDL_WINDOWEVENT_HIDDEN,     SDL_WINDOWEVENT_SHOWN,
                                  SDL_WINDOWEVENT_MINIMIZED,  SDL_WINDOWEVENT_LEAVE};
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = kinds[in.Byte() % std::size(kinds)];
  event.window.windowID = PickWindow(app, in.Byte());
  event.window.data1 = static_cast<int16_t>(in.Word());
  event.window.data2 = static_cast<int16_t>(in.Word());
  SDL_PushEvent(&event);
}

void PushCommand(Input& in, const Application& app) {
  const uint8_t choice = in.Byte();
  // Mostly the menu's own identifiers (and their neighbours), sometimes any number at all.
  const int identifier =
      choice < 0xF0 ? kMenuOpen - 2 + choice % 20 : static_cast<int>(in.Word() | in.Word() << 16);
  MenuBar::PushCommand(identifier, PickWindow(app, in.Byte()));
}

void PushOther(Input& in) {
  static const uint32_t types[] = {SDL_QUIT,      SDL_RENDER_DEVICE_RESET, SDL_RENDER_TARGETS_RESET,
                                   SDL_DROPBEGIN, SDL_DROPCOMPLETE,        SDL_TEXTINPUT,
                                   SDL_USEREVENT};
  SDL_Event event{};
  event.type = types[in.Byte() % std::size(types)];
  if (event.type == SDL_USEREVENT) event.user.code = in.Byte();
  SDL_PushEvent(&event);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Logger::Configure(nullptr, nullptr);  // no log.txt, no console output
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Without a display GTK does not start, so File > Open logs its error and returns at once
  // instead of waiting for a user in a file chooser.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");

  const std::filesystem::path dir = desktopfuzz::ScratchDir("/tmp/velmora-fuzz-desktop-XXXXXX");
  gInputRom = (dir / "input.nes").string();
  WriteFile(dir / "game.nes", GameRom(false, false));
  WriteFile(dir / "PAL.NES", GameRom(true, false));
  WriteFile(dir / "jam.nes", GameRom(false, true));
  WriteFile(dir / "short.nes", {'N', 'E', 'S', 0x1A, 2, 1});
  WriteFile(dir / "bad.nes", {'N', 'O', 'P', 'E'});
  WriteFile(dir / "game.txt", GameRom(false, false));
  std::filesystem::create_directory(dir / "folder.nes");
  if (mkfifo((dir / "pipe.nes").c_str(), 0600) != 0) std::abort();

  gPaths = {
      (dir / "game.nes").string(),
      (dir / "PAL.NES").string(),
      (dir / "jam.nes").string(),
      (dir / "short.nes").string(),
      (dir / "bad.nes").string(),
      (dir / "game.txt").string(),
      (dir / "folder.nes").string(),
      (dir / "pipe.nes").string(),
      (dir / "missing.nes").string(),
      "",
      ".nes",
      "/",
      std::string(5000, 'a') + ".nes",
      (dir / std::string(300, 'b')).string() + ".nes",
      std::string("\xff\xfe\x80 invalid \xc3\x28.nes"),
      (dir / "game.nes").string() + "\n" + (dir / "PAL.NES").string(),
  };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFile(gInputRom, {data, data + size});
  Input in(data, size);
  desktopfuzz::NoWaitClock clock;
  Application app;
  if (!app.Init()) std::abort();  // the dummy drivers always start
  app.pacer.clock = &clock;
  SDL_AddEventWatch(CloseAboutWindow, nullptr);

  int frames = 0;
  while (in.More() && app.state != RunState::Quit) {
    switch (in.Byte() % 10) {
      case 0:
        PushDrop(in, app);
        break;
      case 1:
        PushCommand(in, app);
        break;
      case 2:
      case 3:
        PushKey(in, app);
        break;
      case 4:
        PushMouse(in, app);
        break;
      case 5:
        PushWindowEvent(in, app);
        break;
      case 6:
        PushOther(in);
        break;
      case 8:
        PushInputDrop(in, app);
        break;
      case 9:
        PushRamAction(in, app);
        break;
      default:
        // A frame, when a game runs (or the event it waited behind).
        if (frames < kMaxFramesPerInput) {
          ++frames;
          app.Iterate(false);
        }
        break;
    }
    // Everything pushed so far is handled before the next action, as the main loop would.
    app.PumpEvents();
  }

  SDL_DelEventWatch(CloseAboutWindow, nullptr);
  app.state = RunState::Quit;
  app.Shutdown();
  return 0;
}
