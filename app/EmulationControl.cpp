#include <SDL.h>

#include <cctype>
#include <memory>
#include <optional>
#include <type_traits>

#include "app/Application.h"
#include "app/MenuIds.h"
#include "app/platform/Dialogs.h"
#include "foundation/Logger.h"
#include "foundation/StringUtils.h"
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

// Every toolbox slot with its menu item, in the order closing, re-creating and routing visit them.
template <class Visit>
void VisitToolboxSlots(Application& app, Visit visit) {
  visit(app.dlgNametable, kMenuNametable);
  visit(app.dlgPatterntable, kMenuPatterntable);
  visit(app.dlgOAM, kMenuOAM);
  visit(app.dlgPalette, kMenuPalette);
  visit(app.dlgRAM, kMenuRAM);
  visit(app.dlgCPU, kMenuCPU);
  visit(app.dlgMemory, kMenuMemory);
  visit(app.dlgChips, kMenuChips);
  visit(app.dlgEvents, kMenuEvents);
  visit(app.dlgProfiler, kMenuProfiler);
}

// A fresh toolbox of the slot's kind: the CPU toolbox and the Profiler take the host, the
// debugger's views of the console the console and the host, the others the console.
template <class Toolbox>
std::shared_ptr<Toolbox> MakeToolbox(Application& app) {
  if constexpr (std::is_same_v<Toolbox, DlgCPU> || std::is_same_v<Toolbox, DlgProfiler>) {
    return std::make_shared<Toolbox>(app);
  } else if constexpr (std::is_constructible_v<Toolbox, std::shared_ptr<CPU_interpreter>,
                                               ToolboxHost&>) {
    return std::make_shared<Toolbox>(app.nes.console, app);
  } else {
    return std::make_shared<Toolbox>(app.nes.console);
  }
}

// An event belongs to an open toolbox when their window IDs match; 0 is no window at all.
// A toolbox with more than one window says which are its own.
template <class Toolbox>
bool IsFor(const std::shared_ptr<Toolbox>& toolbox, uint32_t windowID) {
  if (!toolbox) return false;
  if constexpr (requires { toolbox->OwnsWindow(windowID); }) {
    return toolbox->OwnsWindow(windowID);
  } else {
    return toolbox->sdlWindowId != 0 && toolbox->sdlWindowId == windowID;
  }
}

// The pointer moved over a window (inside) or left it: the views that name what lies under the
// pointer in their titles follow it there.
void TrackPointer(Application& app, uint32_t windowID, bool inside, int x, int y) {
  VisitToolboxSlots(app, [&](auto& slot, int) {
    using Toolbox = typename std::remove_reference_t<decltype(slot)>::element_type;
    if constexpr (std::is_base_of_v<SurfaceToolbox, Toolbox>) {
      if (!IsFor(slot, windowID)) return;
      slot->TrackPointer(inside, x, y);
      UpdateHoverTitle(*slot);
    }
  });
}

std::string LowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool Application::LoadROM(std::string path) {
  if (state != RunState::Idle) Close();
  const std::shared_ptr<CPU_interpreter> previous = nes.console;
  if (!nes.LoadROM(path)) {
    // A load can fail after it has replaced the console: the open toolboxes move to the new one
    // rather than edit or show a console the host no longer runs.
    if (nes.console != previous) ReplaceToolboxes();
    Logger::Instance().Error("File %s opening problem.", FileBaseName(path).c_str());
    return false;
  }
  OpenAudio();  // without sound the game still runs

  menu.EnableMenuItem(kMenuClose, true);
  menu.CheckMenuItem(kMenuPause, false);
  menu.EnableMenuItem(kMenuPause, true);
  menu.EnableMenuItem(kMenuResetSoft, true);
  menu.EnableMenuItem(kMenuResetHard, true);

  debugger.RomLoaded(path);
  ReplaceToolboxes();
  ClearMainWindow();
  state = RunState::Running;
  return true;
}

void Application::Close() {
  if (state == RunState::Idle) return;
  state = RunState::Idle;
  CloseToolboxes();

  menu.EnableMenuItem(kMenuClose, false);
  menu.CheckMenuItem(kMenuPause, false);
  menu.EnableMenuItem(kMenuPause, false);
  menu.EnableMenuItem(kMenuResetSoft, false);
  menu.EnableMenuItem(kMenuResetHard, false);

  SDL_PauseAudio(1);
  SDL_CloseAudio();
  ClearMainWindow();
  Logger::Instance().Info("Emulation closed");
}

