#include <SDL.h>

#include "app/Application.h"
#include "app/GamePad.h"
#include "app/MenuIds.h"
#include "app/PresentFrame.h"
#include "foundation/Logger.h"
#include "toolbox/DlgCPU.h"
#include "toolbox/DlgNametable.h"
#include "toolbox/DlgOAM.h"
#include "toolbox/DlgPalette.h"
#include "toolbox/DlgPatterntable.h"
#include "toolbox/DlgRAM.h"

namespace {

// The events the menu bar may want: input, and window changes that close its pop-ups. It takes
// only what concerns it (a press in another window merely closes an open pop-up).
bool IsMenuEvent(uint32_t type) {
  switch (type) {
    case SDL_WINDOWEVENT:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return true;
    default:
      return false;
  }
}

}  // namespace

void Application::Iterate(bool mayWait) {
  SDL_Event event;
  const bool polling = state == RunState::Running || !mayWait;
  const bool obtained = (polling ? SDL_PollEvent(&event) : SDL_WaitEvent(&event)) == 1;
  if (obtained) Dispatch(event);

  if (state != RunState::Running) {
    // No frame comes to paint the menu over, so an opened or closed pop-up is drawn here.
    if (state != RunState::Quit && menu.NeedsRedraw()) RedrawMainWindow();
    return;
  }
  // Pending events are all handled before the next frame.
  if (obtained && polling) return;
  RunFrameStep();
}

bool Application::HandleNextEvent() {
  SDL_Event event;
  if (SDL_PollEvent(&event) != 1) return false;
  Dispatch(event);
  return true;
}

void Application::PumpEvents() {
  // SDL_PollEvent stops at the end of what was queued when it began, so events that handlers
  // push (a quit, a menu command) wait for another round.
  for (int round = 0; round < 8; ++round) {
    while (HandleNextEvent()) {
    }
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) break;
  }
  if (state != RunState::Running && state != RunState::Quit && menu.NeedsRedraw())
    RedrawMainWindow();
}

void Application::Dispatch(const SDL_Event& event) {
  if (event.type == MenuBar::CommandEventType()) {
    OnMenuCommand(event);
    return;
  }
  // A release in any window re-arms toolbox clicks, even one the menu bar takes for itself.
  if (event.type == SDL_MOUSEBUTTONUP) clickArmed = true;
  // The menu bar sees the main window's events first; what it consumes goes no further.
  if (mainWindowId != 0 && IsMenuEvent(event.type) && menu.HandleEvent(event, mainWindowId)) return;

  switch (event.type) {
    case SDL_QUIT:
      state = RunState::Quit;
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(event);
      break;
    case SDL_KEYDOWN:
      OnKeyDown(event);
      break;
    case SDL_KEYUP:
      if (event.key.windowID == mainWindowId && event.key.keysym.sym == SDLK_SPACE)
        frameLimiter = true;
      break;
    case SDL_MOUSEMOTION:
      OnMouseMotion(event);
      break;
    case SDL_MOUSEBUTTONDOWN:
      OnMouseButtonDown(event);
      break;
    case SDL_MOUSEBUTTONUP:
      OnMouseButtonUp(event);
      break;
    case SDL_MOUSEWHEEL:
      OnMouseWheel(event);
      break;
    case SDL_DROPFILE:
      OnDropFile(event);
      break;
    case SDL_DROPTEXT:
      SDL_free(event.drop.file);
      break;  // dropped text is SDL's copy too
    case SDL_CONTROLLERDEVICEADDED:
      controllers.OnDeviceAdded(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      controllers.OnDeviceRemoved(event.cdevice.which);
      break;
    // The renderer lost its textures (a device reset): make the canvas again and carry on.
    case SDL_RENDER_DEVICE_RESET:
      RecreateCanvas();
      break;
    default:
      break;
  }
}

uint8_t Application::KeyboardPadByte() const {
  // Typing into a toolbox (a hex digit A, the arrow keys) must not press the game's buttons.
  if (keyboardWindowId != 0 && keyboardWindowId != mainWindowId) return 0;
  return GamePadByte(SDL_GetKeyboardState(nullptr));
}

void Application::RunFrameStep() {
  if (!nes.console) return;
  // The keyboard and player one's game controller play together; player two has a controller
  // only.
  nes.console->memory.controller = KeyboardPadByte() | controllers.PadByte(1);
  nes.console->memory.controller2 = controllers.PadByte(2);
  if (!nes.RunFrame()) {
    Close();  // the CPU jammed; the scheduler has said so
    return;
  }
  // A frame stopped midway keeps its half-drawn picture for the rest of the frame: showing it
  // would refill the buffer.
  if (StoppedByDebugger()) return;
  ShowFrame();

  // The CPU toolbox is refreshed only after input events.
  if (refreshDue) {
    refreshDue = false;
    RefreshViewToolboxes();
  }

  // While Space is held nothing waits and the toolboxes stand still.
  if (frameLimiter) {
    pacer.WaitForNextFrame(FramePacer::PeriodFor(nes.header.pal == 1));
    refreshDue = true;
  }
}

bool Application::StoppedByDebugger() {
  if (debugger.stop.reason == DebugStop::kNone) return false;
  state = RunState::Paused;
  ApplyAudioPause();
  Logger::Instance().Info("%s", debugger.StopText(*nes.console).c_str());
  // A stop is always explained: the CPU toolbox opens, or comes to the front, to show it.
  if (!dlgCPU) {
    OpenToolbox(kMenuCPU);
  } else if (dlgCPU->window != nullptr) {
    SDL_RaiseWindow(dlgCPU->window);
  }
  refreshDue = true;
  RefreshToolboxes();
  return true;
}

bool Application::RunUntilStopped(int maxFrames) {
  if (!nes.console) return false;
  for (int frames = 0; frames < maxFrames;) {
    if (!nes.RunFrame()) {
      Close();
      return false;
    }
    if (StoppedByDebugger()) return true;
    if (!nes.frame.inProgress) ++frames;
  }
  ShowFrame();
  return true;
}
