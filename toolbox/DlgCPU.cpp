#include "toolbox/DlgCPU.h"

#include "console/NES.h"
#include "cpu/CPU.h"
#include "debug/Debugger.h"
#include "foundation/Logger.h"
#include "foundation/StringUtils.h"
#include "gui/Canvas.h"
#include "gui/TextRenderer.h"
#include "gui/Widget.h"
#include "gui/Window.h"

namespace {

constexpr int kWindowSize = 576;
constexpr int kScreenPosition = 5;
constexpr int kLineStep = 15;
constexpr int kCodePage = 30;       // Page Up/Down: the thirty lines shown
constexpr int kCodeWheelLines = 3;  // per wheel notch

// An accelerated renderer when there is one, else the software renderer: many systems (SDL's
// dummy driver, X servers without GL) offer no accelerated one at all.
SDL_Renderer* CreateToolboxRenderer(SDL_Window* window) {
  if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED))
    return renderer;
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// Empties the window and fills it with labels at x = 5, one line every 15 pixels from y = 5.
template <class Text>
void RebuildLabels(Window& window, int count, Text text) {
  window.widgets.clear();
  for (int i = 0; i < count; ++i)
    window.Add(std::make_shared<Widget>(5, 5 + kLineStep * i, 0, 0, text(i)));
}

}  // namespace

