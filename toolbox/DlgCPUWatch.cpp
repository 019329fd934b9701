// The CPU toolbox's side window, "Velmora - Watch and calls": the "Watch" panel (expressions in
// the breakpoint conditions' language with their values, changed ones marked) and the "Call
// stack" panel (the debugger's shadow of the calls, newest first; a click shows a frame's code).
// It stands beside the CPU window so that window keeps its four panels where they have always
// been.
#include <SDL.h>

#include "console/NES.h"
#include "debug/Debugger.h"
#include "foundation/Logger.h"
#include "foundation/StringUtils.h"
#include "gui/Canvas.h"
#include "gui/TextEntry.h"
#include "gui/TextRenderer.h"
#include "gui/Widget.h"
#include "gui/Window.h"
#include "toolbox/DlgCPU.h"

namespace {

constexpr int kSideX = 5 + 576 + 8;  // right of the CPU window
constexpr int kSideY = 5;
constexpr int kSideWidth = 320;
constexpr int kSideHeight = 576;
constexpr int kWatchHeight = 300;
constexpr int kListTop = 40;
constexpr int kLineStep = 14;

// A line whose value changed at the last refresh, on a green ground as the RAM grid lights a
// changed byte.
class WatchLine : public Widget {
 public:
  WatchLine(int y, std::string text, bool changed)
      : Widget(5, y, 0, kLineStep, std::move(text)), changed(changed) {}

  void Draw(SDL_Renderer* renderer) override {
    if (changed) {
      SDL_SetRenderDrawColor(renderer, 0, 96, 0, 255);
      const SDL_Rect ground{0, 0, w, h};
      SDL_RenderFillRect(renderer, &ground);
    }
    Widget::Draw(renderer);
  }

  bool changed = false;
};

const char* KindName(CallFrame::Kind kind) {
  switch (kind) {
    case CallFrame::kJsr:
      return "JSR";
    case CallFrame::kNmi:
      return "NMI";
    case CallFrame::kIrq:
      return "IRQ";
    case CallFrame::kBrk:
      return "BRK";
  }
  return "";
}

// "$C0A4 (slow)" or "$C0A4".
std::string Place(const Debugger& debugger, const Memory& memory, uint16_t address) {
  std::string text = FormatString("$%04X", address);
  if (const Label* label = debugger.labels.At(address, memory)) text += " (" + label->name + ")";
  return text;
}

// The text renderer draws for one renderer at a time: the side window's while it is built or
// drawn, the CPU window's again afterwards.
class TextTarget {
 public:
  explicit TextTarget(SDL_Renderer* renderer) : saved_(TextRenderer::Instance().target) {
    TextRenderer::Instance().target = renderer;
  }
  ~TextTarget() { TextRenderer::Instance().target = saved_; }
  TextTarget(const TextTarget&) = delete;
  TextTarget& operator=(const TextTarget&) = delete;

 private:
  SDL_Renderer* saved_;
};

}  // namespace

void DlgCPU::BuildSideWindow() {
  if (!canvas) return;
  sideWindow = SDL_CreateWindow("Velmora - Watch and calls", kSideX, kSideY, kSideWidth,
                                kSideHeight, SDL_WINDOW_SHOWN);
  if (sideWindow == nullptr) {
    Logger::Instance().Error("Cannot create the watch window: %s", SDL_GetError());
    return;
  }
  sideRenderer = SDL_CreateRenderer(sideWindow, -1, SDL_RENDERER_SOFTWARE);
  if (sideRenderer == nullptr) {
    Logger::Instance().Error("Cannot create the watch window's renderer: %s", SDL_GetError());
    SDL_DestroyWindow(sideWindow);
    sideWindow = nullptr;
    return;
  }
  SDL_SetRenderDrawBlendMode(sideRenderer, SDL_BLENDMODE_BLEND);
  sideWindowId = SDL_GetWindowID(sideWindow);
  TextTarget target(sideRenderer);
  sideCanvas = std::make_shared<Canvas>(sideRenderer);
  watchId = sideCanvas->Add(std::make_shared<Window>("Watch", 0, 0, kSideWidth, kWatchHeight));
  callStackId = sideCanvas->Add(std::make_shared<Window>("Call stack", 0, kWatchHeight, kSideWidth,
                                                         kSideHeight - kWatchHeight));
}

void DlgCPU::DestroySideWindow() {
  sideCanvas.reset();
  if (sideRenderer != nullptr) SDL_DestroyRenderer(sideRenderer);
  if (sideWindow != nullptr) SDL_DestroyWindow(sideWindow);
  sideRenderer = nullptr;
  sideWindow = nullptr;
  sideWindowId = 0;
}

