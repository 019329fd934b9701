// The CPU toolbox as a debugger: stepping commands, the trace switch and the "Breakpoints"
// window (an entry field, a status line and the list).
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

constexpr int kListTop = 40;
constexpr int kListStep = 14;
constexpr size_t kMaxEntry = 160;  // a breakpoint with a condition
constexpr const char* kTraceFile = "trace.txt";

}  // namespace

NES* DlgCPU::Machine() const {
  NES* nes = app.Machine();
  return nes != nullptr && console && nes->console == console ? nes : nullptr;
}

Debugger* DlgCPU::Debug() const {
  return Machine() != nullptr ? app.GetDebugger() : nullptr;
}

void DlgCPU::BuildBreakpointsWindow() {
  auto window = std::make_shared<Window>("Breakpoints", 150, 400, 400, 176);
  breakpointsId = canvas->Add(window);
  RefreshBreakpoints();
}

bool DlgCPU::AddBreakpoint(const std::string& text) {
  Debugger* debugger = Debug();
  if (debugger == nullptr) {
    status = "No game to set breakpoints in";
    return false;
  }
  std::string message;
  if (!debugger->Add(text, message)) {
    status = message;
    return false;
  }
  status = "Added " + message;
  Logger::Instance().Info("Breakpoint added: %s", message.c_str());
  return true;
}

void DlgCPU::RefreshBreakpoints() {
  if (!canvas) return;
  const auto window = canvas->Find(breakpointsId);
  if (!window) return;
  Debugger* debugger = Debug();
  // The field keeps what is typed in it (and its focus) across refreshes; the rest is rebuilt.
  std::shared_ptr<TextEntry> entry;
  int focusedIndex = -1;
  for (size_t i = 0; i < window->widgets.size(); ++i) {
    const auto& widget = window->widgets[i];
    if (auto field = std::dynamic_pointer_cast<TextEntry>(widget)) entry = field;
    if (widget->focused && widget->y >= kListTop) focusedIndex = (widget->y - kListTop) / kListStep;
  }
  if (!entry) {
    entry = std::make_shared<TextEntry>(5, 4, 260, 0, kMaxEntry);
    // The host refreshes the toolbox after the key, so the list shows the new entry.
    entry->onSubmit = [this](std::string& text) {
      if (AddBreakpoint(text)) text.clear();
    };
  }
  window->widgets.clear();
  window->Add(entry);
  // SDL_ttf draws "_" one row below the font's line height, and names are full of them.
  const int lineHeight = TextRenderer::Instance().FontHeight() + 2;
  window->Add(std::make_shared<Widget>(272, 5, 0, lineHeight, "x: r: w: ADDR-ADDR"));
  // A new stop replaces whatever the line said; a later message (a refused entry, Step out at
  // the outermost level) stays until the next stop.
  if (debugger != nullptr && debugger->stop.reason != DebugStop::kNone &&
      debugger->StopCount() != stopsShown) {
    stopsShown = debugger->StopCount();
    status = debugger->StopText(*console);
  } else if (debugger != nullptr && debugger->TraceEnds() != traceEndsShown) {
    // A trace that stopped by itself (its limit, a full disk) says so once.
    traceEndsShown = debugger->TraceEnds();
    status = debugger->TraceEnd();
  }
  window->Add(std::make_shared<Widget>(5, 22, 0, lineHeight, status.empty() ? " " : status));
  if (debugger == nullptr) return;
  std::vector<Breakpoint>& list = debugger->breakpoints;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string text =
        std::string(list[i].enabled ? "[on]  " : "[off] ") + DescribeBreakpoint(list[i]);
    text += FormatString("  hits %llu", static_cast<unsigned long long>(list[i].hits));
    auto line = std::make_shared<Widget>(5, kListTop + kListStep * static_cast<int>(i), 0,
                                         lineHeight, text);
    line->focused = static_cast<int>(i) == focusedIndex;
    // A click switches the entry on or off; Delete removes the entry that was clicked last.
    line->onMouseButton = [this, i](int, int, int button, bool released) {
      Debugger* machine = Debug();
      if (released || button != SDL_BUTTON_LEFT || machine == nullptr) return;
      if (i >= machine->breakpoints.size()) return;
      Breakpoint& b = machine->breakpoints[i];
      b.enabled = !b.enabled;
      machine->Changed();
    };
    line->onKeyDown = [this, i](int key) {
      Debugger* machine = Debug();
      if (key != SDLK_DELETE || machine == nullptr) return;
      std::vector<Breakpoint>& breakpoints = machine->breakpoints;
      if (i >= breakpoints.size()) return;
      status = "Removed " + DescribeBreakpoint(breakpoints[i]);
      Logger::Instance().Info("Breakpoint removed: %s", DescribeBreakpoint(breakpoints[i]).c_str());
      breakpoints.erase(breakpoints.begin() + static_cast<std::ptrdiff_t>(i));
      machine->Changed();
    };
    window->Add(line);
  }
}

// Lets the host run frames until the debugger stops at the goal just set.
void DlgCPU::RunToGoal() {
  app.SetRunState(RunState::Running);
  app.ResumeSound();
}

void DlgCPU::OnStepOver() {
  Debugger* debugger = Debug();
  if (!GameLoaded() || debugger == nullptr) return;
  debugger->StepOver(*console);
  RunToGoal();
}

void DlgCPU::OnStepOut() {
  Debugger* debugger = Debug();
  if (!GameLoaded() || debugger == nullptr) return;
  std::string why;
  if (!debugger->StepOut(*console, why)) {
    status = why;
    return;
  }
  RunToGoal();
}

void DlgCPU::RunToHere(uint16_t address) {
  Debugger* debugger = Debug();
  if (!GameLoaded() || debugger == nullptr) return;
  debugger->RunTo(*Machine(), address);
  RunToGoal();
}

// The commands that end within two frames run at once, paused, with the frames in between.
void DlgCPU::StepBriefly(void (*command)(Debugger&, NES&)) {
  Debugger* debugger = Debug();
  if (!GameLoaded() || debugger == nullptr) return;
  app.SetRunState(RunState::Paused);
  app.PauseSound();
  command(*debugger, *Machine());
  app.RunUntilStopped(3);
}

void DlgCPU::OnNextFrame() {
  StepBriefly([](Debugger& debugger, NES& nes) { debugger.NextFrame(nes); });
}

void DlgCPU::OnStepInto() {
  StepBriefly([](Debugger& debugger, NES& nes) { debugger.StepInto(nes); });
}

void DlgCPU::OnNextLine() {
  StepBriefly([](Debugger& debugger, NES& nes) { debugger.NextLine(nes); });
}

void DlgCPU::OnTrace() {
  Debugger* machine = Debug();
  if (machine == nullptr) return;
  Debugger& debugger = *machine;
  if (debugger.Tracing()) {
    status = debugger.StopTrace() ? "Trace stopped: " + debugger.TracePath() + " closed"
                                  : debugger.TraceEnd();
    traceEndsShown = debugger.TraceEnds();
  } else if (debugger.StartTrace(kTraceFile)) {
    // An earlier trace is kept: the new one goes to the next free trace-N.txt.
    status = "Tracing every instruction to " + debugger.TracePath();
  } else {
    status = std::string("Cannot start a trace in ") + kTraceFile + " (see the log)";
  }
}