DlgCPU::DlgCPU(ToolboxHost& app) : app(app), console(app.CurrentConsole()) {
  Logger& log = Logger::Instance();
  window = SDL_CreateWindow("Velmora - CPU", kScreenPosition, kScreenPosition, kWindowSize,
                            kWindowSize, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    log.Fatal("Cannot create toolbox cpu");
    return;
  }
  renderer = CreateToolboxRenderer(window);
  if (renderer == nullptr) {
    log.Fatal("Cannot create renderer");
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  sdlWindowId = SDL_GetWindowID(window);
  TextRenderer::Instance().target = renderer;

  canvas = std::make_shared<Canvas>(renderer);
  registersId = canvas->Add(std::make_shared<Window>("Registers", 0, 0, 150, 150));
  stackId = canvas->Add(std::make_shared<Window>("Stack", 0, 150, 150, 200));
  auto control = std::make_shared<Window>("Control", 0, 350, 150, 150);
  // The three buttons every CPU view has, then the debugger's: the stepping commands under
  // them and beside the shorter ones, the trace switch beside the short first two.
  const struct {
    int x;
    int y;
    const char* caption;
    void (DlgCPU::*action)();
  } buttons[] = {{5, 5, "Run", &DlgCPU::OnRun},
                 {5, 25, "Pause", &DlgCPU::OnPause},
                 {5, 45, "Single step", &DlgCPU::OnSingleStep},
                 {5, 65, "Step into", &DlgCPU::OnStepInto},
                 {5, 85, "Step over", &DlgCPU::OnStepOver},
                 {80, 85, "Step out", &DlgCPU::OnStepOut},
                 {5, 105, "Next frame", &DlgCPU::OnNextFrame},
                 {80, 105, "Next line", &DlgCPU::OnNextLine},
                 {80, 5, "Trace", &DlgCPU::OnTrace}};
  for (const auto& entry : buttons) {
    auto button = std::make_shared<Button>(entry.x, entry.y, 0, 0, entry.caption);
    button->onClick = [this, action = entry.action] { (this->*action)(); };
    control->Add(button);
  }
  controlId = canvas->Add(control);
  disassemblyId = canvas->Add(std::make_shared<Window>("Disassembly", 150, 0, 400, 400));
  BuildBreakpointsWindow();
  BuildSideWindow();
  log.Success("Toolbox CPU created");
}

DlgCPU::~DlgCPU() {
  // A replacement toolbox may already have set its own renderer as the target: leave that one.
  DestroySideWindow();
  TextRenderer& text = TextRenderer::Instance();
  if (renderer != nullptr && text.target == renderer) text.target = nullptr;
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  Logger::Instance().Success("Toolbox CPU destroyed.");
  canvas.reset();
}

void DlgCPU::Refresh() {
  // Without a console, or without a canvas (window or renderer failed), nothing is drawn.
  if (!console || !canvas) return;
  if (app.GetRunState() == RunState::Paused) {
    RefreshRegisters();
    RefreshStack();
    RefreshDisassembly();
    RefreshCallStack();
  }
  RefreshBreakpoints();
  RefreshWatches();
  Repaint();
}

void DlgCPU::Repaint() {
  RepaintSide();
  if (renderer == nullptr) return;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (console && canvas) canvas->Draw();
  SDL_RenderPresent(renderer);
}

void DlgCPU::RefreshRegisters() {
  const auto window = canvas->Find(registersId);
  if (!window) return;
  const CPU_interpreter& cpu = *console;
  const uint8_t p = cpu.P;
  auto flag = [p](uint8_t bit, char letter) { return (p & bit) != 0 ? letter : ' '; };
  // Under the seven register lines: where the picture chip is and how far the machine has run
  // (the first shows in the window's first size, the others once it is made taller).
  const NES* nes = Machine();
  RebuildLabels(*window, nes != nullptr ? 10 : 7, [&](int k) {
    switch (k) {
      case 7:
        return FormatString("Line %d dot %u", cpu.ppu.scanline, static_cast<unsigned>(cpu.ppu.dot));
      case 8:
        return FormatString("Frame %llu", static_cast<unsigned long long>(nes->framesRun));
      case 9:
        return FormatString("Cycle %llu", static_cast<unsigned long long>(nes->cpuCycles));
      case 0:
        return FormatString("A:  $%02x", cpu.A);
      case 1:
        return FormatString("X:  $%02x", cpu.X);
      case 2:
        return FormatString("Y:  $%02x", cpu.Y);
      case 3:
        return FormatString("SP: $%02x", cpu.SP);
      case 4:
        return FormatString("PC: $%04x", cpu.PC);
      case 5:
        return FormatString("P:  $%02x", cpu.P);
      case 6:
      default:
        return FormatString("%c%c %c%c%c%c%c", flag(kFlagN, 'N'), flag(kFlagV, 'V'),
                            flag(kFlagB, 'B'), flag(kFlagD, 'D'), flag(kFlagI, 'I'),
                            flag(kFlagZ, 'Z'), flag(kFlagC, 'C'));
    }
  });
}

void DlgCPU::RefreshStack() {
  const auto window = canvas->Find(stackId);
  if (!window) return;
  Memory& memory = console->memory;
  const int sp = console->SP;
  // The lines run on past $01FF into $0200 and above when SP is near the top.
  RebuildLabels(*window, 10, [&](int i) {
    const uint16_t address = static_cast<uint16_t>(0x0100 + sp + i);
    return FormatString("$%04x: $%02x", address, memory.Read(address, address >> 13));
  });
}

void DlgCPU::MouseButton(int x, int y, int button, bool released, uint32_t windowId) {
  if (windowId != 0 && windowId == sideWindowId) {
    if (sideCanvas) sideCanvas->MouseButton(x, y, button, released);
    return;
  }
  if (canvas) canvas->MouseButton(x, y, button, released);
}

void DlgCPU::MouseMotion(int x, int y, uint32_t windowId) {
  if (windowId != 0 && windowId == sideWindowId) {
    if (sideCanvas) sideCanvas->MouseMotion(x, y);
    return;
  }
  if (canvas) canvas->MouseMotion(x, y);
}

void DlgCPU::KeyDown(int key, uint32_t windowId) {
  if (windowId != 0 && windowId == sideWindowId) {
    if (sideCanvas) sideCanvas->KeyDown(key);
    return;
  }
  if (!canvas) return;
  if (goToField && key == SDLK_ESCAPE) {
    goToField.reset();
    RefreshDisassembly();
    return;
  }
  if (CodeViewHasKeys()) {
    // The code view moves by a page of its thirty lines, or goes to an address typed after G.
    switch (key) {
      case SDLK_PAGEUP:
        ScrollCode(-kCodePage);
        return;
      case SDLK_PAGEDOWN:
        ScrollCode(kCodePage);
        return;
      case SDLK_g:
        OpenGoTo();
        return;
      default:
        break;
    }
  }
  canvas->KeyDown(key);
}

void DlgCPU::MouseWheel(int notches, uint32_t windowId) {
  if (windowId != 0 && windowId == sideWindowId) return;
  ScrollCode(-notches * kCodeWheelLines);
  Repaint();
}

bool DlgCPU::GameLoaded() const {
  const RunState state = app.GetRunState();
  return console && (state == RunState::Running || state == RunState::Paused);
}

void DlgCPU::OnRun() {
  if (!GameLoaded()) return;
  app.SetRunState(RunState::Running);
  app.ResumeSound();
}

void DlgCPU::OnPause() {
  if (!GameLoaded()) return;
  app.PauseSound();
  app.SetRunState(RunState::Paused);
}

void DlgCPU::OnSingleStep() {
  if (!GameLoaded()) return;
  app.SetRunState(RunState::Paused);
  app.PauseSound();
  // A jammed CPU is logged by the step itself; emulation stays paused either way.
  Debugger* debugger = Debug();
  const InstructionStart before = CaptureStart(*console, false);
  app.RunInstruction();
  // The status line says where the step left the CPU (no log line: stepping is quiet).
  if (debugger != nullptr) debugger->SingleStepped(*Machine(), before);
}