void Application::CloseToolboxes() {
  VisitToolboxSlots(*this, [this](auto& slot, int identifier) {
    if (!slot) return;
    slot.reset();
    menu.CheckMenuItem(identifier, false);
  });
  SyncCallTracking();
}

void Application::SyncCallTracking() {
  debugger.TrackCalls(dlgCPU != nullptr);
  // Recording costs nothing while the window that shows it is closed.
  debugger.RecordEvents(dlgEvents != nullptr);
  debugger.Profile(dlgProfiler != nullptr);
}

void Application::OpenToolbox(int identifier) {
  if (!menu.IsChecked(identifier)) ToggleToolbox(identifier);
}

// Only toolboxes opened while no game ran are still here; they move to the new console. The old
// toolbox goes only once its replacement exists.
void Application::ReplaceToolboxes() {
  VisitToolboxSlots(*this, [this](auto& slot, int) {
    using Toolbox = typename std::remove_reference_t<decltype(slot)>::element_type;
    if (slot) slot = MakeToolbox<Toolbox>(*this);
  });
  SyncCallTracking();
}

void Application::ToggleToolbox(int identifier) {
  VisitToolboxSlots(*this, [this, identifier](auto& slot, int slotIdentifier) {
    if (slotIdentifier != identifier) return;
    using Toolbox = typename std::remove_reference_t<decltype(slot)>::element_type;
    if (!menu.CheckMenuItem(identifier, false)) {
      menu.CheckMenuItem(identifier, true);
      slot = MakeToolbox<Toolbox>(*this);
      // Opened over a paused game (a stop), the CPU toolbox shows where it stands at once.
      if constexpr (std::is_same_v<Toolbox, DlgCPU>) {
        if (state == RunState::Paused) slot->Refresh();
      }
    } else {
      slot.reset();
    }
  });
  SyncCallTracking();
}

void Application::ApplyAudioPause() {
  const bool play = state == RunState::Running && menu.IsChecked(kMenuSound);
  SDL_PauseAudio(play ? 0 : 1);
}

void Application::PauseSound() {
  SDL_PauseAudio(1);
}

void Application::ResumeSound() {
  ApplyAudioPause();
}

void Application::OnMenuCommand(const SDL_Event& event) {
  const int identifier = event.user.code;
  if (identifier < kMenuOpen || identifier > kMenuLast) return;
  // A greyed item cannot be chosen, whichever way its command arrives (a click, a shortcut).
  if (!menu.IsEnabled(identifier)) return;
  Logger& log = Logger::Instance();

  switch (identifier) {
    case kMenuOpen:
      if (const auto chosen = ShowOpenFileDialog(window)) {
        romPath = *chosen;  // kept even when the load fails
        LoadROM(romPath);
      }
      break;
    case kMenuClose:
      Close();
      break;
    case kMenuResetSoft:
      if (nes.console) {
        nes.Reset();
        debugger.ConsoleReset();
      }
      break;
    case kMenuExit:
      Close();
      state = RunState::Quit;
      break;
    case kMenuAbout:
      RunAboutWindow(window);
      break;
    case kMenuResetHard:
      LoadROM(romPath);
      break;
    case kMenuPause:
      if (!menu.CheckMenuItem(kMenuPause, false)) {
        if (state == RunState::Running) {
          menu.CheckMenuItem(kMenuPause, true);
          state = RunState::Paused;
          SDL_PauseAudio(1);
          log.Info("Emulation paused");
        }
      } else if (state == RunState::Paused) {
        state = RunState::Running;
        ApplyAudioPause();
        log.Info("Emulation resumed");
      }
      break;
    case kMenuSound:
      if (!menu.CheckMenuItem(kMenuSound, false)) {
        menu.CheckMenuItem(kMenuSound, true);
        ApplyAudioPause();
        log.Info("Sound: enabled");
      } else {
        ApplyAudioPause();
        log.Info("Sound: disabled");
      }
      break;
    case kMenuFullScreen:
      SetFullScreen(!IsFullScreen());
      break;
    case kMenuKeepAspect:
      // Not kept anywhere: the next start shows the stretched picture again.
      menu.CheckMenuItem(kMenuKeepAspect, !menu.IsChecked(kMenuKeepAspect));
      log.Info(menu.IsChecked(kMenuKeepAspect) ? "Keep aspect ratio: on"
                                               : "Keep aspect ratio: off");
      RedrawMainWindow();
      break;
    default:
      ToggleToolbox(identifier);
      break;
  }
}

