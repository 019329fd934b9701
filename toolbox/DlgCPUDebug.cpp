// The CPU toolbox as a debugger: stepping commands, the trace switch and the "Breakpoints"
// window (an entry field, a status line and the list).
#include <SDL.h>

#include "console/NES.h"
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
constexpr const char* kTraceFile = "trace.txt";

}  // namespace

NES* DlgCPU::Machine() const {
  NES* nes = app.Machine();
  return nes != nullptr && console && nes->console == console ? nes : nullptr;
}

void DlgCPU::BuildBreakpointsWindow() {
  auto window = std::make_shared<Window>("Breakpoints", 150, 400, 400, 176);
  breakpointsId = canvas->Add(window);
  RefreshBreakpoints();
}

bool DlgCPU::AddBreakpoint(const std::string& text) {
  NES* nes = Machine();
  if (nes == nullptr) {
    status = "No game to set breakpoints in";
    return false;
  }
  Breakpoint breakpoint;
  std::string error;
  if (!ParseBreakpoint(text, nes->labels, breakpoint, error)) {
    status = error;
    return false;
  }
  nes->debugger.breakpoints.push_back(breakpoint);
  nes->debugger.Changed();
  status = "Added " + DescribeBreakpoint(breakpoint);
  Logger::Instance().Info("Breakpoint added: %s", DescribeBreakpoint(breakpoint).c_str());
  return true;
}

void DlgCPU::RefreshBreakpoints() {
  if (!canvas) return;
  const auto window = canvas->Find(breakpointsId);
  if (!window) return;
  NES* nes = Machine();
  // The field keeps what is typed in it (and its focus) across refreshes; the rest is rebuilt.
  std::shared_ptr<TextEntry> entry;
  int focusedIndex = -1;
  for (size_t i = 0; i < window->widgets.size(); ++i) {
    const auto& widget = window->widgets[i];
    if (auto field = std::dynamic_pointer_cast<TextEntry>(widget)) entry = field;
    if (widget->focused && widget->y >= kListTop) focusedIndex = (widget->y - kListTop) / kListStep;
  }
  if (!entry) {
    entry = std::make_shared<TextEntry>(5, 4, 260, 0);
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
  if (nes != nullptr && nes->debugger.stop.reason != DebugStop::kNone) {
    status = nes->debugger.StopText(nes->labels, *console);
  } else if (nes != nullptr && nes->debugger.TraceEnds() != traceEndsShown) {
    // A trace that stopped by itself (its limit, a full disk) says so once.
    traceEndsShown = nes->debugger.TraceEnds();
    status = nes->debugger.TraceEnd();
  }
  window->Add(std::make_shared<Widget>(5, 22, 0, lineHeight, status.empty() ? " " : status));
  if (nes == nullptr) return;
  std::vector<Breakpoint>& list = nes->debugger.breakpoints;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string text =
        std::string(list[i].enabled ? "[on]  " : "[off] ") + DescribeBreakpoint(list[i]);
    auto line = std::make_shared<Widget>(5, kListTop + kListStep * static_cast<int>(i), 0,
                                         lineHeight, text);
    line->focused = static_cast<int>(i) == focusedIndex;
    // A click switches the entry on or off; Delete removes the entry that was clicked last.
    line->onMouseButton = [this, i](int, int, int button, bool released) {
      NES* machine = Machine();
      if (released || button != SDL_BUTTON_LEFT || machine == nullptr) return;
      if (i >= machine->debugger.breakpoints.size()) return;
      Breakpoint& b = machine->debugger.breakpoints[i];
      b.enabled = !b.enabled;
      machine->debugger.Changed();
    };
    line->onKeyDown = [this, i](int key) {
      NES* machine = Machine();
      if (key != SDLK_DELETE || machine == nullptr) return;
      std::vector<Breakpoint>& breakpoints = machine->debugger.breakpoints;
      if (i >= breakpoints.size()) return;
      status = "Removed " + DescribeBreakpoint(breakpoints[i]);
      breakpoints.erase(breakpoints.begin() + static_cast<std::ptrdiff_t>(i));
      machine->debugger.Changed();
    };
    window->Add(line);
  }
}

// Sets the stepping goal and lets the host run frames until the debugger stops at it.
void DlgCPU::RunToGoal(void (Debugger::*command)(const CPU_interpreter&)) {
  NES* nes = Machine();
  if (!GameLoaded() || nes == nullptr) return;
  (nes->debugger.*command)(*console);
  app.SetRunState(RunState::Running);
  app.ResumeSound();
}

void DlgCPU::OnStepOver() {
  RunToGoal(&Debugger::StepOver);
}

void DlgCPU::OnStepOut() {
  RunToGoal(&Debugger::StepOut);
}

void DlgCPU::OnNextFrame() {
  if (!GameLoaded() || Machine() == nullptr) return;
  app.SetRunState(RunState::Paused);
  app.PauseSound();
  app.RunToFrameEnd();
}

void DlgCPU::OnTrace() {
  NES* nes = Machine();
  if (nes == nullptr) return;
  Debugger& debugger = nes->debugger;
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
