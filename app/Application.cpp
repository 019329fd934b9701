#include "app/Application.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include "app/MenuIds.h"
#include "app/platform/Dialogs.h"
#include "apu/APU.h"
#include "foundation/Logger.h"
#include "foundation/ResourcePaths.h"
#include "toolbox/DlgCPU.h"
#include "toolbox/DlgChips.h"
#include "toolbox/DlgEvents.h"
#include "toolbox/DlgMemory.h"
#include "toolbox/DlgNametable.h"
#include "toolbox/DlgOAM.h"
#include "toolbox/DlgPalette.h"
#include "toolbox/DlgPatterntable.h"
#include "toolbox/DlgProfiler.h"
#include "toolbox/DlgRAM.h"

namespace {

constexpr int kWindowX = 542;
constexpr int kWindowY = 20;
constexpr int kWindowWidth = 512;  // the picture at exactly 2x below the menu strip
constexpr int kWindowHeight = 500;

// Asks for an accelerated renderer and falls back to the software one: no single driver offers
// both flags at once, so asking for both would find none. Logs which one is in use.
SDL_Renderer* CreateMainRenderer(SDL_Window* window) {
  Logger& log = Logger::Instance();
  bool accelerated = true;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer == nullptr) {
    accelerated = false;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer == nullptr) return nullptr;
  SDL_RendererInfo info{};
  const char* name = SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "unknown";
  log.Info(accelerated ? "Renderer: %s (accelerated)" : "Renderer: %s (software fallback)", name);
  return renderer;
}

}  // namespace

Application::Application() {
  debugger.Attach(nes);
}

// Members go in reverse declaration order: the toolboxes Profiler, Events, Chips, Memory, CPU,
// RAM, Patterntable, Nametable, Palette, OAM, then the menu bar.
Application::~Application() = default;

bool Application::Init() {
  Logger& log = Logger::Instance();
  log.verbose = true;
  log.title = "Velmora";
  InstallFatalMessageBox();
  log.Info("Velmora version %d.%d", kVersionMajor, kVersionMinor);

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0) {
    log.Fatal("SDL_Init failed");
    return false;
  }
  // Game controllers are optional: without them the keyboard plays alone.
  controllers.Init();
  IMG_Init(0);  // the icon is an ICO, which needs no optional loader
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: sharp pixels
  // The toolboxes that draw into their window's surface send only what changed. Left to itself,
  // SDL would put such a surface through a renderer of its own (OpenGL, often in software) that
  // uploads and draws the whole window on every update, whatever rectangles it is given.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The toolboxes are used beside a full-screen picture: a click in one must not minimize it.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

  window = CreateMainWindow();
  if (window == nullptr) return false;
  mainWindowId = SDL_GetWindowID(window);

  renderer = CreateMainRenderer(window);
  if (renderer == nullptr) {
    log.Error("Cannot create renderer");
    return false;
  }
  canvas =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256, 240);
  if (canvas == nullptr) {
    log.Fatal("Cannot create canvas texture!");
    return false;
  }

  TTF_Init();
  // The menu bar is the program's only way to its commands besides dropping files.
  if (!menu.Init(ResourcePath(kMenuFontFile))) {
    log.Fatal("Problem loading resource (menu)");
    return false;
  }

  state = RunState::Idle;
  ClearMainWindow();
  return true;
}

SDL_Window* Application::CreateMainWindow() {
  Logger& log = Logger::Instance();
  SDL_Window* created = SDL_CreateWindow("Velmora", kWindowX, kWindowY, kWindowWidth, kWindowHeight,
                                         SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (created == nullptr) {
    log.Fatal("Cannot create main window");
    return nullptr;
  }
  // The icon is looked up in the working folder, like the log file; an installed program started
  // elsewhere finds its own.
  if (SDL_Surface* icon = IMG_Load(WorkingOrInstalled(kIconFile).c_str())) {
    SDL_SetWindowIcon(created, icon);
    SDL_FreeSurface(icon);
  } else {
    log.Error("Cannot load icon.ico");
  }
  return created;
}

bool Application::OpenAudio() {
  if (!nes.console) return false;
  SDL_AudioSpec request{};
  request.freq = 22050;
  request.format = AUDIO_U8;
  request.channels = 1;
  request.samples = 512;
  request.callback = AudioCallback;
  request.userdata = &nes.console->apu;
  // Only one device can be open; one left open (it never is after a close) would fail the open.
  if (SDL_GetAudioStatus() != SDL_AUDIO_STOPPED) SDL_CloseAudio();
  // No obtained format: SDL converts when the hardware wants another one.
  if (SDL_OpenAudio(&request, nullptr) < 0) {
    Logger::Instance().Error("SDL_OpenAudio error.");
    // SDL's own reason, so a user without a sound device learns why.
    Logger::Instance().Error("SDL: %s", SDL_GetError());
    return false;
  }
  // Sound starts at once unless the user switched it off.
  SDL_PauseAudio(menu.IsChecked(kMenuSound) ? 0 : 1);
  return true;
}

void Application::Run() {
  while (state != RunState::Quit) Iterate(true);
}

void Application::Shutdown() {
  SDL_PauseAudio(1);
  SDL_CloseAudio();
  Close();  // runs in full: the state is not Idle, so every log ends with "Emulation closed"
  if (canvas != nullptr) SDL_DestroyTexture(canvas);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  canvas = nullptr;
  renderer = nullptr;
  window = nullptr;
  mainWindowId = 0;
  controllers.Shutdown();
  IMG_Quit();
  SDL_Quit();
}