void Application::OnDropFile(const SDL_Event& event) {
  // SDL's copy of the path is released whatever becomes of the event.
  std::string path = event.drop.file != nullptr ? event.drop.file : "";
  SDL_free(event.drop.file);

  if (lastDropTimestamp && *lastDropTimestamp == event.drop.timestamp) return;
  lastDropTimestamp = event.drop.timestamp;
  Logger::Instance().Info("File dropped on window.");

  if (LowerAscii(FileExtension(path)) == "nes") {
    romPath = path;
    LoadROM(path);
  } else {
    Logger::Instance().Error("Not a .nes file");
  }
}

void Application::OnWindowEvent(const SDL_Event& event) {
  const uint32_t windowID = event.window.windowID;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_RESIZED:
      // A running game paints its next frame over the black.
      ClearMainWindow();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // Uncovered after a dialog: repaint the menu bar and what was shown under it.
      if (windowID == mainWindowId && state != RunState::Running) RedrawMainWindow();
      RepaintToolbox(windowID);
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      RepaintToolbox(windowID);
      break;
    case SDL_WINDOWEVENT_LEAVE:
      TrackPointer(*this, windowID, false, 0, 0);
      if (IsFor(dlgRAM, windowID)) dlgRAM->PointerLeftGrid();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      keyboardWindowId = windowID;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (keyboardWindowId == windowID) keyboardWindowId = 0;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      if (windowID == mainWindowId) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        break;
      }
      VisitToolboxSlots(*this, [this, windowID](auto& slot, int identifier) {
        if (!IsFor(slot, windowID)) return;
        slot.reset();
        menu.CheckMenuItem(identifier, false);
      });
      SyncCallTracking();
      break;
    default:
      break;
  }
}

// The display lost the window's pixels (uncovered, shown, restored, resized): whatever the run
// state, the toolbox draws what it showed, without advancing its own state.
void Application::RepaintToolbox(uint32_t windowID) {
  VisitToolboxSlots(*this, [windowID](auto& slot, int) {
    using Toolbox = typename std::remove_reference_t<decltype(slot)>::element_type;
    if (!IsFor(slot, windowID)) return;
    if constexpr (std::is_base_of_v<SurfaceToolbox, Toolbox>) {
      RepaintView(*slot);
    } else {
      slot->Repaint();
    }
  });
}

void Application::OnKeyDown(const SDL_Event& event) {
  const uint32_t windowID = event.key.windowID;
  const SDL_Keycode key = event.key.keysym.sym;
  if (IsFor(dlgRAM, windowID)) dlgRAM->KeyDown(key);
  if (IsFor(dlgCPU, windowID)) dlgCPU->KeyDown(key, windowID);
  if (IsFor(dlgMemory, windowID)) dlgMemory->KeyDown(key);
  if (IsFor(dlgChips, windowID)) dlgChips->KeyDown(key);
  if (windowID != 0 && windowID == mainWindowId) {
    if (key == SDLK_ESCAPE) {
      // One level a press, as with menus: full screen first, then the game, then the program.
      if (IsFullScreen()) {
        SetFullScreen(false);
      } else if (state == RunState::Running || state == RunState::Paused) {
        Close();
      } else if (state == RunState::Idle) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      }
    } else if (key == SDLK_SPACE) {
      frameLimiter = false;  // fast forward until Space is released
    }
  }
  RefreshToolboxes();
}

