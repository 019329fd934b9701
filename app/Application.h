#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/FramePacer.h"
#include "app/GamePadControllers.h"
#include "app/RunState.h"
#include "app/platform/MenuBar.h"
#include "console/NES.h"
#include "debug/Debugger.h"
#include "foundation/Version.h"
#include "toolbox/ToolboxHost.h"

class DlgOAM;
class DlgPalette;
class DlgNametable;
class DlgPatterntable;
class DlgRAM;
class DlgCPU;
class DlgMemory;
class DlgChips;
class DlgEvents;
class DlgProfiler;

// The host: main window, renderer and canvas, run state, toolboxes and the emulated console.
// One instance, on main's stack.
class Application final : public ToolboxHost {
 public:
  Application();
  ~Application();  // releases the toolboxes: Profiler, Events, Chips, Memory, CPU, RAM,
                   // Patterntable, Nametable, Palette, OAM
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Application.cpp: start-up, the main loop and shutdown.
  bool Init();
  void Run();
  SDL_Window* CreateMainWindow();
  bool OpenAudio();
  // Everything main does after the loop: audio closed, game closed, SDL objects destroyed, SDL
  // shut down.
  void Shutdown();

  // MainLoop.cpp: one pass of the loop, split so tests can drive it without real time.
  // Takes one event (waiting for it when mayWait and no game runs) and dispatches it; with the
  // queue empty and a game running, runs one frame instead.
  void Iterate(bool mayWait);
  // Takes and dispatches one event without waiting; false when the queue was empty.
  bool HandleNextEvent();
  // Handles every pending event without running a frame.
  void PumpEvents();
  void Dispatch(const SDL_Event& event);
  // Game pad, one emulated frame, presentation, toolbox refresh and pacing.
  void RunFrameStep();
  // The canvas from the PPU's frame buffer, then the window: picture below the menu strip.
  void ShowFrame();

  // EmulationControl.cpp
  bool LoadROM(std::string path);
  void Close();
  void OnMenuCommand(const SDL_Event& event);
  void OnDropFile(const SDL_Event& event);
  void OnWindowEvent(const SDL_Event& event);
  void OnKeyDown(const SDL_Event& event);
  void OnMouseMotion(const SDL_Event& event);
  void OnMouseButtonDown(const SDL_Event& event);
  void OnMouseButtonUp(const SDL_Event& event);
  void OnMouseWheel(const SDL_Event& event);
  // Draws the toolbox of a window again as it last showed it, after the display lost its pixels.
  void RepaintToolbox(uint32_t windowID);
  // The game pad byte of the keyboard: the pad keys count only while no toolbox window has the
  // keyboard focus.
  uint8_t KeyboardPadByte() const;
  void RefreshToolboxes();
  // The open PPU, RAM, Memory, Chips, Events and Profiler toolboxes, in refresh order; the CPU
  // toolbox is not among them.
  void RefreshViewToolboxes();
  // The audio device plays only while a game runs and the Sound item is checked; every path that
  // changes either (pause, resume, load, the Sound item, the CPU toolbox's buttons) ends here.
  void ApplyAudioPause();

  // EmulationControl.cpp: what the CPU and RAM toolboxes reach of the host.
  RunState GetRunState() const override { return state; }
  void SetRunState(RunState newState) override { state = newState; }
  void PauseSound() override;
  void ResumeSound() override;
  std::shared_ptr<CPU_interpreter> CurrentConsole() const override { return nes.console; }
  bool RunInstruction() override { return nes.RunInstruction(); }
  NES* Machine() override { return &nes; }
  Debugger* GetDebugger() override { return &debugger; }
  bool RunUntilStopped(int maxFrames) override;
  // MainLoop.cpp: after a frame run that the debugger ended early (a breakpoint, a finished
  // step): paused, sound off, the reason in the log and every toolbox refreshed.
  bool StoppedByDebugger();
  // Opens the toolbox of a Debug menu item unless it is open already (and checks the item).
  void OpenToolbox(int identifier);

  // MainWindow.cpp: drawing the main window outside the frame path.
  // Black picture area, the menu bar over it, presented; the canvas is no longer on show.
  void ClearMainWindow();
  // Repaints what the window shows (black or the last picture) with the menu bar over it.
  void RedrawMainWindow();
  // Where the picture goes: in a window the client area below the menu strip (letterboxed there
  // while Keep aspect ratio is checked); in full screen the whole screen letterboxed, the menu bar
  // drawn over it when it shows.
  SDL_Rect PictureRect() const;
  // A new canvas texture after the renderer lost its textures; false (logged) when impossible.
  bool RecreateCanvas();
  uint32_t MainWindowID() const { return mainWindowId; }

  // FullScreen.cpp: the main window over the whole desktop at the desktop's own resolution.
  bool IsFullScreen() const;
  // Enters or leaves full screen (no change of display mode), then checks or clears the menu item,
  // hides the menu bar until the pointer reaches the top edge (or shows it again), logs the change
  // and redraws. Leaving gives the window back its size from before.
  void SetFullScreen(bool on);

  RunState state = RunState::Idle;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* canvas = nullptr;  // 256x240 ARGB8888 streaming texture: the last picture
  MenuBar menu;                   // our menu bar in the top strip of the main window
  std::shared_ptr<DlgOAM> dlgOAM;
  std::shared_ptr<DlgPalette> dlgPalette;
  std::shared_ptr<DlgNametable> dlgNametable;
  std::shared_ptr<DlgPatterntable> dlgPatterntable;
  std::shared_ptr<DlgRAM> dlgRAM;
  std::shared_ptr<DlgCPU> dlgCPU;
  std::shared_ptr<DlgMemory> dlgMemory;
  std::shared_ptr<DlgChips> dlgChips;
  std::shared_ptr<DlgEvents> dlgEvents;
  std::shared_ptr<DlgProfiler> dlgProfiler;
  bool refreshDue = false;        // a paced frame has completed since the toolboxes were refreshed
  bool clickArmed = true;         // a mouse press may be delivered to a toolbox
  bool frameLimiter = true;       // pacing on; false while Space is held on the main window
  uint32_t keyboardWindowId = 0;  // the window its focus events last gave the keyboard; 0: none
  NES nes;
  // Attached to nes for the program's life; declared after it, so it goes first.
  Debugger debugger;
  GameControllers controllers;  // player one's joins the keyboard; player two's is pad 2
  std::string romPath;          // the ROM last chosen by dialog or drop; the hard reset reloads it

  // Timestamp of the last dropped file handled; files dropped together share one, so only the
  // first of them loads. Empty until the first drop, so a drop at tick 0 is not mistaken for a
  // repeat.
  std::optional<uint32_t> lastDropTimestamp;
  FramePacer pacer;  // the previous paced frame's time; its clock is replaceable in tests

 private:
  // EmulationControl.cpp
  void ToggleToolbox(int identifier);
  // The debugger tracks calls while the CPU toolbox, which shows them, is open, records the
  // frames' events while the Events toolbox is, and counts cycles per function while the
  // Profiler is.
  void SyncCallTracking();
  void CloseToolboxes();
  void ReplaceToolboxes();

  uint32_t mainWindowId = 0;
  SDL_Point windowedSize{0, 0};  // the main window's size before full screen; 0: leave it be
  bool canvasShown = false;      // the window shows the canvas (not a black picture area)
};