void DlgCPU::RepaintSide() {
  if (sideRenderer == nullptr) return;
  TextTarget target(sideRenderer);
  SDL_SetRenderDrawColor(sideRenderer, 0, 0, 0, 255);
  SDL_RenderClear(sideRenderer);
  if (console && sideCanvas) sideCanvas->Draw();
  SDL_RenderPresent(sideRenderer);
}

bool DlgCPU::AddWatch(const std::string& text) {
  Debugger* debugger = Debug();
  if (debugger == nullptr) {
    watchStatus = "No game to watch";
    return false;
  }
  std::string error;
  if (!debugger->AddWatch(text, error)) {
    watchStatus = error;
    return false;
  }
  watchStatus.clear();
  watchCycles = ~uint64_t{0};  // the new one is evaluated at once
  Logger::Instance().Info("Watch added: %s", debugger->watches.back().expression->Text().c_str());
  return true;
}

void DlgCPU::RefreshWatches() {
  if (!sideCanvas) return;
  const auto window = sideCanvas->Find(watchId);
  if (!window) return;
  TextTarget target(sideRenderer);
  Debugger* debugger = Debug();
  NES* nes = Machine();
  // Values are looked at at every refresh (a byte edited in the RAM toolbox shows at once); a
  // mark of change is against the values before the machine last moved, so it stays until the
  // next step or frame rather than the next mouse motion.
  if (debugger != nullptr && nes != nullptr) {
    debugger->RefreshWatches(*nes, nes->cpuCycles != watchCycles);
    watchCycles = nes->cpuCycles;
  }
  std::shared_ptr<TextEntry> entry;
  int focusedIndex = -1;
  for (const auto& widget : window->widgets) {
    if (auto field = std::dynamic_pointer_cast<TextEntry>(widget)) entry = field;
    if (widget->focused && widget->y >= kListTop) focusedIndex = (widget->y - kListTop) / kLineStep;
  }
  if (!entry) {
    entry = std::make_shared<TextEntry>(5, 4, 220, 0, 64);
    entry->onSubmit = [this](std::string& text) {
      if (AddWatch(text)) text.clear();
    };
  }
  window->widgets.clear();
  window->Add(entry);
  window->Add(std::make_shared<Widget>(232, 5, 0, 0, "expression"));
  window->Add(std::make_shared<Widget>(5, 22, 0, 0, watchStatus.empty() ? " " : watchStatus));
  if (debugger == nullptr) return;
  for (size_t i = 0; i < debugger->watches.size(); ++i) {
    const Watch& watch = debugger->watches[i];
    auto line = std::make_shared<WatchLine>(kListTop + kLineStep * static_cast<int>(i),
                                            Debugger::DescribeWatch(watch), watch.Changed());
    line->focused = static_cast<int>(i) == focusedIndex;
    // Delete removes the watch clicked last.
    line->onKeyDown = [this, i](int key) {
      Debugger* machine = Debug();
      if (key != SDLK_DELETE || machine == nullptr || i >= machine->watches.size()) return;
      machine->watches.erase(machine->watches.begin() + static_cast<std::ptrdiff_t>(i));
      watchStatus.clear();
    };
    window->Add(line);
  }
}

void DlgCPU::RefreshCallStack() {
  if (!sideCanvas) return;
  const auto window = sideCanvas->Find(callStackId);
  if (!window) return;
  TextTarget target(sideRenderer);
  window->widgets.clear();
  const Debugger* debugger = Debug();
  if (debugger == nullptr || !console) return;
  const Memory& memory = console->memory;
  int y = 5;
  auto add = [&](const std::string& text, uint16_t shows) {
    auto line = std::make_shared<Widget>(5, y, 0, kLineStep, text);
    line->onMouseButton = [this, shows](int, int, int button, bool released) {
      if (!released && button == SDL_BUTTON_LEFT) ShowCode(shows);
    };
    window->Add(line);
    y += kLineStep;
  };
  if (!debugger->TrackingCalls()) return;
  // Newest first: where the CPU stands, then each frame with the place it was entered from.
  add("PC   " + Place(*debugger, memory, console->PC), console->PC);
  const std::vector<CallFrame>& frames = debugger->Calls().Frames();
  for (size_t k = frames.size(); k-- > 0;) {
    const CallFrame& frame = frames[k];
    add(FormatString("%s  ", KindName(frame.kind)) + Place(*debugger, memory, frame.entry) +
            "  from " + Place(*debugger, memory, frame.callSite),
        frame.callSite);
  }
  if (!debugger->Calls().Complete()) {
    window->Add(std::make_shared<Widget>(5, y, 0, kLineStep,
                                         "(earlier calls unknown: tracking began later)"));
  } else if (frames.empty()) {
    window->Add(std::make_shared<Widget>(5, y, 0, kLineStep, "(the outermost level)"));
  }
}