void Application::OnMouseMotion(const SDL_Event& event) {
  const auto& motion = event.motion;
  // Outside the grid the last real cell stays pointed: typed digits go there.
  int column = 0;
  int row = 0;
  if (IsFor(dlgRAM, motion.windowID)) {
    if (DlgRAM::CellAt(motion.x, motion.y, column, row)) {
      dlgRAM->SetPointedCell(column, row);
      dlgRAM->Draw();  // the frame follows the pointer at once; only changed places are sent
    } else {
      dlgRAM->PointerLeftGrid();
    }
  }
  if (IsFor(dlgCPU, motion.windowID)) dlgCPU->MouseMotion(motion.x, motion.y, motion.windowID);
  if (IsFor(dlgMemory, motion.windowID)) dlgMemory->MouseMotion(motion.x, motion.y);
  TrackPointer(*this, motion.windowID, true, motion.x, motion.y);
  RefreshToolboxes();
}

void Application::OnMouseButtonDown(const SDL_Event& event) {
  if (!clickArmed) return;  // one press at a time until a release
  const auto& button = event.button;
  if (IsFor(dlgRAM, button.windowID)) {
    // A press outside the grid (a grabbed pointer, a resized window) is no cell at all.
    int column = 0;
    int row = 0;
    if (dlgRAM->console && DlgRAM::CellAt(button.x, button.y, column, row))
      dlgRAM->Click(button.button, dlgRAM->AddressOf(column, row));
    clickArmed = false;
  }
  if (IsFor(dlgCPU, button.windowID)) {
    dlgCPU->MouseButton(button.x, button.y, button.button, false, button.windowID);
    clickArmed = false;
  }
  if (IsFor(dlgMemory, button.windowID)) {
    dlgMemory->MouseButton(button.x, button.y, button.button);
    clickArmed = false;
  }
  if (IsFor(dlgEvents, button.windowID)) {
    clickArmed = false;
    const std::optional<uint16_t> pc = button.button == SDL_BUTTON_LEFT
                                           ? dlgEvents->Click(button.x, button.y)
                                           : std::nullopt;
    if (pc) {
      // The mark's instruction in the CPU toolbox's code view, the toolbox opened if need be.
      OpenToolbox(kMenuCPU);
      if (dlgCPU) dlgCPU->ShowCode(*pc);
    }
    dlgEvents->Refresh();  // a toggle shows at once, paused or not
  }
  if (IsFor(dlgProfiler, button.windowID)) {
    dlgProfiler->MouseButton(button.x, button.y, button.button);
    clickArmed = false;
  }
  RefreshToolboxes();
}

void Application::OnMouseButtonUp(const SDL_Event& event) {
  clickArmed = true;  // a release in any window
  const auto& button = event.button;
  if (IsFor(dlgCPU, button.windowID)) {
    dlgCPU->MouseButton(button.x, button.y, button.button, true, button.windowID);
  }
  RefreshToolboxes();
}

void Application::OnMouseWheel(const SDL_Event& event) {
  int notches = event.wheel.y;
  if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
  // Away from the user (positive) goes back towards $0000.
  if (IsFor(dlgRAM, event.wheel.windowID)) dlgRAM->Scroll(-notches * DlgRAM::kWheelRows);
  if (IsFor(dlgMemory, event.wheel.windowID)) dlgMemory->Scroll(-notches * DlgMemory::kWheelRows);
  if (IsFor(dlgChips, event.wheel.windowID)) dlgChips->Scroll(-notches * DlgChips::kWheelLines);
  if (IsFor(dlgCPU, event.wheel.windowID)) dlgCPU->MouseWheel(notches, event.wheel.windowID);
  if (IsFor(dlgProfiler, event.wheel.windowID)) dlgProfiler->MouseWheel(notches);
}

void Application::RefreshToolboxes() {
  if (!refreshDue && state != RunState::Paused) return;
  refreshDue = false;
  RefreshViewToolboxes();
  if (dlgCPU) dlgCPU->Refresh();
}

void Application::RefreshViewToolboxes() {
  if (dlgNametable) dlgNametable->Refresh();
  if (dlgOAM) dlgOAM->Refresh();
  if (dlgPalette) dlgPalette->Refresh();
  if (dlgPatterntable) dlgPatterntable->Refresh();
  if (dlgRAM) dlgRAM->Refresh();
  if (dlgMemory) dlgMemory->Refresh();
  if (dlgChips) dlgChips->Refresh();
  if (dlgEvents) dlgEvents->Refresh();
  if (dlgProfiler) dlgProfiler->Refresh();
}
