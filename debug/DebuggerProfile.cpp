// The call tracking's switch and the profiler fed by it: the call stack is kept while the CPU
// toolbox wants it or the profiler counts, and each frame it enters or drops is passed on.
#include "console/NES.h"
#include "cpu/CPU.h"
#include "debug/Debugger.h"
#include "foundation/StringUtils.h"

void Debugger::TrackCalls(bool on) {
  callsWanted_ = on;
  UpdateTracking();
}

void Debugger::UpdateTracking() {
  const bool on = callsWanted_ || profiling_;
  if (on == trackCalls_) return;
  trackCalls_ = on;
  haveLast_ = false;
  // Whatever ran before tracking began is unknown (a frame stopped in the middle ran some too).
  calls_.Clear(!on || attached_ == nullptr || attached_->cpuCycles <= NES::kPowerOnCycles);
}

void Debugger::Profile(bool on) {
  if (on == profiling_) return;
  profiling_ = on;
  UpdateTracking();
  if (on) {
    StartProfile();
  } else {
    profiler_.Restart(Now());  // the counts go with the window
  }
}

void Debugger::ResetProfile() {
  if (profiling_) StartProfile();
}

uint64_t Debugger::Now() const {
  return attached_ != nullptr ? attached_->cpuCycles : 0;
}

void Debugger::StartProfile() {
  const uint64_t now = Now();
  profiler_.Restart(now);
  // Frames the call stack already holds were entered before: they count from now on.
  const CPU_interpreter* cpu = attached_ != nullptr ? attached_->console.get() : nullptr;
  if (cpu == nullptr) return;
  for (const CallFrame& frame : calls_.Frames()) {
    profiler_.Adopt(frame, ProfileName(frame, *cpu), now);
  }
}

std::string Debugger::ProfileName(const CallFrame& frame, const CPU_interpreter& cpu) const {
  const Label* label = labels.At(frame.entry, cpu.memory);
  std::string name = label != nullptr ? label->name : FormatString("$%04X", frame.entry);
  switch (frame.kind) {
    case CallFrame::kJsr:
      break;
    case CallFrame::kNmi:
      name += " [NMI]";
      break;
    case CallFrame::kIrq:
      name += " [IRQ]";
      break;
    case CallFrame::kBrk:
      name += " [BRK]";
      break;
  }
  return name;
}

std::vector<ProfileRow> Debugger::ProfileTable() const {
  const CPU_interpreter* cpu = attached_ != nullptr ? attached_->console.get() : nullptr;
  const uint16_t reset =
      cpu != nullptr ? cpu->memory.Peek(0xFFFC) | cpu->memory.Peek(0xFFFD) << 8 : 0;
  return profiler_.Table(Now(), kTopLevelName, reset);
}

void Debugger::EnterCall(const CallFrame& frame, uint64_t start, const CPU_interpreter& cpu) {
  calls_.Enter(frame);
  if (!profiling_) return;
  // Only a function not seen before is named: a label look-up per call would cost every call.
  profiler_.Enter(frame, profiler_.Known(frame) ? std::string() : ProfileName(frame, cpu), start);
}

void Debugger::UnwindCalls(uint8_t sp, uint64_t now) {
  const size_t before = calls_.Frames().size();
  calls_.Unwind(sp);
  if (!profiling_) return;
  for (size_t left = calls_.Frames().size(); left < before; ++left) profiler_.Leave(now);
}

void Debugger::ClearCalls(bool complete) {
  calls_.Clear(complete);
  if (profiling_) profiler_.Restart(Now());
}
